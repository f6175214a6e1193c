// ForceNotifyDialog: the forced notice: a scene object the application manager holds directly, outside the
// screen manager, so it works before the main menu exists (the login loop uses it). Its closed state is its
// object being inactive.
//
//   ForceNotifyDialog& notice = ForceNotifyDialog::Create(canvas);    built inactive from
//                                                                    "ui/ForceNotifyDialog.json"; the
//                                                                    application manager creates it once at start-up
//   if (!notice.gameObject().ActiveSelf()) co_await notice.Show("No internet connection");
//   co_await Tasks::WaitWhile([ref] { return ref && ref->gameObject().ActiveSelf(); });   until the player closes it
//
// Show(text): guard cleared, text set, object activated, animator state "Show" played; completes after
// AnimationSeconds of real time (not when the player closes it). Hide(): plays "Hide", waits AnimationSeconds of
// real time, deactivates the object. The close button (OnClickButtonCLose) is guarded by `decided`: only its
// first press after a Show hides the notice. Both waits are real time, and its animator is kept on real time
// too, so the notice works (and shows) at a time scale of 0. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "platform/anim/Animator.h"
#include "platform/scene/Component.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Text.h"

namespace qb {
class Transform;
}

namespace quorble {

class ForceNotifyDialog final : public qb::Component {
    QB_COMPONENT(ForceNotifyDialog)
public:
    static constexpr std::string_view ShowState = "Show";
    static constexpr std::string_view HideState = "Hide";
    // Seconds of real time each of Show and Hide waits, whatever the clips' lengths.
    static constexpr float AnimationSeconds = 0.417f;
    static constexpr std::string_view Layout = "ui/ForceNotifyDialog.json";

    // Builds the notice, inactive, from Layout: under `canvas` when given (as its last child, drawn over the
    // screens), else as a scene root with a canvas of its own above every screen. A missing layout gives a
    // bare, logged notice that still shows, waits and closes.
    static ForceNotifyDialog& Create(qb::Transform* canvas);

    // Template data.
    qb::Ref<qb::Animator> animator;
    qb::Ref<qb::Text> notifyText;

    qb::Task<void> Show(std::string text);
    qb::Task<void> Hide();
    // The close button (bound in the template); starts the Hide without waiting.
    void OnClickButtonCLose();

    bool Decided() const { return decided; }

protected:
    void Update() override;

private:
    // A wait of real time, unaffected by the time scale.
    static qb::Task<void> Wait(float seconds);

    bool decided = false;
};

}  // namespace quorble
