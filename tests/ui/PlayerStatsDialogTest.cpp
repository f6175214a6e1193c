// The statistics dialog opened from the main menu: the eleven rows of a fresh record and of a played one (with
// distances where the rounding shows), rebuilt at every opening.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "DialogTestWorld.h"
#include "ui/PlayerStatsDialog.h"
#include "ui/StatItem.h"

namespace quorble::test {
namespace {

// Opens the statistics dialog by tapping the main menu's button and compares its rows, as title
// and value pairs, with a full expected list. RowsOf reads the rows from the container's children,
// and Close taps the dialog's own button. The dialog object survives closing and is shown again,
// so the second test loads a new record between two openings to see that the rows are built
// afresh.
constexpr std::string_view Screen = "PlayerStatsDialog";
using Rows = std::vector<std::pair<std::string, std::string>>;

class PlayerStatsDialogTest : public DialogTest {
protected:
    PlayerStatsDialog* Open() { return OpenFromMenu<PlayerStatsDialog>(MainMenuUI::StatsButtonPath, Screen); }

    // The rows shown, in order (the ones being destroyed left out).
    static Rows RowsOf(const PlayerStatsDialog& dialog) {
        Rows rows;
        for (qb::Transform* child : dialog.statsContainer->transform().Children()) {
            // A row marked for destruction can still be a child until a later step. Right after a
            // reopening the old rows would otherwise be listed along with the new ones.
            if (child->gameObject().IsDestroyRequested()) continue;
            const StatItem* row = child->gameObject().GetComponent<StatItem>();
            if (!row) continue;
            rows.emplace_back(row->titleText->GetText(), row->statText->GetText());
        }
        return rows;
    }

    // An ASSERT that fails in here leaves only this method; the calling test carries on.
    void Close() {
        ASSERT_TRUE(ui.Click(PopupPath(Screen, "Panel/ButtonClose")));
        ui.Step(2);
        ASSERT_EQ(CanvasManager::IsSpecificUIShown(Screen), nullptr);
    }

    // The name is looked up in the rank table, so the expected rows do not depend on its wording.
    std::string RankName(eRank rank) const { return DataTableManager::I()->RankConfig().GetRankByType(rank)->rankName; }
};

TEST_F(PlayerStatsDialogTest, AFreshRecordIsUnrankedWithZeroes) {
    PlayerStatsDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    const Rows expected = {
        {"Rank", RankName(eRank::Bronze)},
        {"Number of plays", "0"},
        {"Highest Rank", "Unranked"},
        {"Number of wins", "0"},
        {"Total EXP", "0"},
        {"Total kills", "0"},
        {"Max kills in one game", "0"},
        {"Max size of a quorble", "0.00m"},
        {"Total distance you moved", "0.00m"},
        {"Max distance you launched an enemy", "0.00m"},
        {"Total distance you launched an enemy", "0.00m"},
    };
    // Comparing whole vectors checks the number and order of the rows as well as their texts.
    EXPECT_EQ(RowsOf(*dialog), expected);
    EXPECT_EQ(world.log.Count(qb::LogLevel::Error), 0);
}

TEST_F(PlayerStatsDialogTest, APlayedRecordShowsItsValuesAndEveryOpeningRebuildsTheRows) {
    // The first opening exists to leave rows behind that the second one must replace.
    PlayerStatsDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Close();
    // The record is replaced while the dialog is closed, so the new values can appear only through
    // the rebuild at the next opening.
    save->SetData(R"({"rank": 7, "exp": 2150, "playCount": 42, "winCount": 9, "highestRank": 1, "totalKill": 130,
                      "maxKillInOneGame": 8, "maxQuorbleSize": 2.5, "totalMoveDistance": 1234.567,
                      "maxBlowDistance": 12.345, "totalBlowDistance": 99.999})");
    ASSERT_EQ(Open(), dialog) << "the instance is reused";
    const Rows expected = {
        {"Rank", RankName(eRank::Gold1)},
        {"Number of plays", "42"},
        {"Highest Rank", "1"},
        {"Number of wins", "9"},
        {"Total EXP", "2150"},
        {"Total kills", "130"},
        {"Max kills in one game", "8"},
        {"Max size of a quorble", "2.50m"},
        {"Total distance you moved", "1234.57m"},
        {"Max distance you launched an enemy", "12.35m"},     // 12.345 as a float is 12.3450003
        {"Total distance you launched an enemy", "100.00m"},  // rounding carries into the whole metres
    };
    EXPECT_EQ(RowsOf(*dialog), expected);
    ui.Step(2);
    // Counts the raw children on purpose: RowsOf skips rows awaiting destruction and would hide
    // leftovers. The two steps before it let the destruction take place.
    EXPECT_EQ(dialog->statsContainer->transform().Children().size(), 11u) << "the first opening's rows are gone";
}

}  // namespace
}  // namespace quorble::test
