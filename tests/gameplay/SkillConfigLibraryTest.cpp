// Skill configurations: reading, the checks at load, descriptions, and the shipped set against the skill library.
#include <gtest/gtest.h>

#include <set>

#include "data/JsonFields.h"
#include "data/SkillLibraryConfig.h"
#include "gameplay/AccelerationSkill.h"
#include "gameplay/FrozenHeartSkill.h"
#include "gameplay/HiddenSkill.h"
#include "gameplay/MagicChariotSkill.h"
#include "gameplay/MineSkill.h"
#include "gameplay/SkillConfigLibrary.h"
#include "gameplay/SkillTemplates.h"
#include "platform/assets/BuiltInResources.h"
#include "platform/log/Log.h"
#include "platform/scene/Templates.h"

namespace quorble {
namespace {

// Captures the log for one scope.
struct LogScope {
    // The sink is a member, so the address handed to the log stays valid until the destructor
    // takes it out again. Declare the scope before the call whose lines matter; what was logged
    // earlier is not in it.
    qb::CaptureLogSink log;
    LogScope() { qb::Log::AddSink(&log); }
    ~LogScope() { qb::Log::RemoveSink(&log); }
};

// Goes from text to JSON and from JSON to the library. Text that is no JSON at all fails the
// calling test here; faults inside well-formed JSON are left to FromJson, whose handling of them
// the tests look at.
SkillConfigLibrary Parse(std::string_view text) {
    auto json = JsonFields::Parse(text);
    EXPECT_TRUE(json.Ok()) << json.ErrorMessage();
    return SkillConfigLibrary::FromJson(json.Value(), "test");
}

TEST(SkillConfigLibraryTest, ReadsEveryKindWithItsNumbersAndTexts) {
    LogScope scope;
    SkillConfigLibrary library = Parse(R"({"configs": {
        "Burst": {"type": "AccelerationSkill", "skillName": "Speed Burst", "description": "Run [percent]% faster",
                  "iconName": "Acceleration", "effect": "AccelerationEffect", "cooldown": 9, "speedUpPercent": 45,
                  "duration": 2.5},
        "Aura": {"type": "FrozenHeartSkill", "radius": 3.5, "slowdownPercent": 25},
        "Grow": {"type": "GiantizeSkill", "scaleUpSpeed": 0.02},
        "Hide": {"type": "HiddenSkill", "cooldown": 8, "duration": 3, "color": {"r": 0.5, "a": 0.4}, "smoothness": 0.7},
        "Power": {"type": "MagicChariotSkill", "powerUpPercent": 12, "stackTime": 4, "runtimeTick": 0.25},
        "Mines": {"type": "MineSkill", "cooldown": 6},
        "Shield": {"type": "UnshakableSkill", "cooldown": 11}}})");
    // No line of any level: members left out, such as Aura's skillName and effect, do not even
    // earn a warning.
    EXPECT_EQ(scope.log.Lines().size(), 0u);
    // The names keep the order of the text; sorted, Aura would come before Burst.
    EXPECT_EQ(library.Names(), (std::vector<std::string>{"Burst", "Aura", "Grow", "Hide", "Power", "Mines", "Shield"}));
    // The cast succeeds only if "type" picked the right class. It is asserted because the checks
    // after it dereference the pointer.
    auto burst = std::dynamic_pointer_cast<AccelerationSkill>(library.Find("Burst"));
    ASSERT_TRUE(burst);
    EXPECT_EQ(burst->name, "Burst");
    EXPECT_EQ(burst->skillName, "Speed Burst");
    EXPECT_EQ(burst->iconName, "Acceleration");
    EXPECT_EQ(burst->effect, "AccelerationEffect");
    EXPECT_EQ(burst->cooldown, 9);
    EXPECT_EQ(burst->speedUpPercent, 45);
    EXPECT_EQ(burst->duration, 2.5f);
    auto hide = std::dynamic_pointer_cast<HiddenSkill>(library.Find("Hide"));
    ASSERT_TRUE(hide);
    EXPECT_EQ(hide->color.r, 0.5f);
    // 0.4 and 0.7 have no exact binary form, so these equalities hold only if the reader ends at
    // the same float as the literal.
    EXPECT_EQ(hide->color.a, 0.4f);
    EXPECT_EQ(hide->smoothness, 0.7f);
    auto power = std::dynamic_pointer_cast<MagicChariotSkill>(library.Find("Power"));
    ASSERT_TRUE(power);
    EXPECT_EQ(power->runtimeTick, 0.25f);
    EXPECT_EQ(library.Find("Nope"), nullptr);
}

TEST(SkillConfigLibraryTest, BadConfigurationsAreLoggedAndNotOffered) {
    struct Case {
        const char* name;
        const char* config;
        const char* logged;  // a fragment of the error line
    };
    // Zero is itself refused where a value must be above 0, not only what lies below it. A
    // slow-down of 150% would turn a speed of 5 into 5 - 7.5 = -2.5, hence the upper limit there.
    const Case cases[] = {
        {"zero tick", R"({"type": "MagicChariotSkill", "runtimeTick": 0})", "runtimeTick must be above 0"},
        {"negative tick", R"({"type": "MagicChariotSkill", "runtimeTick": -0.5})", "runtimeTick must be above 0"},
        {"no build-up", R"({"type": "MagicChariotSkill", "stackTime": 0})", "stackTime must be above 0"},
        {"endless burst", R"({"type": "AccelerationSkill", "duration": 0})", "duration must be above 0"},
        {"burst once", R"({"type": "AccelerationSkill", "cooldown": 0})", "cooldown must be above 0"},
        {"mine every frame", R"({"type": "MineSkill", "cooldown": 0})", "cooldown must be above 0"},
        {"shield never back", R"({"type": "UnshakableSkill", "cooldown": -1})", "cooldown must be above 0"},
        {"hidden for good", R"({"type": "HiddenSkill", "duration": 0})", "duration must be above 0"},
        {"no aura", R"({"type": "FrozenHeartSkill", "radius": 0})", "radius must be above 0"},
        {"backwards", R"({"type": "FrozenHeartSkill", "slowdownPercent": 150})", "slowdownPercent must be between"},
        {"shrinking", R"({"type": "GiantizeSkill", "scaleUpSpeed": -1})", "scaleUpSpeed must be between"},
        {"unknown kind", R"({"type": "TeleportSkill"})", "unknown type 'TeleportSkill'"},
        {"no kind", R"({"cooldown": 3})", "unknown type ''"},
        {"not an object", R"([1, 2])", "is not an object"},
        {"wrong member kind", R"({"type": "MineSkill", "cooldown": "soon"})", "could not be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scope for each case, so an error logged by an earlier one cannot satisfy the
        // checks of this one.
        LogScope scope;
        // The case's text becomes the whole value of "Bad", which lets it be an array as well as
        // an object; the closing braces end "configs" and the root.
        SkillConfigLibrary library = Parse(std::string(R"({"configs": {"Good": {"type": "MineSkill", "cooldown": 5},
                                                          "Bad": )") +
                                           c.config + "}}");
        EXPECT_EQ(library.Find("Bad"), nullptr);
        EXPECT_FALSE(library.IsOffered("Bad"));
        EXPECT_EQ(library.Refused(), std::vector<std::string>{"Bad"});
        EXPECT_NE(library.Find("Good"), nullptr) << "a bad neighbour does not take the good one down";
        // Name, reason and consequence are looked up as separate fragments, which leaves the
        // wording between them free.
        EXPECT_TRUE(scope.log.Contains(qb::LogLevel::Error, "Skill configuration 'Bad'")) << c.logged;
        EXPECT_TRUE(scope.log.Contains(qb::LogLevel::Error, c.logged));
        EXPECT_TRUE(scope.log.Contains(qb::LogLevel::Error, "it is not offered"));
    }
}

TEST(SkillConfigLibraryTest, UnusableFilesLeaveTheLibraryEmpty) {
    // All three are valid JSON, so Parse's own check passes: no "configs" member, a "configs" that
    // is an array, and a root that is an array.
    const char* cases[] = {R"({})", R"({"configs": [1]})", R"([])"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        LogScope scope;
        SkillConfigLibrary library = Parse(text);
        EXPECT_TRUE(library.Names().empty());
        // The two counts are added because either level will do; what must not happen is an empty
        // library without a word in the log.
        EXPECT_GE(scope.log.Count(qb::LogLevel::Error) + scope.log.Count(qb::LogLevel::Warning), 1);
    }
    LogScope scope;
    // A file that is not there gives a usable, empty library and an error line, so the caller has
    // no failure to handle.
    SkillConfigLibrary missing = SkillConfigLibrary::Load("skills/NoSuchFile.json");
    EXPECT_TRUE(missing.Names().empty());
    EXPECT_TRUE(scope.log.Contains(qb::LogLevel::Error, "could not be read"));
}

TEST(SkillConfigLibraryTest, ResolvingALibraryEntry) {
    SkillConfigLibrary library = Parse(R"({"configs": {"MineSkill_Lv1": {"type": "MineSkill", "cooldown": 5}}})");
    SkillInfo known{1, "MineSkill_Lv1", 100, 1};
    // Comparing the shared pointers shows that Resolve hands out the very object Find does, not an
    // equal copy.
    EXPECT_EQ(library.Resolve(&known), library.Find("MineSkill_Lv1"));
    EXPECT_EQ(library.Resolve(nullptr), nullptr);
    LogScope scope;
    SkillInfo unknown{2, "MineSkill_Lv9", 100, 1};
    EXPECT_EQ(library.Resolve(&unknown), nullptr);
    // An entry naming an unknown skill is only a warning, while a configuration refused at load is
    // an error.
    EXPECT_TRUE(scope.log.Contains(qb::LogLevel::Warning, "'MineSkill_Lv9' is not offered"));
}

TEST(SkillConfigLibraryTest, DescriptionsFillTheirPlaceholders) {
    AccelerationSkill burst;
    // [percent] appears twice to show that every occurrence is replaced, not just the first. Whole
    // numbers are written without decimals: 10 gives "10", 1.5 gives "1.5".
    burst.description = "[percent]% for [duration]s every [cooldown]s; [percent]% again";
    burst.speedUpPercent = 40;
    burst.duration = 1.5f;
    burst.cooldown = 10;
    FrozenHeartSkill aura;
    aura.description = "[percent]% within [radius]m";
    aura.slowdownPercent = 25;
    aura.radius = 3.25f;
    MagicChariotSkill power;
    power.description = "[percent]% over [stackTime]s, [unknown] kept";
    power.powerUpPercent = 12;
    power.stackTime = 5;
    MineSkill mines;
    mines.description = "every [cooldown]s";
    mines.cooldown = 6;
    struct Case {
        // Pointers to the base let one table hold all kinds; held by value they would be sliced
        // and lose their own placeholders.
        const SkillConfig* config;
        const char* text;
    };
    const Case cases[] = {
        {&burst, "40% for 1.5s every 10s; 40% again"},
        {&aura, "25% within 3.25m"},
        {&power, "12% over 5s, [unknown] kept"},
        {&mines, "every 6s"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.config->GetDescription(), c.text);
}

TEST(SkillConfigLibraryTest, ShippedConfigurationsCoverTheSkillLibrary) {
    // Has to run before the Templates::Has checks further down. It also comes before the log
    // scope, so its own lines are not counted against the shipped file.
    SkillTemplates::RegisterTemplates();
    LogScope scope;
    SkillConfigLibrary shipped = SkillConfigLibrary::Load(SkillConfigLibrary::kResource);
    // gtest evaluates the streamed message only when the check fails, and then there is at least
    // one line for front() to return.
    EXPECT_EQ(scope.log.Lines().size(), 0u) << scope.log.Lines().front().text;
    EXPECT_TRUE(shipped.Refused().empty());

    auto table = qb::BuiltInResources::LoadJson("tables/SkillLibraryConfig.json");
    ASSERT_TRUE(table.Ok()) << table.ErrorMessage();
    SkillLibraryConfig library = SkillLibraryConfig::FromJson(table.Value(), "SkillLibraryConfig");
    ASSERT_EQ(library.library.size(), 7u);
    std::set<std::string> kinds;
    for (const auto& [id, levels] : library.library) {
        ASSERT_FALSE(levels.empty()) << id;
        for (const SkillInfo& info : levels) {
            std::shared_ptr<SkillConfig> config = shipped.Resolve(&info);
            ASSERT_NE(config, nullptr) << info.skill;
            EXPECT_EQ(config->iconName, id) << "the skill atlas names its icons by skill id";
            EXPECT_FALSE(config->skillName.empty());
            // A placeholder that the kind does not know stays in the text with its brackets, so a
            // misspelt one in the shipped file shows up here.
            EXPECT_EQ(config->GetDescription().find('['), std::string::npos) << info.skill;
            // Several levels of one skill add the same kind again and the set drops the repeats,
            // so reaching 7 takes seven different kinds.
            kinds.insert(std::string(config->TypeName()));
            // The effect is optional, but a name that is given must belong to a registered
            // template.
            if (!config->effect.empty()) {
                EXPECT_TRUE(qb::Templates::Has(config->effect)) << config->effect;
            }
        }
    }
    EXPECT_EQ(kinds.size(), 7u) << "every kind is offered";
}

}  // namespace
}  // namespace quorble
