// UIFlyText: the floating message of the UI canvas ("No ads available! Please try again later").
//
// Show(text) puts the message at _initialPosition's world position, then in one sequence: moves its world
// height to _targetPosition's over _moveDuration (in-out quadratic) while it fades in over _fadeDuration,
// waits _delayFadeDuration, fades out over _fadeDuration and hides. A Show while one runs restarts it.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/tween/Sequence.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace quorble {

class UIFlyText final : public qb::Component {
    QB_COMPONENT(UIFlyText)
public:
    qb::Ref<qb::CanvasGroup> _canvasGroup;
    qb::Ref<qb::RectTransform> _rectTransform;
    qb::Ref<qb::Text> _text;
    float _moveDuration = 0.5f;
    float _fadeDuration = 0.25f;
    float _delayFadeDuration = 1.0f;
    qb::Ref<qb::RectTransform> _initialPosition;
    qb::Ref<qb::RectTransform> _targetPosition;

    void Show(const std::string& text);
    bool IsShowing() const { return _sequence.IsValid(); }

protected:
    void Awake() override;
    void OnDisable() override;

private:
    qb::Sequence _sequence;
};

}  // namespace quorble
