// UIFlyText: the floating message's sequence.
#include "ui/UIFlyText.h"

#include "platform/scene/GameObject.h"
#include "platform/tween/Tweens.h"

namespace quorble {

// Keeps the message hidden until Show activates it, then drives it through the one tween sequence
// held in _sequence. Show kills a running sequence before building the next, and OnDisable kills
// it too, so two sequences never move the same rect. The tween callbacks hold qb::Ref handles and
// test them on each call.
void UIFlyText::Awake() {
    if (qb::RectTransform* rect = _rectTransform.Get()) rect->gameObject().SetActive(false);
}

void UIFlyText::OnDisable() {
    if (_sequence.IsValid()) _sequence.Kill();
}

void UIFlyText::Show(const std::string& text) {
    if (_sequence.IsValid()) _sequence.Kill();
    qb::RectTransform* rect = _rectTransform.Get();
    qb::CanvasGroup* group = _canvasGroup.Get();
    if (!rect || !group) return;  // an incomplete template shows nothing
    rect->gameObject().SetActive(true);
    group->SetAlpha(0);
    if (qb::Text* label = _text.Get()) label->SetText(text);
    if (qb::RectTransform* start = _initialPosition.Get()) rect->transform().SetPosition(start->transform().Position());
    // Without a target the goal is the height the message already has, so it stays in place while
    // the fades keep their timing.
    float targetY = rect->transform().Position().y;
    if (qb::RectTransform* target = _targetPosition.Get()) targetY = target->transform().Position().y;

    qb::Ref<qb::RectTransform> moved = rect;
    qb::Ref<qb::CanvasGroup> faded = group;
    auto getY = [moved] { return moved ? moved->transform().Position().y : 0.0f; };
    auto setY = [moved](float y) {
        if (!moved) return;
        qb::Vector3 p = moved->transform().Position();
        moved->transform().SetPosition({p.x, y, p.z});
    };
    auto getAlpha = [faded] { return faded ? faded->Alpha() : 0.0f; };
    auto setAlpha = [faded](float a) {
        if (faded) faded->SetAlpha(a);
    };
    _sequence = qb::Tweens::MakeSequence();
    // With the default durations the fade-in ends at 0.25, the move at 0.5, the wait at 1.5 and
    // the fade-out at 1.75.
    _sequence.Append(qb::Tweens::To(getY, setY, targetY, _moveDuration).SetEase(qb::Ease::InOutQuad).SetTarget(*rect))
        .Join(qb::Tweens::To(getAlpha, setAlpha, 1.0f, _fadeDuration).SetTarget(*group))
        .AppendInterval(_delayFadeDuration)
        .Append(qb::Tweens::To(getAlpha, setAlpha, 0.0f, _fadeDuration).SetTarget(*group));
    _sequence.SetTarget(*this).OnComplete([moved] {
        if (moved) moved->gameObject().SetActive(false);
    });
}

}  // namespace quorble
