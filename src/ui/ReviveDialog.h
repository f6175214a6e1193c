// ReviveDialog: the revive offer (eUIID ReviveDialog), opened by the match flow at the player's first
// elimination of a match: a countdown in game time during which the player may watch a rewarded advert to come
// back, or decline. A countdown that runs out declines.
//
//   CanvasManager::Push(id, UIParameters{std::function<void(bool)>(receiver)});   [0] the answer receiver
//
// The receiver gets true (revive) or false (declined) at most once per opening; any other value at [0] is
// taken as no receiver. Decline (OnClickButtonClose, also the countdown's end): a screen left on top of it up
// to the popup layer (a notice of a failed advert) is hidden first, then this dialog, then the answer goes
// out. Revive (OnClickButtonRevive): both animations freeze and the advert runs (GameManager::ShowAdsReward,
// Normal, "Revive Ads"); rewarded, the answer goes out before the dialog closes; not rewarded (or the advert
// call failed), the countdown resumes from the time left. Both buttons start their flow without waiting.
// `decided` is the single-press guard: set by the first choice, it stops the timer and makes later presses do
// nothing until the next Init or a failed advert clears it.
// Init: guard cleared, receiver taken, animations at speed 1 and the countdown display from its start, timer =
// reviveTime. Show: the "Show" state starts (not awaited). Hide: pops the dialog, then waits a frame.
// Main thread only.
#pragma once

#include <functional>
#include <string_view>

#include "platform/anim/Animator.h"
#include "ui/BaseUIComp.h"

namespace quorble {

class ReviveDialog final : public BaseUIComp {
    QB_COMPONENT(ReviveDialog)
public:
    static constexpr std::string_view ShowState = "Show";
    static constexpr const char* AdsReason = "Revive Ads";

    ReviveDialog();

    // Template data.
    qb::Ref<qb::Animator> animator;           // its "Show" state is the entrance
    qb::Ref<qb::Animator> countdownAnimator;  // shows the countdown running; its default state is the display
    float reviveTime = 5.0f;                  // seconds of game time the offer stands

    qb::Task<void> Init(const UIParameters* parameters) override;
    qb::Task<void> Show() override;
    qb::Task<void> Hide() override;

    // The buttons (bound in the template).
    void OnClickButtonClose();
    void OnClickButtonRevive();

    bool Decided() const { return decided; }
    // Seconds of the countdown left.
    float Timer() const { return timer; }

protected:
    void Update() override;

private:
    static qb::Task<void> DeclineFlow(qb::Ref<ReviveDialog> self);
    static qb::Task<void> ReviveFlow(qb::Ref<ReviveDialog> self);
    void SetAnimationSpeed(float speed);

    bool decided = false;
    std::function<void(bool)> callback;
    float timer = 0;
};

}  // namespace quorble
