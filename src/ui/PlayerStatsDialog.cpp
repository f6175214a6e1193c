// PlayerStatsDialog: the eleven statistics rows from the progress record.
#include "ui/PlayerStatsDialog.h"

#include <limits>
#include <vector>

#include "data/DataTableManager.h"
#include "data/GameSave.h"
#include "platform/base/Format.h"
#include "platform/log/Log.h"
#include "platform/scene/Templates.h"
#include "platform/tasks/Tasks.h"
#include "ui/DistanceText.h"
#include "ui/StatItem.h"

namespace quorble {

// Fills a list of statistic rows from the save when the dialog is initialised, and guards the
// close button against a second press. Init empties the container and then calls RequestItem row
// by row, so the order of those calls is the order in which rows join the container. Show and Hide
// have no animation and wait one frame. The decided flag links opening and closing: Init clears
// it, the first close press sets it, and it stays set until the next Init.
PlayerStatsDialog::PlayerStatsDialog() { isUnique = true; }

qb::Task<void> PlayerStatsDialog::Init(const UIParameters* /*parameters*/) {
    decided = false;
    if (qb::RectTransform* container = statsContainer.Get()) {
        // Copied: the child list changes as rows go.
        std::vector<qb::Transform*> rows(container->transform().Children().begin(),
                                         container->transform().Children().end());
        for (qb::Transform* row : rows) qb::Destroy(row->gameObject());
    }
    // The save and the table manager are used without a null check, so both must exist before the
    // dialog is initialised. A missing rank row is tolerated: the "Rank" row is still made, with
    // an empty value.
    GameSave* save = GameSave::I();
    const RankData* rank = DataTableManager::I()->RankConfig().GetRankByType(save->Rank());
    const int highest = save->HighestRank();
    RequestItem("Rank", rank ? rank->rankName : std::string());
    RequestItem("Number of plays", qb::Format("{0}", save->PlayCount()));
    RequestItem("Highest Rank",
                highest == std::numeric_limits<int>::max() ? std::string(UnrankedText) : qb::Format("{0}", highest));
    RequestItem("Number of wins", qb::Format("{0}", save->WinCount()));
    RequestItem("Total EXP", qb::Format("{0}", save->Exp()));
    RequestItem("Total kills", qb::Format("{0}", save->TotalKill()));
    RequestItem("Max kills in one game", qb::Format("{0}", save->MaxKillInOneGame()));
    RequestItem("Max size of a quorble", DistanceText(save->MaxQuorbleSize()));
    RequestItem("Total distance you moved", DistanceText(save->TotalMoveDistance()));
    RequestItem("Max distance you launched an enemy", DistanceText(save->MaxBlowDistance()));
    RequestItem("Total distance you launched an enemy", DistanceText(save->TotalBlowDistance()));
    co_await qb::Tasks::NextFrame();
}

qb::Task<void> PlayerStatsDialog::Show() { co_await qb::Tasks::NextFrame(); }

qb::Task<void> PlayerStatsDialog::Hide() {
    Pop();
    co_await qb::Tasks::NextFrame();
}

// Looks for the StatItem before touching the container, so a template of the wrong kind never
// becomes a child of the list.
void PlayerStatsDialog::RequestItem(std::string_view title, const std::string& stat) {
    qb::GameObject* built = qb::Templates::Instantiate(statItemPrefab);
    StatItem* row = built ? built->GetComponent<StatItem>() : nullptr;
    if (!row) {
        qb::Log::Error("PlayerStatsDialog: the row template '{0}' gives no StatItem; '{1}' is not shown",
                       statItemPrefab, title);
        // An object that was built but carries no StatItem is destroyed here, as nothing else
        // would hold it.
        qb::Destroy(built);
        return;
    }
    if (qb::RectTransform* container = statsContainer.Get()) {
        if (qb::RectTransform* rect = built->GetComponent<qb::RectTransform>())
            rect->SetParent(container, false);
        else
            built->transform().SetParent(&container->transform(), false);
    }
    row->DoInitialize(title, stat);
}

void PlayerStatsDialog::OnClickButtonClose() {
    if (decided) return;
    decided = true;
    // The click handler cannot await, so the closing task is started and left to run by itself.
    Close(this).Forget();
}

// Static, with a handle in place of `this`: if the dialog is gone when the body runs, the handle
// is empty and nothing is hidden.
qb::Task<void> PlayerStatsDialog::Close(qb::Ref<PlayerStatsDialog> self) {
    if (PlayerStatsDialog* dialog = self.Get()) co_await dialog->Hide();
}

}  // namespace quorble
