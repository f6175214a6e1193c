// DailyLoginDialog: the days from the progress record, the claim rule, the grant and the badge.
#include "ui/DailyLoginDialog.h"

#include <algorithm>
#include <optional>
#include <string>

#include "data/DataTableManager.h"
#include "data/GameSave.h"
#include "flow/GameManager.h"
#include "flow/GameRules.h"
#include "platform/log/Log.h"
#include "platform/tasks/Tasks.h"
#include "platform/ui/RectTransform.h"
#include "ui/MainMenuUI.h"

namespace quorble {
namespace {

const DailyRewardData* RowOfDay(int day) { return DataTableManager::I()->DailyLoginConfig().GetRecord(day); }

}  // namespace

DailyLoginDialog::DailyLoginDialog() { isUnique = true; }

bool DailyLoginDialog::IsClaimable(int day, int loginCount, const std::vector<int>& claimed) {
    // With 3 logins and days 1 and 2 claimed, only day 3 passes. The count does not replace the
    // search: with days 1 and 3 claimed, day 3 equals the count plus one and only the search
    // refuses it.
    return day <= loginCount && std::find(claimed.begin(), claimed.end(), day) == claimed.end() &&
           day == static_cast<int>(claimed.size()) + 1;
}

qb::Task<void> DailyLoginDialog::Init(const UIParameters* /*parameters*/) {
    // The instance is reused, and without this reset the close button would stay dead after the
    // first time it was used.
    decided = false;
    InitDailyRewards();
    co_await qb::Tasks::NextFrame();
}

qb::Task<void> DailyLoginDialog::Show() { co_await qb::Tasks::NextFrame(); }

qb::Task<void> DailyLoginDialog::Hide() {
    Pop();
    co_await qb::Tasks::NextFrame();
}

void DailyLoginDialog::InitDailyRewards() {
    GameSave* save = GameSave::I();
    const int logins = save->DailyLoginCount();
    const std::vector<int>& claimed = save->ClaimedDailyRewards();
    const int claimedCount = static_cast<int>(claimed.size());
    qb::Ref<DailyLoginDialog> self = this;
    for (std::size_t i = 0; i < dailyNodes.size(); ++i) {
        DailyLoginNode* node = dailyNodes[i].Get();
        if (!node) continue;
        const int index = static_cast<int>(i);
        const DailyRewardData* row = RowOfDay(index + 1);
        if (!row) qb::Log::Error("DailyLoginDialog: no daily reward for day {0}; it cannot be claimed", index + 1);
        // A day without a row is drawn as coins with an empty value; a tap on it gets no further
        // than the row check in OnClickClaimReward.
        const DailyRewardData shown = row ? *row : DailyRewardData{index + 1, eRewardType::Coin, ""};
        const bool isClaimed = std::find(claimed.begin(), claimed.end(), index + 1) != claimed.end();
        // With 3 logins and one day claimed, node 1 (day 2) is current; with 1 login and one day
        // claimed, no node is.
        const bool isCurrent = index < logins && index == claimedCount;
        node->DoInitialize(index, shown, isClaimed, isCurrent, [self](DailyLoginNode& tapped) {
            if (DailyLoginDialog* dialog = self.Get()) dialog->OnClickClaimReward(tapped);
        });
    }
}

void DailyLoginDialog::OnClickClaimReward(DailyLoginNode& node) {
    GameSave* save = GameSave::I();
    const int day = node.Index() + 1;
    // Tested against the record at the time of the tap, not the state drawn by Init, so a second
    // tap on a recorded day does nothing.
    if (!IsClaimable(day, save->DailyLoginCount(), save->ClaimedDailyRewards())) return;
    const DailyRewardData* row = RowOfDay(day);
    if (!row) {
        qb::Log::Error("DailyLoginDialog: no daily reward for day {0}; nothing claimed", day);
        return;
    }
    // Copies: the grant opens screens and posts events before the day is recorded.
    const eRewardType type = row->rewardType;
    const std::string value = row->value;
    if (type == eRewardType::Coin) {
        // Parsed before the grant, so a bad value leaves the day unclaimed and unrecorded.
        std::optional<int> coins = GameRules::ParseDecimal(value);
        if (!coins) {
            qb::Log::Error("DailyLoginDialog: the coins of day {0}, '{1}', are not a whole number; nothing claimed",
                           day, value);
            return;
        }
        if (MainMenuUI* menu = MainMenuUI::I.Get())
            if (qb::RectTransform* rect = qb::RectTransform::Of(node.gameObject()))
                menu->PlayCoinFX(*coins, rect->ScreenCenter());
    }
    GameManager::I()->ClaimReward(type, value);
    save->ClaimDailyReward(day);
    node.PlayClaim();

    const bool lastNode = static_cast<std::size_t>(node.Index()) + 1 >= dailyNodes.size();
    // Read after the claim was recorded. With 7 nodes and 3 logins, claiming day 2 leaves the
    // badge on, and claiming day 3 turns it off because 4 > 3.
    const bool beyondLogins = day + 1 > save->DailyLoginCount();
    const bool countsOff = static_cast<int>(save->ClaimedDailyRewards().size()) != day;
    if (beyondLogins || lastNode || countsOff) {
        save->SetNotifiOff(MainMenuPart::DailyLoginNotify);
        return;
    }
    // Nodes count from 0 and days from 1, so the claimed day is the index of the next node; the
    // last-node return above keeps it in range.
    if (DailyLoginNode* next = dailyNodes[static_cast<std::size_t>(day)].Get()) next->ShowCurrent();
}

void DailyLoginDialog::OnClickButtonCLose() {
    if (decided) return;
    decided = true;
    Close(this).Forget();
}

// Static, with the handle held by value in the coroutine: the task is not awaited, and the dialog
// may be gone when it runs.
qb::Task<void> DailyLoginDialog::Close(qb::Ref<DailyLoginDialog> self) {
    if (DailyLoginDialog* dialog = self.Get()) co_await dialog->Hide();
}

}  // namespace quorble
