// MainMenuButton: badge, lock and the pop-in / shrink-away appearance of a main-menu button.
#include "ui/MainMenuButton.h"

#include "platform/base/Format.h"
#include "platform/tween/Tweens.h"

namespace quorble {

void MainMenuButton::Awake() { button_ = gameObject().GetComponent<qb::Button>(); }

void MainMenuButton::Show(bool isShow, bool useTween) {
    qb::GameObject& object = gameObject();
    qb::Transform& t = transform();
    if (!useTween) {
        // A shrink still under way would hide the button later, and one that ended left it at scale 0.
        qb::Tweens::Kill(t, false);
        if (isShow) t.SetLocalScale(qb::Vector3(1));
        object.SetActive(isShow);
        return;
    }
    // A running pop-in or shrink ends first, with its callbacks, so the state below is the settled one.
    qb::Tweens::Kill(t, true);
    bool shown = object.ActiveSelf();
    if (isShow && !shown) {
        object.SetActive(true);
        t.SetLocalScale(qb::Vector3(0));
        qb::Tweens::Scale(t, qb::Vector3(1), ShowDuration).SetEase(qb::Ease::OutBack);
    } else if (!isShow && shown) {
        qb::Ref<qb::GameObject> target = object;
        qb::Tweens::Scale(t, qb::Vector3(0), HideDuration).SetEase(qb::Ease::InBack).OnComplete([target] {
            if (qb::GameObject* go = target.Get()) {
                go->SetActive(false);
                go->transform().SetLocalScale(qb::Vector3(0));
            }
        });
    }
}

void MainMenuButton::AssignData(bool showNotifi, int lockLevel) {
    EnableNotify(showNotifi);
    bool locked = lockLevel > 0;
    if (qb::Button* button = button_.Get()) button->SetInteractable(!locked);
    if (locked)
        if (qb::Text* text = lockText.Get()) text->SetText(qb::Format("Level {0}", lockLevel + 1));
    if (qb::GameObject* lock = lockObject.Get()) lock->SetActive(locked);
}

void MainMenuButton::EnableNotify(bool showNotifi) {
    if (qb::GameObject* badge = notifyObject.Get()) badge->SetActive(showNotifi);
}

}  // namespace quorble
