// The seven tables loaded by key through the asset front: order, and missing, unreadable or empty tables.
#include "data/DataTableManager.h"

#include <gtest/gtest.h>

#include "DataTestWorld.h"

namespace quorble {
namespace {

// Nothing is loaded in the set-up, so a test can look at the tables before loading and choose its
// own content folder.
class DataTableManagerTest : public test::DataTest {
protected:
    // A content folder with the given tables (key -> file text), each in the catalogue.
    void WriteContent(const std::vector<std::pair<std::string, std::string>>& tables) {
        std::string entries;
        // The key serves twice, as the catalogue key and as the file name: "SkinConfig" points to
        // tables/SkinConfig.json. It goes into the JSON text unescaped, so keys must be plain
        // names.
        auto add = [&](const std::string& key) {
            if (!entries.empty()) entries += ",";
            entries += R"({"key": ")" + key + R"(", "kind": "json", "file": "tables/)" + key + R"(.json"})";
        };
        for (const auto& [key, text] : tables) {
            add(key);
            test::WriteFile(content.Path() / "tables" / (key + ".json"), text);
        }
        test::WriteFile(content.Path() / "catalogue.json", R"({"remote": "", "entries": [)" + entries + "]}");
    }

    // One small valid table per key. The order matters, because the test of bad tables picks
    // entries by position.
    static std::vector<std::pair<std::string, std::string>> AllTables() {
        return {
            {"MapListConfig",
             R"({"primaryKeyName": "id", "records": [{"id": 4, "prefabName": "Arena", "breakTime": 3}]})"},
            {"SkinConfig", R"({"primaryKeyName": "id", "records": [{"id": 1, "name": "Pinky"}], "MustHaveSkinID": 1})"},
            {"RankConfig",
             R"({"primaryKeyName": "rank", "records": [{"rank": 0, "point": 0}, {"rank": 1, "point": 50}]})"},
            {"SkillLibraryConfig", R"({"library": [{"id": "Mine", "levels": [{"level": 1, "skill": "Mine1"}]}]})"},
            {"UpgradeCharacterConfig",
             R"({"primaryKeyName": "level", "records": [{"level": 1, "speed": 5, "mass": 1}]})"},
            {"MatchNPCConfig", R"({"config": [{"characterConfigKey": "Npc", "participations": []}]})"},
            {"DailyLoginConfig",
             R"({"primaryKeyName": "day", "records": [{"day": 1, "rewardType": 0, "value": "9"}]})"},
        };
    }

    qb::test::TempFolder content;
};

TEST_F(DataTableManagerTest, TablesAreEmptyUntilLoadedThenAnswerLookups) {
    DataTableManager* tables = DataTableManager::I();
    // Before loading, the getters already return usable empty tables, so lookups answer null.
    EXPECT_EQ(tables->SkinConfig().GetRecord(1), nullptr);
    EXPECT_EQ(tables->RankConfig().GetRankByPoint(10), nullptr);
    EXPECT_FALSE(tables->HasTable("SkinConfig"));

    WriteContent(AllTables());
    LoadTables(content.Path());
    for (std::string_view key : DataTableManager::TableKeys) EXPECT_TRUE(tables->HasTable(key)) << key;
    EXPECT_EQ(tables->MapList().records[0].prefabName, "Arena");
    EXPECT_EQ(tables->SkinConfig().GetRecord(1)->name, "Pinky");
    // 60 points lie above the second row's 50, so the answer is rank 1.
    EXPECT_EQ(tables->RankConfig().GetRankByPoint(60)->rank, eRank::Bronze1);
    EXPECT_EQ(tables->SkillLibraryConfig().GetSkill("Mine", 1)->skill, "Mine1");
    EXPECT_FLOAT_EQ(tables->UpgradeCharacterConfig().GetCharacterData(1)->speed, 5);
    EXPECT_EQ(tables->MatchNPCConfig().config[0].characterConfigKey, "Npc");
    EXPECT_EQ(tables->DailyLoginConfig().GetRecord(1)->value, "9");
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 0);
}

// A table can be absent in three ways: not in the catalogue, unreadable, or catalogued without a
// file. All three are logged as missing. A table that parses but has no rows is logged as empty
// instead.
TEST_F(DataTableManagerTest, MissingUnreadableAndEmptyTablesAreLoggedByKeyAndTheOthersStillLoad) {
    world.ExpectError("Data table 'RankConfig' is missing; its lookups answer nothing");
    world.ExpectError("Data table 'SkillLibraryConfig' is missing; its lookups answer nothing");
    world.ExpectError("Data table 'MatchNPCConfig' is missing; its lookups answer nothing");
    world.ExpectError("Data table 'DailyLoginConfig' is empty; its lookups answer nothing");
    auto tables = AllTables();
    // Erasing index 2 moves the later tables down by one. SkillLibraryConfig goes from 3 to 2 and
    // DailyLoginConfig from 6 to 5, which is why the next two lines use those positions.
    tables.erase(tables.begin() + 2);                                  // RankConfig: not in the catalogue
    tables[2].second = R"({"library": [)";                             // SkillLibraryConfig: truncated
    tables[5].second = R"({"primaryKeyName": "day", "records": []})";  // DailyLoginConfig: empty
    WriteContent(tables);
    // The file is removed after the content is written, so that the catalogue still names it.
    std::filesystem::remove(content.Path() / "tables" / "MatchNPCConfig.json");  // catalogued, file missing
    LoadTables(content.Path());

    DataTableManager* manager = DataTableManager::I();
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Data table 'RankConfig' is missing"));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Data table 'SkillLibraryConfig' is missing"));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Data table 'MatchNPCConfig' is missing"));
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Error, "Data table 'DailyLoginConfig' is empty"));
    // The getters of failed tables stay usable and give empty answers, so callers need to handle a
    // null or an empty list, not a missing table object.
    EXPECT_EQ(manager->RankConfig().GetRankByType(eRank::Bronze), nullptr);
    EXPECT_EQ(manager->SkillLibraryConfig().GetSkill("Mine", 1), nullptr);
    EXPECT_TRUE(manager->MatchNPCConfig().config.empty());
    // This file was read without trouble, yet a table without rows does not count as present.
    EXPECT_FALSE(manager->HasTable("DailyLoginConfig"));
    // The tables after the bad ones loaded all the same.
    EXPECT_TRUE(manager->HasTable("UpgradeCharacterConfig"));
    // SkinConfig stands before the bad tables in the list, so together with the check above both
    // sides of the failures are covered.
    EXPECT_TRUE(manager->HasTable("SkinConfig"));
}

}  // namespace
}  // namespace quorble
