// RatingPopup: the store-rating prompt (eUIID RatingPopup) that RatingManager opens: a row of stars
// (UIItemStar), a rate button and a close button. Nobody passes it parameters.
//
//   qb::Ref<BaseUIComp> popup = co_await CanvasManager::Push(GameManager::I()->GetUIString(eUIID::RatingPopup));
//   popup->gameObject().GetComponent<IRatingPopup>()->RegisterEvents(rate, close);
//
// Init: both actions cleared (so a popup closed during its entrance never keeps an earlier opener's actions),
// OnClickStar(_defaultStar), then a frame. Show: plays the animator state "Show" (layer 0, from its start) to
// its end, then waits ShowWaitSeconds of game time; the opener's Push completes only then, so actions
// registered by the opener live from after the entrance until the next Hide, and a tap during the entrance
// closes the popup without any action.
// OnClickStar(index): the stars at list positions up to and including index light, the rest go dark; the
// choice is only shown. OnBtnRate / OnButtonClose: the rate / close action when set, then Hide (not awaited).
// Hide: pops, clears both actions, then a frame. The instance is reused. Main thread only.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/anim/Animator.h"
#include "ui/BaseUIComp.h"
#include "ui/IRatingPopup.h"

namespace quorble {

class UIItemStar;

class RatingPopup final : public BaseUIComp, public IRatingPopup {
    QB_COMPONENT(RatingPopup)
public:
    static constexpr std::string_view ShowState = "Show";
    static constexpr float ShowWaitSeconds = 1.2f;

    RatingPopup();

    // Template data.
    qb::Ref<qb::Animator> animator;
    std::vector<qb::Ref<UIItemStar>> stars;
    int _defaultStar = 0;  // the last star lit when the popup opens

    qb::Task<void> Init(const UIParameters* parameters) override;
    qb::Task<void> Show() override;
    qb::Task<void> Hide() override;

    void RegisterEvents(std::function<void()> onRate, std::function<void()> onClose) override;
    void UnregisterEvents();
    bool HasEvents() const { return static_cast<bool>(_onRate) || static_cast<bool>(_onClose); }

    void OnBtnRate();
    void OnButtonClose();
    void OnClickStar(int index);
    void OnClickStar(UIItemStar& item);

private:
    static qb::Task<void> Close(qb::Ref<RatingPopup> self);
    // Runs an action of the opener; one that throws is logged and the popup still closes.
    static void Run(const std::function<void()>& action, std::string_view what);

    std::function<void()> _onRate;
    std::function<void()> _onClose;
};

}  // namespace quorble
