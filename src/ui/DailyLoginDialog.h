// DailyLoginDialog: the daily-login rewards (eUIID DailyLoginDialog), one DailyLoginNode per day, opened from
// the main menu without parameters; the player claims the days in order, one for each day logged in.
//
//   CanvasManager::Push(GameManager::I()->GetUIString(eUIID::DailyLoginDialog));
//
// With L = GameSave::DailyLoginCount and C = GameSave::ClaimedDailyRewards, day d (from 1) can be claimed
// exactly when d <= L, d is not in C and d = |C| + 1 (IsClaimable).
// Init: decided cleared; every node from the record: node i shows the reward row of day i + 1 (the daily-login
// table), claimed when C holds i + 1, current when i < L and i = |C|; then a frame. Show: a frame. Hide: pops,
// then a frame.
// A tap on a node (OnClickClaimReward) does nothing unless its day can be claimed. Otherwise: for coins the
// main menu's coin flight starts from the node (MainMenuUI::PlayCoinFX with the value read as an integer);
// GameManager::ClaimReward grants the reward (coins earned; a skin owned, equipped and shown in the new-skin
// notice); the day is recorded (GameSave::ClaimDailyReward) and the node plays its claim. Then the badge
// (MainMenuPart DailyLoginNotify) goes off when the next day is beyond L, the node is the last one, or C does
// not now hold exactly d days; otherwise the next node becomes current and the badge stays.
// A day whose row is missing from the table is logged and cannot be claimed. OnClickButtonCLose (the close
// button) is ignored while decided is set, else sets it and hides. Every opening recomputes the nodes; the
// instance is reused. Main thread only.
#pragma once

#include <vector>

#include "platform/scene/Object.h"
#include "ui/BaseUIComp.h"
#include "ui/DailyLoginNode.h"

namespace quorble {

class DailyLoginDialog final : public BaseUIComp {
    QB_COMPONENT(DailyLoginDialog)
public:
    DailyLoginDialog();

    // Template data: the days shown, in order.
    std::vector<qb::Ref<DailyLoginNode>> dailyNodes;

    qb::Task<void> Init(const UIParameters* parameters) override;
    qb::Task<void> Show() override;
    qb::Task<void> Hide() override;

    void OnClickButtonCLose();

    // Whether day `day` (from 1) can be claimed with `loginCount` login days and the days `claimed`.
    static bool IsClaimable(int day, int loginCount, const std::vector<int>& claimed);

    bool Decided() const { return decided; }

private:
    void InitDailyRewards();
    void OnClickClaimReward(DailyLoginNode& node);
    static qb::Task<void> Close(qb::Ref<DailyLoginDialog> self);

    bool decided = false;
};

}  // namespace quorble
