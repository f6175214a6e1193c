// DailyLoginNode: one day of the daily-login dialog (DailyLoginDialog): its reward, and whether it is locked,
// the day that can be claimed now (current), or claimed.
//
//   node.DoInitialize(index, row, isClaimed, isCurrent, onClick);   the day is index + 1
//   node.PlayClaim();                                               the claim clip; not awaited by the dialog
//   node.ShowCurrent();                                             marks it current unless it is claimed
//
// LoadUI (from DoInitialize): the background takes the grey look (qb::Image's grayscale, the game's grey
// material) exactly when claimed; the current-day frame and effect are shown exactly when not claimed and
// current; the tick exactly when claimed; the day text reads "Day {0}" with the day and shows only when not
// claimed; a coin reward shows the coin part with the row's value as its text, a skin reward the skin part
// (its picture is template data); another type changes neither. It also puts the animator back on its default
// state, so a claim clip played before never outlives the recomputed look.
// PlayClaim: IsClaimed is set at once, the animator plays "Claim" (layer 0, from its start) and, once it has
// played, the background turns grey and the current-day effect goes. OnClick (the node's button) calls the
// callback with the node. Main thread only.
#pragma once

#include <functional>
#include <string_view>

#include "data/DailyRewardData.h"
#include "platform/anim/Animator.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace quorble {

class DailyLoginNode final : public qb::Component {
    QB_COMPONENT(DailyLoginNode)
public:
    static constexpr std::string_view ClaimState = "Claim";
    static constexpr std::string_view DayFormat = "Day {0}";

    // Template data.
    qb::Ref<qb::Animator> animator;
    qb::Ref<qb::Image> background;
    qb::Ref<qb::GameObject> currentDayFrame;
    qb::Ref<qb::GameObject> currentDayEffect;
    qb::Ref<qb::GameObject> checkIcon;
    qb::Ref<qb::Text> dayText;
    qb::Ref<qb::GameObject> coinObject;
    qb::Ref<qb::Text> coinText;
    qb::Ref<qb::GameObject> skinObject;
    qb::Ref<qb::Image> skinImage;

    // 0-based position among the dialog's nodes; the day is Index() + 1.
    int Index() const { return index_; }
    bool IsClaimed() const { return isClaimed_; }

    std::function<void(DailyLoginNode&)> onClick;

    void DoInitialize(int index, const DailyRewardData& config, bool isClaimed, bool isCurrent,
                      std::function<void(DailyLoginNode&)> onClickCallback);
    void PlayClaim();
    void ShowCurrent();
    void OnClick();

private:
    void LoadUI(const DailyRewardData& config, bool isCurrent);
    static qb::Task<void> ClaimFlow(qb::Ref<DailyLoginNode> self);

    int index_ = 0;
    bool isClaimed_ = false;
};

}  // namespace quorble
