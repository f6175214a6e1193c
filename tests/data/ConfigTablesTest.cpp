// The configuration tables' lookups (ranks by points, skills by level, random skills and emotions) and the
// tolerant reading of their JSON forms.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "data/AdsConfig.h"
#include "data/CharacterConfig.h"
#include "data/DailyLoginConfig.h"
#include "data/EmotionConfig.h"
#include "data/JsonFields.h"
#include "data/MatchNPCConfig.h"
#include "data/RankConfig.h"
#include "data/SkillLibraryConfig.h"
#include "data/SkinConfig.h"
#include "platform/random/Random.h"
#include "support/TestWorld.h"

namespace quorble {
namespace {

// A text that does not parse is recorded as a failure, but the test runs on: the caller gets a
// default-constructed Json back. EXPECT is needed here because gtest's ASSERT macros return
// without a value and so cannot be used in a function that returns one.
Json ParseOrDie(std::string_view text) {
    auto parsed = JsonFields::Parse(text);
    EXPECT_TRUE(parsed.Ok()) << parsed.ErrorMessage();
    return parsed.Ok() ? parsed.Value() : Json();
}

// The lowest row starts at 10 points, not 0, so the cases can also ask for points that lie under
// the whole table.
RankConfig ThreeRanks() {
    RankConfig ranks;
    ranks.primaryKeyName = "rank";
    ranks.records = {RankData{eRank::Bronze, "Bronze I", "b", 10, {}, {}},
                     RankData{eRank::Bronze1, "Bronze II", "b2", 100, {}, {}},
                     RankData{eRank::Bronze2, "Bronze III", "b3", 250, {}, {}}};
    return ranks;
}

// Each threshold counts as reached at its exact value: 99 points is still the row that starts at
// 10, while 100 is the next one. Points under the lowest threshold, negative ones included, fall
// back to the first row, so null is left for a table without rows.
TEST(ConfigTablesTest, GetRankByPointGivesTheHighestRankReached) {
    RankConfig ranks = ThreeRanks();
    struct Case {
        int points;
        eRank expected;
    };
    const Case cases[] = {
        {-5, eRank::Bronze},   {0, eRank::Bronze},    {9, eRank::Bronze},
        {10, eRank::Bronze},   {99, eRank::Bronze},   {100, eRank::Bronze1},
        {249, eRank::Bronze1}, {250, eRank::Bronze2}, {99999, eRank::Bronze2},
    };
    for (const Case& c : cases) {
        const RankData* rank = ranks.GetRankByPoint(c.points);
        // ASSERT ends the test here, before the next line would read through a null pointer.
        ASSERT_NE(rank, nullptr);
        EXPECT_EQ(rank->rank, c.expected) << c.points << " points";
    }
    EXPECT_EQ(RankConfig().GetRankByPoint(5), nullptr) << "an empty table has no answer";
    EXPECT_EQ(ranks.GetRankByType(eRank::Bronze1)->rankName, "Bronze II");
    // The lookup by type has no nearest match: a rank without a row gives null, whereas the lookup
    // by points settles on a lower row.
    EXPECT_EQ(ranks.GetRankByType(eRank::Gold), nullptr);
}

// The three ids are shaped for the lookups below: "Mine" has each level at index level - 1,
// "Hidden" has its levels out of place with level 1 doubled, and "Twice" has no level 1 at all.
// The random-skill test depends on there being exactly three ids, two of them with a level 1.
SkillLibraryConfig Library() {
    SkillLibraryConfig library;
    library.library = {
        {"Mine", {SkillInfo{1, "Mine1", 100, 1}, SkillInfo{2, "Mine2", 200, 2}, SkillInfo{3, "Mine3", 300, 3}}},
        // Out of level order, and a level listed twice.
        {"Hidden", {SkillInfo{2, "Hidden2", 0, 0}, SkillInfo{1, "Hidden1", 0, 0}, SkillInfo{1, "Hidden1b", 0, 0}}},
        {"Twice", {SkillInfo{2, "TwiceA", 0, 0}, SkillInfo{2, "TwiceB", 0, 0}}},
    };
    return library;
}

// Level n is looked for at index n - 1 first. "Twice" level 2 finds TwiceB there, although a plain
// scan would have met TwiceA first. For "Hidden" level 1, index 0 holds level 2, so the scan takes
// over and stops at Hidden1, ahead of Hidden1b. Levels 0 and below, levels past the end and
// unknown ids give null.
TEST(ConfigTablesTest, GetSkillPrefersTheEntryAtItsIndexThenScansInListOrder) {
    SkillLibraryConfig library = Library();
    struct Case {
        const char* id;
        int level;
        const char* expected;  // null: none
    };
    const Case cases[] = {
        {"Mine", 2, "Mine2"},   {"Mine", 3, "Mine3"},  {"Mine", 4, nullptr},     {"Mine", 0, nullptr},
        {"Mine", -1, nullptr},  {"Nope", 1, nullptr},  {"Hidden", 1, "Hidden1"}, {"Hidden", 2, "Hidden2"},
        {"Twice", 2, "TwiceB"}, {"Twice", 1, nullptr},
    };
    for (const Case& c : cases) {
        const SkillInfo* info = library.GetSkill(c.id, c.level);
        if (!c.expected) {
            EXPECT_EQ(info, nullptr) << c.id << " level " << c.level;
        } else {
            ASSERT_NE(info, nullptr) << c.id << " level " << c.level;
            EXPECT_EQ(info->skill, c.expected) << c.id << " level " << c.level;
        }
    }
}

// With three ids the draw has four equally likely results, -1 to 2. One is no id at all and one is
// "Twice", which lacks level 1, so half of the draws give nothing and the other two ids get a
// quarter each.
TEST(ConfigTablesTest, RentRandomSkillDrawsFirstAndGivesNoneAboutOnceInNPlusOne) {
    SkillLibraryConfig library = Library();
    // The fixed seed makes the run repeatable. The margin of 0.03 is more than three standard
    // deviations at 4000 draws (about 0.008 for a share of one half), so it also leaves room for
    // another seed.
    qb::Random::InitState(7);
    int none = 0;
    std::map<std::string, int> seen;
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) {
        // "Hidden" and "Mine" hold level 1, "Twice" does not.
        const SkillInfo* info = library.RentRandomSkill(1);
        if (info)
            ++seen[info->skill];
        else
            ++none;
    }
    // None for a draw of -1 (1 in 4) and for "Twice" (1 in 4).
    EXPECT_NEAR(none / double(draws), 0.5, 0.03);
    // Indexing the map gives 0 for a skill that was not drawn, so a missing one fails the
    // comparison like any wrong share.
    EXPECT_NEAR(seen["Mine1"] / double(draws), 0.25, 0.03);
    EXPECT_NEAR(seen["Hidden1"] / double(draws), 0.25, 0.03);

    // Level 0 gives none but still draws: the shared generator moves on exactly as with a valid level.
    qb::Random::InitState(99);
    // The number drawn after the call shows how far the generator moved. If level 0 returned
    // before drawing, the two numbers compared below would come from different positions in the
    // sequence.
    EXPECT_EQ(library.RentRandomSkill(0), nullptr);
    int afterZero = qb::Random::Range(0, 1000);
    // Seeding again with the same value rewinds the generator, which makes the second run
    // comparable with the first.
    qb::Random::InitState(99);
    (void)library.RentRandomSkill(1);
    EXPECT_EQ(qb::Random::Range(0, 1000), afterZero);

    EXPECT_EQ(SkillLibraryConfig().RentRandomSkill(1), nullptr) << "an empty library";
}

// Positive has two effects to choose from, Angry is present with an empty list, and Nagative is
// left out, so each way of getting no answer is reached separately.
TEST(ConfigTablesTest, GetEmotionDrawsFromTheCaseListOrGivesNone) {
    EmotionConfig emotions;
    emotions.emotionOnPersonality = {
        {Personality::Normal, EmotionData{{{EmotionCase::Positive, {"Happy", "Laugh"}}, {EmotionCase::Angry, {}}}}},
    };
    qb::Random::InitState(3);
    std::map<std::string, int> seen;
    // A draw without an answer would be counted under the fallback key, and the count() check
    // below shows that none was.
    for (int i = 0; i < 200; ++i) ++seen[emotions.GetEmotion(Personality::Normal, EmotionCase::Positive).value_or("")];
    // An even choice gives about 100 of the 200 draws to each effect. The bound of 50 proves that
    // both are really drawn without asking for an exact split.
    EXPECT_GT(seen["Happy"], 50);
    EXPECT_GT(seen["Laugh"], 50);
    EXPECT_EQ(seen.count(""), 0u);
    EXPECT_FALSE(emotions.GetEmotion(Personality::Gentle, EmotionCase::Positive)) << "no entry for the personality";
    EXPECT_FALSE(emotions.GetEmotion(Personality::Normal, EmotionCase::Nagative)) << "no entry for the case";
    EXPECT_FALSE(emotions.GetEmotion(Personality::Normal, EmotionCase::Angry)) << "an empty list";
    EXPECT_EQ(ToString(EmotionCase::Nagative), "Nagative");
}

// --- JSON forms ---

class TableJsonTest : public ::testing::Test {
protected:
    // The sink is a member of the fixture, so it has to be taken off the log again in TearDown,
    // before the fixture is destroyed.
    void SetUp() override { qb::Log::AddSink(&log); }
    void TearDown() override { qb::Log::RemoveSink(&log); }
    qb::CaptureLogSink log;
};

// A ladder needs a row for each rank and a rising point value from row to row. Ranks 0 and 2 alone
// leave rank 1 without a row; 0 then 0, or 10 then 5, leaves a bar without length. These are
// reported but not repaired, and the table keeps its rows.
TEST_F(TableJsonTest, RankLadderGapsAndBarsWithoutLengthAreLoggedAtLoad) {
    struct Case {
        const char* rows;
        int errors;
        const char* fragment;
    };
    const Case cases[] = {
        {R"({"rank": 0, "point": 0}, {"rank": 1, "point": 50}, {"rank": 2, "point": 120})", 0, ""},
        {R"({"rank": 0, "point": 0}, {"rank": 2, "point": 120})", 1, "rank 1 has no row"},
        {R"({"rank": 0, "point": 0}, {"rank": 1, "point": 0})", 1, "rank 1 starts at 0, not above rank 0 at 0"},
        {R"({"rank": 0, "point": 10}, {"rank": 1, "point": 5})", 1, "its bar has no length"},
    };
    for (const Case& c : cases) {
        // The sink collects across cases. Without clearing it, the third case would count the
        // second one's error as well as its own.
        log.Clear();
        RankConfig ranks = RankConfig::FromJson(
            ParseOrDie(std::string(R"({"primaryKeyName": "rank", "records": [)") + c.rows + "]}"), "RankConfig");
        EXPECT_EQ(log.Count(qb::LogLevel::Error), c.errors) << c.rows;
        if (c.errors > 0) {
            EXPECT_TRUE(log.Contains(qb::LogLevel::Error, c.fragment)) << c.rows;
        }
        EXPECT_FALSE(ranks.records.empty()) << "the rows are kept: " << c.rows;
    }
}

TEST_F(TableJsonTest, SkinTableReadsEveryFieldAndTheMustHaveRules) {
    SkinConfig skins = SkinConfig::FromJson(ParseOrDie(R"({
        "primaryKeyName": "id",
        "records": [{"id": 3, "name": "Sky", "prefabName": "Skin_Sky",
                     "bonusStats": {"speed": 10, "bonusLife": 1},
                     "colorList": [{"colorName": "blue", "color": {"r": 0, "g": 0.5, "b": 1, "a": 1}}],
                     "unlockRequire": "1500", "unlockDesc": "Coins.", "diamondCost": 15}],
        "MustHaveSkinID": 3, "MustHaveSkinRange": {"x": 1, "y": 2}, "MustHaveSpawnRate": 30})"),
                                            "SkinConfig");
    ASSERT_EQ(skins.records.size(), 1u);
    const SkinData* sky = skins.GetRecord(3);
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->prefabName, "Skin_Sky");
    EXPECT_FLOAT_EQ(sky->bonusStats.speed, 10);
    EXPECT_EQ(sky->bonusStats.bonusLife, 1);
    ASSERT_EQ(sky->colorList.size(), 1u);
    EXPECT_FLOAT_EQ(sky->colorList[0].color.g, 0.5f);
    EXPECT_EQ(sky->GetUnlockDesc(), "Coins.");
    EXPECT_EQ(sky->diamondCost, 15);
    EXPECT_EQ(skins.MustHaveSkinID, 3);
    EXPECT_EQ(skins.MustHaveSkinRange.y, 2);
    EXPECT_EQ(skins.MustHaveSpawnRate, 30);
    // A complete and well-formed table must load without a single log line, whatever its level.
    EXPECT_TRUE(log.Lines().empty());
}

// The damage stays as small as possible: a bad member costs that member and its row stays, a row
// that is not an object is dropped alone, and a wrong "records" or a wrong root leaves the table
// empty.
TEST_F(TableJsonTest, BadMembersAndRowsAreLoggedAndTheRestIsKept) {
    struct Case {
        const char* text;
        const char* logged;  // a fragment of the warning or error
        std::size_t rows;
    };
    const Case cases[] = {
        {R"({"primaryKeyName": "day", "records": [{"day": "one", "rewardType": 0, "value": "5"}]})",
         "records[0]: member 'day' is not an integer", 1},
        {R"({"primaryKeyName": "day", "records": [{"day": 1, "rewardType": 7, "value": "5"}]})",
         "member 'rewardType' is not an integer in 0..1", 1},
        {R"({"primaryKeyName": "day", "records": [{"day": 1, "value": 5}]})", "member 'value' is not a text", 1},
        {R"({"primaryKeyName": "day", "records": [3, {"day": 2}]})", "records[0]: not an object; row dropped", 1},
        {R"({"primaryKeyName": "day", "records": {"day": 2}})", "member 'records' is not a list", 0},
        {R"({"primaryKeyName": "dya", "records": [{"day": 2}]})", "primaryKeyName 'dya' names no field", 1},
        {R"([1, 2])", "expected an object", 0},
    };
    for (const Case& c : cases) {
        log.Clear();
        DailyLoginConfig table = DailyLoginConfig::FromJson(ParseOrDie(c.text), "DailyLoginConfig");
        EXPECT_EQ(table.records.size(), c.rows) << c.text;
        // The cases do not say which level a complaint has, so a warning or an error with the
        // fragment will do.
        bool found = log.Contains(qb::LogLevel::Warning, c.logged) || log.Contains(qb::LogLevel::Error, c.logged);
        EXPECT_TRUE(found) << c.text << " should log: " << c.logged;
    }
    // The form without a name argument returns a result that can fail, unlike the two-argument
    // form used above, which gives back a table in every case.
    EXPECT_FALSE(DailyLoginConfig::FromJson(Json::array()).Ok()) << "the asset front's loader refuses a non-object";
}

// "Zeta" stands before "Alpha" in the text, so a container sorted by key would swap them and fail
// here.
TEST_F(TableJsonTest, OrderedDictionariesKeepTheirFileOrder) {
    SkillLibraryConfig library = SkillLibraryConfig::FromJson(ParseOrDie(R"({"library": [
        {"id": "Zeta", "levels": [{"level": 1, "skill": "Z1", "cost": 5, "diamondCost": 1}]},
        {"id": "Alpha", "levels": [{"level": 1, "skill": "A1", "cost": 5, "diamondCost": 1}, 7]},
        {"id": "Zeta", "levels": []}]})"),
                                                              "SkillLibraryConfig");
    ASSERT_EQ(library.library.size(), 2u);
    EXPECT_EQ(library.library[0].first, "Zeta");
    EXPECT_TRUE(library.library[0].second.empty()) << "a repeated id keeps its later levels in its first place";
    EXPECT_EQ(library.library[1].second.size(), 1u) << "a level that is not an object is dropped";
    EXPECT_TRUE(log.Contains(qb::LogLevel::Warning, "'Zeta' is listed twice"));

    CharacterConfig npc = CharacterConfig::FromJson(ParseOrDie(R"({"characterStats": {"speed": 4.5,
        "chooseTarget": [{"team": 1, "weight": 3}, {"team": 0, "weight": 1}], "thinkInterval": {"x": 0.5, "y": 1.5}}})"),
                                                    "NpcConfig");
    ASSERT_EQ(npc.characterStats.chooseTarget.size(), 2u);
    // Team 1 is listed before team 0 and must stay first; the order of the target weights is part
    // of the data.
    EXPECT_EQ(npc.characterStats.chooseTarget[0].first, eTeam::Npc);
    EXPECT_FLOAT_EQ(npc.characterStats.chooseTarget[1].second, 1);
    EXPECT_FLOAT_EQ(npc.characterStats.thinkInterval.y, 1.5f);

    MatchNPCConfig lineUp = MatchNPCConfig::FromJson(
        ParseOrDie(R"({"config": [{"characterConfigKey": "B", "participations": [{"rank": 2, "count": 3}]},
                                   {"characterConfigKey": "A", "participations": []}]})"),
        "MatchNPCConfig");
    ASSERT_EQ(lineUp.config.size(), 2u);
    EXPECT_EQ(lineUp.config[0].characterConfigKey, "B");
    EXPECT_EQ(lineUp.config[0].participations[0].rank, eRank::Bronze2);

    AdsConfig ads = AdsConfig::FromJson(ParseOrDie(R"({"LevelHasAds": [3, 9], "AdsLevelInterval": 4})"), "AdsConfig");
    EXPECT_EQ(ads.LevelHasAds(), (std::vector<int>{3, 9}));
    EXPECT_EQ(ads.AdsLevelInterval(), 4);
    // The member is absent from the text, so this is the default value.
    EXPECT_EQ(ads.LevelIntervalStart(), 0);
}

// The comparisons are exact, not within a tolerance: 5.3f and 0.1f have no finite binary form, so
// a JSON form that rounded them would be caught. Fields left at their defaults must also be read
// back without a complaint.
TEST_F(TableJsonTest, CharacterStatsRoundTripThroughTheirJsonForm) {
    CharacterStats stats;
    stats.speed = 5.3f;
    stats.mass = 0.1f;
    stats.chooseTarget = {{eTeam::Human, 1.25f}, {eTeam::Npc, 3}};
    stats.thinkInterval = {0.4f, 1.7f};
    stats.bonusLife = 2;
    CharacterStats back = CharacterStats::FromJson(stats.ToJson(), "stats");
    EXPECT_EQ(back.speed, stats.speed);
    EXPECT_EQ(back.mass, stats.mass);
    EXPECT_EQ(back.chooseTarget, stats.chooseTarget);
    EXPECT_EQ(back.thinkInterval, stats.thinkInterval);
    EXPECT_EQ(back.bonusLife, 2);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace quorble
