// The rank bar on the shipped rank table: gains and losses inside a rank, across one or several ranks, at the
// top rank, how long each takes, and the rank-change dialog it opens; damaged rank tables never stall the bar.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "PopupTestWorld.h"
#include "ui/RankHUD.h"
#include "ui/RankUpDialog.h"

namespace quorble::test {
namespace {

struct BarCase {
    const char* name;
    int loadExp;    // LoadUI
    int toExp;      // then IncreaseExp (higher) or DescreaseExp (lower)
    float seconds;  // how long the bar moves
    std::string label;
    float barMax;
    float barValue;
    std::optional<std::pair<eRank, eRank>> dialog;  // the rank change shown, old and new
};
void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }

// Shipped ranks: Bronze I 0, Bronze II 100, Bronze III 250, Silver I 450, Silver II 700 ... Diamond II 4000,
// Diamond III 5000 (its bar as long as Diamond II's: 1000).
const BarCase kBarCases[] = {
    {"GainInsideARank", 20, 50, 0.9f, "50/100", 100, 50, std::nullopt},
    {"LossInsideARank", 60, 30, 0.9f, "30/100", 100, 30, std::nullopt},
    // 80 -> 100 fills the bar (0.6 s), then Bronze II's bar of 150 fills from 0 to 30 (0.6 s).
    {"GainAcrossARank", 80, 130, 1.2f, "30/150", 150, 30, std::pair{eRank::Bronze, eRank::Bronze1}},
    // One step whatever the ranks crossed: the dialog shows the first and the final rank.
    {"GainAcrossSeveralRanks", 80, 500, 1.2f, "50/250", 250, 50, std::pair{eRank::Bronze, eRank::Silver}},
    // 30 of 150 empties (0.6 s), then Bronze I's bar starts full and drops to 90 (0.3 s).
    {"LossAcrossARank", 130, 90, 0.9f, "90/100", 100, 90, std::pair{eRank::Bronze1, eRank::Bronze}},
    // Past the top rank's bar: the bar stays full, the label counts on (300 of a 1000 bar: 0.9 s).
    {"GainAtTheTopRank", 6200, 6500, 0.9f, "1500/1000", 1000, 1000, std::nullopt},
};

class RankHUDBarTest : public PopupTest, public ::testing::WithParamInterface<BarCase> {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        LoadTables();
        hud = &RankHUD::Create(CanvasManager::UIRectTrans()->transform());
    }
    float BarValue() const { return hud->expProgress->Value(); }
    const RankData& Rank(eRank rank) const { return *DataTableManager::I()->RankConfig().GetRankByType(rank); }
    RankHUD* hud = nullptr;
};

TEST_P(RankHUDBarTest, MovesTheBarForItsDistanceAndOpensTheRankChange) {
    const BarCase& c = GetParam();
    hud->LoadUI(c.loadExp);
    if (c.toExp > c.loadExp)
        hud->IncreaseExp(c.loadExp, c.toExp);
    else
        hud->DescreaseExp(c.loadExp, c.toExp);
    auto done = [&] { return hud->Label() == c.label && BarValue() == c.barValue; };

    // The eases snap to whole numbers, so a bar easing out may read its end a little early.
    world.StepSeconds(c.seconds - 0.3f);
    EXPECT_FALSE(done()) << "finished early; label " << hud->Label();
    world.StepSeconds(0.35f);
    EXPECT_TRUE(done()) << "label " << hud->Label() << ", bar " << BarValue();
    EXPECT_EQ(hud->expProgress->MaxValue(), c.barMax);
    world.StepSeconds(0.5f);
    EXPECT_EQ(hud->Label(), c.label) << "nothing moves afterwards";

    auto* dialog = dynamic_cast<RankUpDialog*>(CanvasManager::IsSpecificUIShown("RankUpDialog"));
    if (!c.dialog) {
        EXPECT_EQ(dialog, nullptr);
        EXPECT_EQ(hud->rankText->GetText(), DataTableManager::I()->RankConfig().GetRankByPoint(c.loadExp)->rankName);
        return;
    }
    ASSERT_NE(dialog, nullptr) << "the rank change opens its dialog";
    const RankData& oldRank = Rank(c.dialog->first);
    const RankData& newRank = Rank(c.dialog->second);
    EXPECT_EQ(dialog->lastRankText->GetText(), oldRank.rankName);
    EXPECT_EQ(dialog->newRankText->GetText(), newRank.rankName);
    EXPECT_EQ(dialog->rankUp, c.toExp > c.loadExp);
    EXPECT_EQ(hud->rankText->GetText(), newRank.rankName) << "the bar shows the new rank";
    EXPECT_EQ(hud->iconImage->Sprite().name, newRank.iconName);
}

INSTANTIATE_TEST_SUITE_P(Ranks, RankHUDBarTest, ::testing::ValuesIn(kBarCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupTest, RankBarLoadsTheRankOfATotalAtOnce) {
    LoadTables();
    RankHUD& hud = RankHUD::Create(CanvasManager::UIRectTrans()->transform());
    hud.LoadUI(470);
    EXPECT_EQ(hud.rankText->GetText(), "Silver I");
    EXPECT_EQ(hud.Label(), "20/250");
    EXPECT_EQ(hud.expProgress->Value(), 20);
    ASSERT_TRUE(hud.previousRankData && hud.nextRankData);
    EXPECT_EQ(hud.previousRankData->rank, eRank::Bronze2);
    EXPECT_EQ(hud.nextRankData->rank, eRank::Silver1);

    hud.LoadUI(5000);
    EXPECT_FALSE(hud.nextRankData) << "the top rank has no next";
    EXPECT_EQ(hud.Label(), "0/1000");
    hud.IncreaseExp(5000, 5100);
    world.StepSeconds(0.1f);
    hud.gameObject().SetActive(false);
    const std::string frozen(hud.Label());
    world.StepSeconds(1.0f);
    EXPECT_EQ(hud.Label(), frozen) << "disabling the bar stops its animation";
}

struct BadTableCase {
    const char* name;
    const char* records;  // the rank table's rows
    int loadExp;
    int toExp;
    std::string label;
    bool rankChange;
};
void PrintTo(const BadTableCase& c, std::ostream* os) { *os << c.name; }

// Rows with the fields that matter; names and icons are filled in.
std::string Row(int rank, int point) {
    const std::string r = std::to_string(rank);
    return R"({"rank": )" + r + R"(, "rankName": "R)" + r + R"(", "iconName": "rank_bronze_1", "point": )" +
           std::to_string(point) + "}";
}

const BadTableCase kBadTables[] = {
    // One row: no neighbours, a bar of no length.
    {"SingleRow", "0:0", 50, 80, "80/0", false},
    // Rank 2 has no row above it and the one below starts at the same point: a bar of no length.
    {"ZeroLengthBar", "0:0,1:100,2:100", 120, 150, "50/0", false},
    {"ZeroLengthBarDown", "0:0,1:100,2:100", 150, 120, "20/0", false},
    // Rank 1 is missing: rank 0 has no next row, rank 2 no previous one.
    {"MissingNeighbour", "0:0,2:100", 150, 180, "80/0", false},
    // Rank 0's bar has no length; the change to rank 1 still completes.
    {"ChangeFromAZeroBar", "0:0,1:0,2:50", -5, 20, "20/50", true},
};

class RankHUDBadTableTest : public PopupTest, public ::testing::WithParamInterface<BadTableCase> {};

TEST_P(RankHUDBadTableTest, NeverDividesByZeroNorStalls) {
    world.ExpectError("Data table 'MapListConfig' is missing; its lookups answer nothing");
    world.ExpectError("Data table 'SkinConfig' is missing; its lookups answer nothing");
    world.ExpectError("Data table 'SkillLibraryConfig' is missing; its lookups answer nothing");
    world.ExpectError("Data table 'UpgradeCharacterConfig' is missing; its lookups answer nothing");
    world.ExpectError("Data table 'MatchNPCConfig' is missing; its lookups answer nothing");
    world.ExpectError("Data table 'DailyLoginConfig' is missing; its lookups answer nothing");
    world.ExpectError("RankConfig: rank 1 has no row; the rank bar skips it");
    world.ExpectError("RankConfig: rank 1 starts at 0, not above rank 0 at 0; its bar has no length");
    world.ExpectError("RankConfig: rank 2 starts at 100, not above rank 1 at 100; its bar has no length");
    const BadTableCase& c = GetParam();
    qb::test::TempFolder content;
    std::string rows;
    for (std::string_view rest = c.records; !rest.empty();) {
        std::string_view item = rest.substr(0, rest.find(','));
        rest = item.size() < rest.size() ? rest.substr(item.size() + 1) : std::string_view();
        const auto colon = item.find(':');
        if (!rows.empty()) rows += ",";
        rows += Row(std::stoi(std::string(item.substr(0, colon))), std::stoi(std::string(item.substr(colon + 1))));
    }
    WriteFile(content.Path() / "tables/RankConfig.json", R"({"primaryKeyName": "rank", "records": [)" + rows + "]}");
    WriteFile(
        content.Path() / "catalogue.json",
        R"({"remote": "", "entries": [{"key": "RankConfig", "kind": "json", "file": "tables/RankConfig.json"}]})");
    LoadTables(content.Path());
    RankHUD& hud = RankHUD::Create(CanvasManager::UIRectTrans()->transform());

    hud.LoadUI(c.loadExp);
    if (c.toExp > c.loadExp)
        hud.IncreaseExp(c.loadExp, c.toExp);
    else
        hud.DescreaseExp(c.loadExp, c.toExp);
    world.StepSeconds(2.0f);
    EXPECT_EQ(hud.Label(), c.label);
    EXPECT_EQ(CanvasManager::IsSpecificUIShown("RankUpDialog") != nullptr, c.rankChange);
    EXPECT_FALSE(hud.addTween.IsValid());
    if (std::string_view(c.name) == "MissingNeighbour") {
        EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "the rank table has no row for rank 1"));
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, RankHUDBadTableTest, ::testing::ValuesIn(kBadTables),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorble::test
