// NotifyDialog: the message box (eUIID NotifyDialog): a text, a close button and an optional confirm button.
//
//   Push(id, UIParameters{std::string("No reward ads available! Please try again later.")});
//   Push(id, UIParameters{std::string(text), true, std::function<void()>(openShop)});
//
// Init: parameter 0 is the text (std::string or const char*), parameter 1 (when there) whether the confirm
// button shows, parameter 2 (when there and a std::function<void()>) the confirm action; a text or flag of
// another type is an invalid cast (std::bad_any_cast, the dialog stays closed). `decided` is cleared, then a
// frame. Show plays the animator state "Show" to its end, then a frame. Hide plays "Hide" to its end, pops,
// then waits a frame.
// `decided` is the single-press guard: the first press of close or confirm sets it and later presses do
// nothing, so confirm then close runs the action once and closes the dialog once. Confirm runs the action
// before the exit animation. Main thread only.
#pragma once

#include <functional>
#include <string_view>

#include "platform/anim/Animator.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "ui/BaseUIComp.h"

namespace quorble {

class NotifyDialog final : public BaseUIComp {
    QB_COMPONENT(NotifyDialog)
public:
    static constexpr std::string_view ShowState = "Show";
    static constexpr std::string_view HideState = "Hide";
    // The texts the openers pass.
    static constexpr const char* NotEnoughCoinsText =
        "You don't have enough coins. Do you want to go to the shop to get more?";
    static constexpr const char* NotEnoughDiamondsText =
        "You don't have enough diamonds. Do you want to go to the shop to get more?";
    static constexpr const char* NoRewardAdsText = "No reward ads available! Please try again later.";

    NotifyDialog();

    // Template data.
    qb::Ref<qb::Animator> animator;
    qb::Ref<qb::Text> notifyText;
    qb::Ref<qb::GameObject> buttonConfirm;

    qb::Task<void> Init(const UIParameters* parameters) override;
    qb::Task<void> Show() override;
    qb::Task<void> Hide() override;

    // The buttons (bound in the template); each starts the close without waiting.
    void OnClickButtonClose();
    void OnClickButtonConfirm();

    bool Decided() const { return decided; }

private:
    static qb::Task<void> Close(qb::Ref<NotifyDialog> self);

    bool decided = false;
    std::function<void()> confirmCallback;
};

}  // namespace quorble
