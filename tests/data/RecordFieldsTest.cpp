// The records' field tables as the one list of their fields: every record's JSON form read, written and read
// again unchanged (the shipped content too), and the per-field rules the entries carry (ranges, nested records,
// lists and their bad elements, dictionaries, column markers).
#include "data/RecordFields.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/AdsConfig.h"
#include "data/CharacterConfig.h"
#include "data/DailyLoginConfig.h"
#include "data/EmotionConfig.h"
#include "data/MapListConfig.h"
#include "data/MatchNPCConfig.h"
#include "data/RankConfig.h"
#include "data/RecordJson.h"
#include "data/SkillLibraryConfig.h"
#include "data/SkinConfig.h"
#include "data/UpgradeCharacterConfig.h"
#include "platform/storage/Files.h"
#include "support/TestWorld.h"

namespace quorble {
namespace {

// Records a failure but lets the calling test run on: ASSERT_* needs a void function, so this uses
// EXPECT_TRUE and hands back a default Json, which is null, when the text does not parse.
Json ParseOrDie(std::string_view text) {
    auto parsed = JsonFields::Parse(text);
    EXPECT_TRUE(parsed.Ok()) << parsed.ErrorMessage() << "\n" << text;
    return parsed.Ok() ? parsed.Value() : Json();
}

// Reads a JSON form into its record type and writes the record back.
using ReadThenWrite = std::function<Json(const Json&)>;

// For records read and written by the free functions RecordFromJson and RecordToJson. The name
// "test" is where the logged paths start, as in "test.participations[0]", so the expected log
// fragments below depend on it.
template <typename T>
ReadThenWrite RecordForm() {
    return [](const Json& json) { return RecordToJson(RecordFromJson<T>(json, "test")); };
}

// For types that bring their own FromJson and ToJson. It shares the ReadThenWrite signature with
// RecordForm, so one case list can mix both sorts.
template <typename T>
ReadThenWrite TableForm() {
    return [](const Json& json) { return T::FromJson(json, std::string_view("test")).ToJson(); };
}

// Every member of `part` is in `whole` with the same value (objects member by member, lists element by element).
bool Within(const Json& part, const Json& whole) {
    // The test is one-sided at every depth: {"a": 1} is within {"a": 1, "b": 0}, but not the other
    // way round. Members that a write adds with their defaults therefore do no harm, while a
    // member that got lost does.
    if (part.is_object()) {
        if (!whole.is_object()) return false;
        // contains() has to come first, because operator[] on a const Json must not be used with a
        // name that is not there.
        for (const auto& [name, value] : part.items())
            if (!whole.contains(name) || !Within(value, whole[name])) return false;
        return true;
    }
    if (part.is_array()) {
        // Lists get no such leeway: the lengths must match and elements are paired by index, so a
        // dropped, added or moved element makes the result false.
        if (!whole.is_array() || whole.size() != part.size()) return false;
        for (std::size_t i = 0; i < part.size(); ++i)
            if (!Within(part[i], whole[i])) return false;
        return true;
    }
    // Numbers compare by value whatever their kind, so a 1 in a file matches the 1.0 that a float
    // field is written as.
    return part == whole;
}

// The log holds the address of this fixture's sink between SetUp and TearDown, so it must be
// removed before the fixture is destroyed. GoogleTest builds a new fixture for each test, so every
// test starts with no captured lines.
class RecordFieldsTest : public ::testing::Test {
protected:
    void SetUp() override { qb::Log::AddSink(&log); }
    void TearDown() override { qb::Log::RemoveSink(&log); }
    qb::CaptureLogSink log;
};

// Each text names all the members of its record, so full equality is asked for here, not just
// Within. A member missing from a field table would be missing from the written form and fail its
// case.
TEST_F(RecordFieldsTest, EveryRecordWritesWhatItReadAndReadsWhatItWrote) {
    // One text serves three cases: alone as CharacterStats, as bonusStats inside the skin, and as
    // characterStats inside CharacterConfig. A new member of the stats must be added here for all
    // three to stay complete.
    const char* stats =
        R"({"speed": 5.2, "mass": 1, "scaleSize": 1.5, "detectRadius": 10, "checkFallDistance": 2,
            "chooseTarget": [{"team": 1, "weight": 3}, {"team": 0, "weight": 0.25}], "dodgeRate": 30,
            "powerMultiplier": 1.1, "thinkInterval": {"x": 0.4, "y": 1.2}, "bonusCoin": 15, "bonusLife": 2})";
    const std::string skin = std::string(R"({"id": 3, "name": "Sky", "prefabName": "Skin_Sky", "bonusStats": )") +
                             stats +
                             R"(, "colorList": [{"colorName": "blue", "color": {"r": 0, "g": 0.5, "b": 1, "a": 1}}],
            "unlockRequire": "1500", "unlockDesc": "Coins.", "diamondCost": 15})";
    struct Case {
        const char* what;
        ReadThenWrite form;
        std::string text;  // the full form: every member, in field order
    };
    // Several lists stand out of key order, such as team 1 before team 0 and personality 2 before
    // personality 0. Json arrays compare in order, so a form that sorted its entries would fail.
    const Case cases[] = {
        {"MapData", RecordForm<MapData>(), R"({"id": 2, "prefabName": "Arena_Ring", "breakTime": 4.5})"},
        {"RankData", RecordForm<RankData>(),
         R"({"rank": 11, "rankName": "Diamond III", "iconName": "d3", "point": 9000, "scoreRewards": [40, 30],
             "coinRewards": [300, 0, 1]})"},
        {"UpgradeCharacterData", RecordForm<UpgradeCharacterData>(),
         R"({"level": 2, "speed": 5.25, "mass": 1.1, "cost": 300, "diamondCost": 5})"},
        {"DailyRewardData", RecordForm<DailyRewardData>(), R"({"day": 7, "rewardType": 1, "value": "4"})"},
        {"SkillInfo", RecordForm<SkillInfo>(),
         R"({"level": 1, "skill": "MineSkill_Lv1", "cost": 1000, "diamondCost": 10})"},
        {"CharacterStats", RecordForm<CharacterStats>(), stats},
        {"SkinData", RecordForm<SkinData>(), skin},
        {"MatchData", RecordForm<MatchData>(),
         R"({"characterConfigKey": "NpcRookieConfig", "participations": [{"rank": 2, "count": 3}, {"rank": 0, "count": 0}]})"},
        {"CharacterConfig", TableForm<CharacterConfig>(), std::string(R"({"characterStats": )") + stats + "}"},
        {"AdsConfig", TableForm<AdsConfig>(),
         R"({"Description": "After the 3rd.", "LevelHasAds": [3, 9], "AdsLevelInterval": 3, "LevelIntervalStart": 5})"},
        {"MatchNPCConfig", TableForm<MatchNPCConfig>(),
         R"({"config": [{"characterConfigKey": "B", "participations": [{"rank": 4, "count": 1}]},
                        {"characterConfigKey": "A", "participations": []}]})"},
        {"EmotionConfig", TableForm<EmotionConfig>(),
         R"({"emotionOnPersonality": [
               {"personality": 2, "emotionCases": [{"emotionCase": 3, "effects": ["Angry"]},
                                                   {"emotionCase": 0, "effects": []}]},
               {"personality": 0, "emotionCases": []}]})"},
        {"SkillLibraryConfig", TableForm<SkillLibraryConfig>(),
         R"({"library": [{"id": "Mine", "levels": [{"level": 1, "skill": "M1", "cost": 5, "diamondCost": 1},
                                                   {"level": 2, "skill": "M2", "cost": 9, "diamondCost": 2}]},
                         {"id": "Hidden", "levels": []}]})"},
        {"RankConfig", TableForm<RankConfig>(),
         R"({"primaryKeyName": "rank", "records": [
               {"rank": 0, "rankName": "Bronze I", "iconName": "b1", "point": 0, "scoreRewards": [1], "coinRewards": [2]},
               {"rank": 1, "rankName": "Bronze II", "iconName": "b2", "point": 50, "scoreRewards": [], "coinRewards": []}]})"},
        {"MapListConfig", TableForm<MapListConfig>(),
         R"({"primaryKeyName": "id", "records": [{"id": 1, "prefabName": "Arena_Ring", "breakTime": 6}]})"},
        {"UpgradeCharacterConfig", TableForm<UpgradeCharacterConfig>(),
         R"({"primaryKeyName": "level", "records": [{"level": 1, "speed": 5, "mass": 200, "cost": 0, "diamondCost": 0}]})"},
        {"DailyLoginConfig", TableForm<DailyLoginConfig>(),
         R"({"primaryKeyName": "day", "records": [{"day": 1, "rewardType": 0, "value": "100"}]})"},
        {"SkinConfig", TableForm<SkinConfig>(),
         std::string(R"({"primaryKeyName": "id", "records": [)") + skin +
             R"(], "MustHaveSkinID": 3, "MustHaveSkinRange": {"x": 1, "y": 2}, "MustHaveSpawnRate": 30})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json full = ParseOrDie(c.text);
        Json written = c.form(full);
        // The parsed side holds doubles, so a decimal must come back as the very same double. A
        // float holding 5.2 widens to about 5.1999998, which would not equal the 5.2 of the text;
        // the written number has to be the short decimal.
        EXPECT_EQ(written, full) << written.dump();
        // Same members in the same order: the written text is the canonical one.
        EXPECT_EQ(JsonFields::Dump(c.form(written)), JsonFields::Dump(written));
    }
    // The message part of an EXPECT runs only when the check fails, and then there is at least one
    // line, so front() is never called on an empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
}

// The files are read from the source tree through QUORBLE_SOURCE_DIR. They may leave members out,
// so the first write is checked with Within and only the second one for equality.
TEST_F(RecordFieldsTest, EveryShippedTableKeepsAllItSaysThroughAWriteAndRead) {
    const std::filesystem::path tables = std::filesystem::path(QUORBLE_SOURCE_DIR) / "content" / "tables";
    struct Case {
        std::filesystem::path file;
        ReadThenWrite form;
    };
    // The top-level tables are listed by hand, each with its own type, so a new one is covered
    // only once it is added here. The files for the characters are appended below, which is why
    // this is a vector.
    std::vector<Case> cases = {
        {tables / "AdsConfig.json", TableForm<AdsConfig>()},
        {tables / "DailyLoginConfig.json", TableForm<DailyLoginConfig>()},
        {tables / "EmotionConfig.json", TableForm<EmotionConfig>()},
        {tables / "MapListConfig.json", TableForm<MapListConfig>()},
        {tables / "MatchNPCConfig.json", TableForm<MatchNPCConfig>()},
        {tables / "RankConfig.json", TableForm<RankConfig>()},
        {tables / "SkillLibraryConfig.json", TableForm<SkillLibraryConfig>()},
        {tables / "SkinConfig.json", TableForm<SkinConfig>()},
        {tables / "UpgradeCharacterConfig.json", TableForm<UpgradeCharacterConfig>()},
    };
    // Every entry of the folder is taken as a CharacterConfig, so nothing else may be stored
    // there. The iteration order is unspecified, and a missing folder makes the iterator throw,
    // which fails the test.
    for (const auto& file : std::filesystem::directory_iterator(tables / "characters"))
        cases.push_back({file.path(), TableForm<CharacterConfig>()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        auto text = qb::files::ReadAll(c.file);
        // An unreadable file ends the whole test here, so the files after it are not checked in
        // that run.
        ASSERT_TRUE(text.Ok()) << text.ErrorMessage();
        Json shipped = ParseOrDie(text.Value());
        Json written = c.form(shipped);
        // The order of the arguments matters: the shipped text is the part and the written form is
        // the whole. Swapped, each default that the write adds would count as a failure.
        EXPECT_TRUE(Within(shipped, written)) << "the written form keeps every member the file has:\n"
                                              << written.dump();
        // The first write has already filled in the defaults, so a second pass has nothing left to
        // add and must give back an equal form.
        EXPECT_EQ(c.form(written), written);
    }
    // Checked once after the loop, so a failure shows the first logged line without the file name
    // from SCOPED_TRACE. Any shipped value outside its field's rules ends up here.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
}

// Each text breaks one rule and must log exactly one line. The written form then shows what became
// of the refused value and that its neighbours were still read.
TEST_F(RecordFieldsTest, TheEntriesCarryEachFieldsReadingRules) {
    struct Case {
        const char* what;
        ReadThenWrite form;
        const char* text;
        const char* logged;    // a fragment of the one line logged
        // Null where only the log line is checked; the duplicate team's result is checked on its
        // own after the loop.
        const char* expected;  // the written form after the read
    };
    // The first case shows the pattern: rank 12 is outside 0..11, so rank stays 0, yet point 3
    // beside it is read. An index in a logged path counts the elements of the input: in [7, {...}]
    // the 7 is element 0, although the record after it becomes the first one kept.
    const Case cases[] = {
        {"an enumeration out of its range keeps its value", RecordForm<RankData>(), R"({"rank": 12, "point": 3})",
         "test: member 'rank' is not an integer in 0..11 (12); kept its default",
         R"({"rank": 0, "rankName": "", "iconName": "", "point": 3, "scoreRewards": [], "coinRewards": []})"},
        {"the reward type's range", RecordForm<DailyRewardData>(), R"({"day": 2, "rewardType": 2})",
         "member 'rewardType' is not an integer in 0..1", R"({"day": 2, "rewardType": 0, "value": ""})"},
        {"a nested record that is not an object is a new one", RecordForm<SkinData>(),
         R"({"id": 1, "bonusStats": 4, "colorList": []})", "test.bonusStats: expected an object, found number",
         nullptr},
        {"a list element that is not an object", RecordForm<MatchData>(),
         R"({"characterConfigKey": "A", "participations": [7, {"rank": 3, "count": 2}]})",
         "test.participations[0]: expected an object, found number",
         R"({"characterConfigKey": "A", "participations": [{"rank": 3, "count": 2}]})"},
        {"a nested enumeration's range", RecordForm<MatchData>(),
         R"({"characterConfigKey": "A", "participations": [{"rank": -1, "count": 2}]})",
         "test.participations[0]: member 'rank' is not an integer in 0..11",
         R"({"characterConfigKey": "A", "participations": [{"rank": 0, "count": 2}]})"},
        {"a list of records that is not a list", RecordForm<MatchData>(),
         R"({"characterConfigKey": "A", "participations": {"rank": 1}})", "member 'participations' is not a list",
         R"({"characterConfigKey": "A", "participations": []})"},
        {"rows that are not objects are dropped rows", TableForm<MatchNPCConfig>(),
         R"({"config": ["x", {"characterConfigKey": "B"}]})", "test.config[0]: not an object; row dropped",
         R"({"config": [{"characterConfigKey": "B", "participations": []}]})"},
        {"levels that are not objects are refused on their entry", TableForm<SkillLibraryConfig>(),
         R"({"library": [{"id": "Mine", "levels": [1]}]})",
         "test.library[0]: member 'levels[0]' is not an object; dropped",
         R"({"library": [{"id": "Mine", "levels": []}]})"},
        {"a dictionary entry without its key", TableForm<SkillLibraryConfig>(), R"({"library": [{"levels": []}]})",
         "member 'id' is missing or empty; entry dropped", R"({"library": []})"},
        {"a dictionary key listed twice keeps its later value in its first place", RecordForm<CharacterStats>(),
         R"({"chooseTarget": [{"team": 1, "weight": 3}, {"team": 0, "weight": 1}, {"team": 1, "weight": 5}]})",
         "test.chooseTarget[2]: member 'team' is listed twice; the later weight is kept", nullptr},
        {"a team out of range", RecordForm<CharacterStats>(), R"({"chooseTarget": [{"team": 2, "weight": 3}]})",
         "is not a team (0 Human, 1 Npc); entry dropped", nullptr},
        {"an emotion case inside a personality", TableForm<EmotionConfig>(),
         R"({"emotionOnPersonality": [{"personality": 1, "emotionCases": [{"emotionCase": 4, "effects": ["A"]}]}]})",
         "test.emotionOnPersonality[0].emotionCases[0]: member 'emotionCase' is not an emotion case (0..3)",
         R"({"emotionOnPersonality": [{"personality": 1, "emotionCases": []}]})"},
        {"a member of another kind keeps the field", TableForm<AdsConfig>(),
         R"({"AdsLevelInterval": "3", "LevelIntervalStart": 5})", "member 'AdsLevelInterval' is not an integer",
         R"({"Description": "", "LevelHasAds": [], "AdsLevelInterval": 0, "LevelIntervalStart": 5})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sink collects across cases, so without this the count of one line would fail from
        // the second case on.
        log.Clear();
        Json written = c.form(ParseOrDie(c.text));
        // An ASSERT, because the next check calls front(). The message needs its own guard for the
        // empty list, since it is also built when nothing was logged.
        ASSERT_EQ(log.Lines().size(), 1u) << (log.Lines().empty() ? "" : log.Lines().front().text);
        EXPECT_NE(log.Lines().front().text.find(c.logged), std::string::npos) << log.Lines().front().text;
        if (c.expected) {
            EXPECT_EQ(written, ParseOrDie(c.expected)) << written.dump();
        }
    }

    // The dictionary's later weight stays in its first place.
    log.Clear();
    // Traced: team 1 enters first with 3, team 0 second with 1, then team 1 comes again with 5 and
    // overwrites the first entry. The result is Npc 5, Human 1.
    CharacterStats stats = CharacterStats::FromJson(
        ParseOrDie(
            R"({"chooseTarget": [{"team": 1, "weight": 3}, {"team": 0, "weight": 1}, {"team": 1, "weight": 5}]})"),
        "test");
    // The comparison is by position, so it also catches a duplicate that moved to the end. The
    // extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(stats.chooseTarget, (std::vector<std::pair<eTeam, float>>{{eTeam::Npc, 5.f}, {eTeam::Human, 1.f}}));
}

// A record whose table uses every entry option on a field of its own.
struct Sample {
    int small = 0;
    int any = 0;
    // Has no JSON form: its entry below gives only a name and a function returning its value, or
    // None while it is empty.
    std::optional<int> maybe;
    std::vector<SkinColor> colors;

    // The span points into a function-local static array, which is built on the first call and
    // lives until the program ends, so callers may keep it. The order of the entries is the order
    // of the written members, and the test below indexes them by it.
    static std::span<const RecordMember<Sample>> Fields() {
        static const RecordMember<Sample> fields[] = {
            QUORBLE_RECORD_FIELD(Sample, small).InRange(1, 3),
            QUORBLE_RECORD_FIELD_MARKED(Sample, any, TableFieldAttributes("Any", 4)),
            {"maybe", [](const Sample& s) { return s.maybe ? FieldValue::Int(*s.maybe) : FieldValue::None(); }},
            QUORBLE_RECORD_FIELD(Sample, colors).DroppingRows(),
        };
        return fields;
    }
};

// First looks at what each option stored in its entry, then reads one text that touches all four
// fields to see the options take effect.
TEST_F(RecordFieldsTest, EntryOptionsNarrowMarkAndDropAndEntriesWithoutAFormAreSkipped) {
    auto fields = Sample::Fields();
    EXPECT_EQ(fields[0].minValue, 1);
    EXPECT_EQ(fields[0].maxValue, 3);
    // Must stop the test when the marker is missing, because the next line dereferences it.
    ASSERT_TRUE(fields[1].attributes);
    EXPECT_EQ(fields[1].attributes->exceptionColumn(), 4);
    EXPECT_EQ(fields[1].type.kind, ParseKind::Int);
    // A null readJson is what marks an entry without a JSON form. The test at the end of this file
    // relies on the same sign to find such entries among the shipped records.
    EXPECT_EQ(fields[2].readJson, nullptr);
    EXPECT_EQ(fields[3].badElements, ListElements::RowsDropped);
    // A list of records has no cell type of its own, so its kind is Other, while the marked int
    // above stays Int.
    EXPECT_EQ(fields[3].type.kind, ParseKind::Other);

    // The value 4 is given to both ints: small refuses it for its range 1..3 and any takes it, so
    // the range belongs to the single entry. In colors, the 0 is dropped and the object after it
    // is kept.
    Sample read = RecordFromJson<Sample>(
        ParseOrDie(R"({"small": 4, "any": 4, "maybe": 1, "colors": [0, {"colorName": "red"}]})"), "sample");
    EXPECT_EQ(read.small, 0) << "4 is outside 1..3";
    EXPECT_EQ(read.any, 4);
    EXPECT_FALSE(read.maybe) << "an entry without a JSON form reads nothing";
    ASSERT_EQ(read.colors.size(), 1u);
    EXPECT_EQ(read.colors[0].colorName, "red");
    EXPECT_EQ(read.colors[0].color, (qb::Color{1, 1, 1, 1})) << "a new element keeps its defaults";
    EXPECT_TRUE(log.Contains(qb::LogLevel::Warning, "sample: member 'small' is not an integer in 1..3"));
    EXPECT_TRUE(log.Contains(qb::LogLevel::Warning, "sample.colors[0]: not an object; row dropped"));
    // "maybe" is left out, having no form. "small" is written as 0 although that is outside 1..3:
    // the range is applied when reading, not to defaults or to writing.
    EXPECT_EQ(JsonFields::Dump(RecordToJson(read)),
              R"({"small":0,"any":4,"colors":[{"colorName":"red","color":{"r":1.0,"g":1.0,"b":1.0,"a":1.0}}]})");
}

// An entry without a form is skipped without a failure, as the test above shows, so a shipped
// field lacking one would lose its value in a round trip. This test makes that visible.
TEST(RecordFieldTablesTest, EveryFieldOfTheShippedRecordsHasAJsonForm) {
    // A generic lambda, because each record's span has its own element type. The span is passed by
    // value, which copies only a pointer and a length.
    auto check = [](auto fields, const char* record) {
        for (const auto& field : fields) {
            EXPECT_NE(field.readJson, nullptr) << record << "." << field.name;
            EXPECT_NE(field.writeJson, nullptr) << record << "." << field.name;
            EXPECT_NE(field.read, nullptr) << record << "." << field.name;
        }
    };
    // check does not follow a field into its nested record, so nested types such as SkinColor,
    // IntPair and JoinableRank need lines of their own. The list is kept by hand: a new record
    // type must be added here.
    check(MapData::Fields(), "MapData");
    check(RankData::Fields(), "RankData");
    check(UpgradeCharacterData::Fields(), "UpgradeCharacterData");
    check(DailyRewardData::Fields(), "DailyRewardData");
    check(SkillInfo::Fields(), "SkillInfo");
    check(CharacterStats::Fields(), "CharacterStats");
    check(SkinColor::Fields(), "SkinColor");
    check(SkinData::Fields(), "SkinData");
    check(IntPair::Fields(), "IntPair");
    check(SkinConfig::Fields(), "SkinConfig");
    check(MatchData::JoinableRank::Fields(), "JoinableRank");
    check(MatchData::Fields(), "MatchData");
    check(MatchNPCConfig::Fields(), "MatchNPCConfig");
    check(CharacterConfig::Fields(), "CharacterConfig");
    check(AdsConfig::Fields(), "AdsConfig");
    check(EmotionData::Fields(), "EmotionData");
    check(EmotionConfig::Fields(), "EmotionConfig");
    check(SkillLibraryConfig::Fields(), "SkillLibraryConfig");
}

}  // namespace
}  // namespace quorble
