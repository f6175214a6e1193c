// MainMenuButton: a main-menu button with a notification badge, a level lock and an animated appearance (the
// daily-login button is one).
//
//   button.AssignData(showNotifi, lockLevel)   badge shown exactly when showNotifi; lockLevel <= 0: interactable,
//                                              lock hidden; otherwise not interactable, lock shown, its text
//                                              "Level {0}" with lockLevel + 1
//   button.EnableNotify(showNotifi)            the badge alone
//   button.Show(isShow, useTween)              without useTween the object is (de)activated at once (a running
//                                              tween is dropped; a shown button is at scale 1); with it a
//                                              hidden button pops in (scale 0 -> 1, 0.4 s, out-back) and a shown
//                                              one shrinks away (1 -> 0, 0.3 s, in-back, then deactivated at scale
//                                              0); a running tween completes first; showing a shown button or
//                                              hiding a hidden one does nothing
// Missing badge, lock or lock-text objects are skipped. Button is the qb::Button on the same object, taken at
// creation. Main thread only.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace quorble {

class MainMenuButton final : public qb::Component {
    QB_COMPONENT(MainMenuButton)
public:
    static constexpr float ShowDuration = 0.4f;
    static constexpr float HideDuration = 0.3f;

    // Template-set references.
    qb::Ref<qb::GameObject> notifyObject;
    qb::Ref<qb::GameObject> lockObject;
    qb::Ref<qb::Text> lockText;

    qb::Button* Button() const { return button_.Get(); }

    void Show(bool isShow, bool useTween);
    void AssignData(bool showNotifi, int lockLevel);
    void EnableNotify(bool showNotifi);

protected:
    void Awake() override;

private:
    qb::Ref<qb::Button> button_;
};

}  // namespace quorble
