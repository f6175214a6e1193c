// The content lint: every invariant the code relies on, checked on the shipped tables (and the daily-login
// dialog's days, which must match the daily-reward table). Keys that name content
// another part of the game authors (arenas, skin models, skill configurations, emotion effects) are checked
// as soon as any of that content exists.
#include <gtest/gtest.h>

#include <charconv>
#include <map>
#include <set>
#include <string>

#include "DataTestWorld.h"
#include "data/AdsConfig.h"
#include "data/CharacterConfig.h"
#include "data/EmotionConfig.h"
#include "platform/assets/BuiltInResources.h"
#include "platform/scene/Templates.h"

namespace quorble {
namespace {

// Characters in a match: the player and eight NPCs.
constexpr int kTotalPlayer = 9;

// The whole text must be a number. from_chars takes no leading space or plus sign, stops at the
// first character that does not fit ("12a" ends early and is refused) and reports a value outside
// int as an error. A minus sign is accepted, so callers check the range themselves.
std::optional<int> DecimalInt(const std::string& text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

class ContentLintTest : public test::DataTest {
protected:
    // The base fixture is set up first, then the tables are loaded, so each test body starts with
    // them in place.
    void SetUp() override {
        test::DataTest::SetUp();
        LoadTables();
        tables = DataTableManager::I();
        assets = AddressablesManager::I();
    }

    // Loading is asynchronous, so the world is run until the load has ended. The result can be
    // null, and callers assert on it before use.
    template <typename T>
    std::shared_ptr<T> Load(const std::string& key) {
        return world.RunToEnd(assets->Load<T>(key));
    }

    // Whether content exists under the key: a catalogue entry or a registered template.
    bool Exists(const std::string& key) const { return assets->Contains(key) || qb::Templates::Has(key); }

    // Every key must exist once any of them does; true when that was checked (some content exists).
    bool CheckOnceAnyExists(const std::set<std::string>& keys, const char* what) {
        // This lets tables and content arrive separately. While none of the keys exists, nothing
        // is checked; as soon as one does, the rest must too. With ten models named and one
        // registered, the other nine are each reported. An empty set counts as nothing to check.
        bool any = std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return Exists(k); });
        if (!any) return false;
        for (const std::string& key : keys) EXPECT_TRUE(Exists(key)) << what << " '" << key << "' names no content";
        return true;
    }

    // Both are plain pointers to the managers' shared instances; the fixture does not own them.
    DataTableManager* tables = nullptr;
    AddressablesManager* assets = nullptr;
};

// A table that loads with a complaint still answers lookups, so the log is checked here as well as
// the tables themselves.
TEST_F(ContentLintTest, EveryTableLoadsWithoutAWarning) {
    for (const auto& line : world.log.Lines()) {
        if (line.level == qb::LogLevel::Info) continue;
        // The map rows arrive with the arenas; until then the empty map table is the one expected line.
        bool emptyMaps = line.text.find("Data table 'MapListConfig' is empty") != std::string::npos;
        // Both halves are needed: the line must be the one about the map table, and the table must
        // really have no rows.
        EXPECT_TRUE(emptyMaps && tables->MapList().records.empty()) << line.text;
    }
    // An empty table does not count as present, so the map table is left out of this check.
    for (std::string_view key : DataTableManager::TableKeys)
        if (key != "MapListConfig") {
            EXPECT_TRUE(tables->HasTable(key)) << key;
        }
    // The tests below load these three directly by key, not through the table manager, so the
    // catalogue is asked for them.
    for (const char* key : {"AdsConfig", "EmotionConfig", "PlayerCharacterConfig"})
        EXPECT_TRUE(assets->Contains(key)) << key;
}

TEST_F(ContentLintTest, RanksCoverEveryTierInPointOrderWithARewardPerPlace) {
    const RankConfig& ranks = tables->RankConfig();
    ASSERT_EQ(ranks.primaryKeyName, "rank");
    ASSERT_FALSE(ranks.records.empty());
    EXPECT_EQ(ranks.records.front().point, 0) << "a new record's 0 points must be the first rank";
    std::set<std::string> icons;
    // The ranks are walked as integers, with the last one included, so a rank added between
    // FirstRank and LastRank needs a row here without a change to the test.
    for (int r = static_cast<int>(FirstRank); r <= static_cast<int>(LastRank); ++r) {
        const RankData* row = ranks.GetRankByType(static_cast<eRank>(r));
        ASSERT_NE(row, nullptr) << "no row for rank " << r;
        // Rewards are looked at per finishing place, and nine characters need nine entries. Longer
        // lists are allowed. Coin rewards may not be negative, while the sign of score rewards is
        // left open.
        EXPECT_GE(row->scoreRewards.size(), static_cast<std::size_t>(kTotalPlayer)) << row->rankName;
        EXPECT_GE(row->coinRewards.size(), static_cast<std::size_t>(kTotalPlayer)) << row->rankName;
        for (int coins : row->coinRewards) EXPECT_GE(coins, 0) << row->rankName;
        EXPECT_FALSE(row->rankName.empty());
        // insert() reports false for an icon already seen, so two tiers cannot share one.
        EXPECT_TRUE(icons.insert(row->iconName).second && !row->iconName.empty()) << "icon " << row->iconName;
    }
    // The loop above adds one icon per tier, so a second row for the same tier shows up as one
    // record more than there are icons.
    EXPECT_EQ(ranks.records.size(), icons.size()) << "one row per tier";
    for (std::size_t i = 1; i < ranks.records.size(); ++i) {
        // The order is strict for both points and ranks. Two rows with equal points would leave
        // the lower rank without any range of its own.
        EXPECT_LT(ranks.records[i - 1].point, ranks.records[i].point) << "rows in ascending order of point";
        EXPECT_LT(static_cast<int>(ranks.records[i - 1].rank), static_cast<int>(ranks.records[i].rank));
    }
}

TEST_F(ContentLintTest, EveryRankHasAnNpcLineUpOfLoadableConfigurations) {
    const MatchNPCConfig& lineUps = tables->MatchNPCConfig();
    // Sums the NPC count per rank over all rows, as one rank can be served by several
    // configurations.
    std::map<int, int> perRank;
    for (const MatchData& row : lineUps.config) {
        EXPECT_TRUE(assets->Contains(row.characterConfigKey)) << row.characterConfigKey;
        auto config = Load<CharacterConfig>(row.characterConfigKey);
        ASSERT_NE(config, nullptr) << row.characterConfigKey;
        const CharacterStats& s = config->characterStats;
        EXPECT_GT(s.speed, 0) << row.characterConfigKey;  // the ball's speed factor divides by it
        EXPECT_GT(s.mass, 0) << row.characterConfigKey;
        EXPECT_GT(s.scaleSize, 0) << row.characterConfigKey;
        EXPECT_GT(s.detectRadius, 0) << row.characterConfigKey;
        EXPECT_GT(s.checkFallDistance, 0) << row.characterConfigKey;
        // x and y are the lower and upper end of a range; equal ends are allowed and give a fixed
        // interval.
        EXPECT_LE(s.thinkInterval.x, s.thinkInterval.y) << row.characterConfigKey;
        EXPECT_GE(s.thinkInterval.x, 0) << row.characterConfigKey;
        EXPECT_GE(s.dodgeRate, 0) << row.characterConfigKey;
        EXPECT_LE(s.dodgeRate, 100) << row.characterConfigKey;
        // A single weight may be 0, but the sum may not: weights 3 and 0 pass, 0 and 0 fail. An
        // empty list fails too, because the sum stays 0.
        float weights = 0;
        for (const auto& [team, weight] : s.chooseTarget) {
            EXPECT_GE(weight, 0) << row.characterConfigKey;
            weights += weight;
        }
        EXPECT_GT(weights, 0) << row.characterConfigKey << " needs target weights";
        for (const MatchData::JoinableRank& line : row.participations) {
            EXPECT_GE(line.count, 0) << row.characterConfigKey;
            perRank[static_cast<int>(line.rank)] += line.count;
        }
    }
    // Indexing gives 0 for a rank that no row mentions, so a forgotten rank fails in the same way
    // as one whose counts are all 0.
    for (int r = static_cast<int>(FirstRank); r <= static_cast<int>(LastRank); ++r)
        EXPECT_GE(perRank[r], 1) << "no NPC configuration for rank " << r;
}

TEST_F(ContentLintTest, ThePlayersConfigurationAndTheUpgradeLevels) {
    auto player = Load<CharacterConfig>("PlayerCharacterConfig");
    ASSERT_NE(player, nullptr);
    EXPECT_GT(player->characterStats.speed, 0);
    EXPECT_GT(player->characterStats.mass, 0);
    EXPECT_GT(player->characterStats.scaleSize, 0);
    EXPECT_GE(player->characterStats.bonusLife, 0);

    const UpgradeCharacterConfig& upgrades = tables->UpgradeCharacterConfig();
    ASSERT_EQ(upgrades.primaryKeyName, "level");
    ASSERT_FALSE(upgrades.records.empty());
    // Row i must hold level i + 1, so three rows read 1, 2, 3. This rules out gaps, duplicates and
    // a wrong order in one comparison.
    for (std::size_t i = 0; i < upgrades.records.size(); ++i) {
        const UpgradeCharacterData& row = upgrades.records[i];
        EXPECT_EQ(row.level, static_cast<int>(i) + 1) << "levels contiguous from 1";
        EXPECT_GT(row.speed, 0) << "level " << row.level;
        EXPECT_GT(row.mass, 0) << "level " << row.level;
        // A row's prices are what reaching it costs; every player starts at level 1.
        if (row.level > 1) {
            // From level 2 on, both the coin price and the diamond price must be set; neither may
            // be left at 0.
            EXPECT_GT(row.cost, 0) << "level " << row.level;
            EXPECT_GT(row.diamondCost, 0) << "level " << row.level;
        }
    }
    EXPECT_NE(upgrades.GetCharacterData(1), nullptr) << "a new record's level";
}

TEST_F(ContentLintTest, SkinsHoldTheMustHaveSkinAnotherOneAndAWayToEachOfThem) {
    const SkinConfig& skins = tables->SkinConfig();
    ASSERT_EQ(skins.primaryKeyName, "id");
    const SkinData* mustHave = skins.GetRecord(skins.MustHaveSkinID);
    ASSERT_NE(mustHave, nullptr) << "the must-have skin";
    EXPECT_TRUE(std::any_of(skins.records.begin(), skins.records.end(), [&](const SkinData& s) {
        return s.id != skins.MustHaveSkinID;
    })) << "NPC line-ups need at least one other skin";
    EXPECT_GE(skins.MustHaveSkinRange.y, 1);
    EXPECT_GE(skins.MustHaveSpawnRate, 0);
    EXPECT_NE(skins.GetRecord(1), nullptr) << "a new record owns and wears skin 1";

    // Skins handed out by the daily login count as obtainable even without a price. Values that do
    // not parse are passed over here and reported by the daily-reward test.
    std::set<int> dailySkins;
    for (const DailyRewardData& row : tables->DailyLoginConfig().records)
        if (row.rewardType == eRewardType::Skin)
            if (auto id = DecimalInt(row.value)) dailySkins.insert(*id);
    std::set<int> ids;
    std::set<std::string> models;
    for (const SkinData& skin : skins.records) {
        EXPECT_TRUE(ids.insert(skin.id).second) << "skin id " << skin.id << " listed twice";
        EXPECT_FALSE(skin.name.empty()) << skin.id;
        EXPECT_FALSE(skin.prefabName.empty()) << skin.id;
        // Skins may share a model, since the set keeps each name once; ids, by contrast, must be
        // unique.
        models.insert(skin.prefabName);
        // The coin price is kept as text. "1500" gives a price, while a text that is not a number
        // means the skin has no coin price and needs another way to be had.
        std::optional<int> coins = DecimalInt(skin.unlockRequire);
        bool buyable = (coins && *coins > 0) || skin.diamondCost > 0;
        EXPECT_TRUE(skin.id == 1 || buyable || dailySkins.count(skin.id)) << "skin " << skin.id << " cannot be had";
        EXPECT_GE(skin.diamondCost, 0) << skin.id;
        for (float bonus :
             {skin.bonusStats.speed, skin.bonusStats.mass, skin.bonusStats.powerMultiplier, skin.bonusStats.bonusCoin})
            EXPECT_GE(bonus, 0) << "skin " << skin.id;
        EXPECT_GE(skin.bonusStats.bonusLife, 0) << skin.id;
    }
    CheckOnceAnyExists(models, "skin model");
}

TEST_F(ContentLintTest, DailyRewardsAreContiguousAndTheirValuesParse) {
    const DailyLoginConfig& daily = tables->DailyLoginConfig();
    ASSERT_EQ(daily.primaryKeyName, "day");
    ASSERT_FALSE(daily.records.empty());
    for (std::size_t i = 0; i < daily.records.size(); ++i) {
        const DailyRewardData& row = daily.records[i];
        EXPECT_EQ(row.day, static_cast<int>(i) + 1) << "one row per login day, from 1";
        // The value is text whose meaning depends on the reward type: an amount of coins, or the
        // id of a skin that must be in the skin table.
        std::optional<int> value = DecimalInt(row.value);
        ASSERT_TRUE(value.has_value()) << "day " << row.day << " value '" << row.value << "'";
        if (row.rewardType == eRewardType::Coin) {
            EXPECT_GT(*value, 0) << "day " << row.day;
        }
        if (row.rewardType == eRewardType::Skin) {
            EXPECT_NE(tables->SkinConfig().GetRecord(*value), nullptr) << "day " << row.day << " names no skin";
        }
    }
}

TEST_F(ContentLintTest, TheDailyLoginDialogShowsOneDayPerRowAndEachSkinDayItsSkin) {
    auto layout = qb::BuiltInResources::LoadJson("ui/DailyLoginDialog.json");
    ASSERT_TRUE(layout) << layout.ErrorMessage();
    // contains() is asked first, so the member is looked up by name just when it is there.
    ASSERT_TRUE(layout.Value().contains("days") && layout.Value()["days"].is_array());
    const auto& days = layout.Value()["days"];
    const DailyLoginConfig& daily = tables->DailyLoginConfig();
    // ASSERT, because the loop below reads both lists with the same index and would run past the
    // shorter one.
    ASSERT_EQ(days.size(), daily.records.size()) << "one day node per row of the daily-reward table";
    for (std::size_t i = 0; i < days.size(); ++i) {
        const DailyRewardData& row = daily.records[i];
        const auto& day = days[i];
        const bool hasPicture = day.contains("skinPicture");
        if (row.rewardType != eRewardType::Skin) {
            EXPECT_FALSE(hasPicture) << "day " << row.day << " gives coins but shows a skin picture";
            continue;
        }
        // A value that does not parse is looked up as -1, which leaves it to the next check to
        // report a missing skin.
        const SkinData* skin = tables->SkinConfig().GetRecord(DecimalInt(row.value).value_or(-1));
        ASSERT_NE(skin, nullptr) << "day " << row.day;
        ASSERT_TRUE(hasPicture) << "day " << row.day << " gives a skin but shows no picture";
        // The layout repeats the skin's prefabName, so changing it in the skin table means
        // changing the dialog file too.
        EXPECT_EQ(day["skinPicture"].value("name", ""), skin->prefabName) << "day " << row.day << " shows another skin";
    }
}

TEST_F(ContentLintTest, SkillLevelsAreContiguousAndPriced) {
    const SkillLibraryConfig& library = tables->SkillLibraryConfig();
    ASSERT_FALSE(library.library.empty());
    // Both sets live outside the loop, so a skill name must be unique across the whole library,
    // not just within its own id.
    std::set<std::string> ids, configs;
    for (const auto& [id, levels] : library.library) {
        EXPECT_TRUE(ids.insert(id).second) << id;
        ASSERT_FALSE(levels.empty()) << id;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i].level, static_cast<int>(i) + 1) << id << ": levels contiguous from 1";
            EXPECT_GT(levels[i].cost, 0) << id << " level " << levels[i].level;
            EXPECT_GT(levels[i].diamondCost, 0) << id << " level " << levels[i].level;
            EXPECT_FALSE(levels[i].skill.empty()) << id;
            EXPECT_TRUE(configs.insert(levels[i].skill).second) << levels[i].skill << " named twice";
            // Comparing addresses shows that the lookup returns this very entry of the table, not
            // a copy or an equal one elsewhere.
            EXPECT_EQ(library.GetSkill(id, levels[i].level), &levels[i]);
        }
    }
    CheckOnceAnyExists(configs, "skill configuration");
}

TEST_F(ContentLintTest, AdvertScheduleEmotionsAndMaps) {
    auto ads = Load<AdsConfig>("AdsConfig");
    ASSERT_NE(ads, nullptr);
    EXPECT_GT(ads->AdsLevelInterval(), 0);
    EXPECT_GE(ads->LevelIntervalStart(), 0);
    for (int count : ads->LevelHasAds()) EXPECT_GT(count, 0);

    auto emotions = Load<EmotionConfig>("EmotionConfig");
    ASSERT_NE(emotions, nullptr);
    std::set<std::string> effects;
    // Three personalities times four cases make twelve pairs, and each needs at least one effect.
    // The bounds are plain numbers, so an enumerator added beyond them is not covered until they
    // are raised.
    for (int p = 0; p <= 2; ++p) {
        for (int c = 0; c <= 3; ++c) {
            // The effect is drawn at random, but whether there is one does not depend on the draw,
            // so no seed is needed.
            auto effect = emotions->GetEmotion(static_cast<Personality>(p), static_cast<EmotionCase>(c));
            EXPECT_TRUE(effect.has_value()) << "no emotion for personality " << p << ", case " << c;
        }
    }
    for (const auto& [who, data] : emotions->emotionOnPersonality)
        for (const auto& [which, list] : data.emotionCases) effects.insert(list.begin(), list.end());
    CheckOnceAnyExists(effects, "emotion effect");

    const MapListConfig& maps = tables->MapList();
    EXPECT_EQ(maps.primaryKeyName, "id");
    std::set<int> ids;
    for (const MapData& map : maps.records) {
        EXPECT_TRUE(ids.insert(map.id).second) << "map " << map.id << " listed twice";
        EXPECT_GT(map.breakTime, 0) << "map " << map.id;
        // Arenas get no grace period as the skin models do: a map row may be added once its arena
        // exists. An empty map table passes.
        EXPECT_TRUE(Exists(map.prefabName)) << "map " << map.id << " names no arena '" << map.prefabName << "'";
    }
}

}  // namespace
}  // namespace quorble
