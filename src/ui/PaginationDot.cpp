// PaginationDot: a dot's making, and its look following its toggle.
#include "ui/PaginationDot.h"

#include "platform/scene/Templates.h"

namespace quorble {

// Creates pagination dots and keeps each one's size and colour in step with its toggle. Add
// instantiates a dot under the holder, or under the fallback without one, and joins it to the
// group. Awake caches the rectangle that Start needs for the first look.
void PaginationDot::Add(const std::string& prefab, qb::RectTransform* holder, qb::Transform& fallback,
                        qb::ToggleGroup* group) {
    qb::GameObject* made = qb::Templates::Instantiate(prefab, holder ? &holder->transform() : &fallback);
    if (PaginationDot* dot = made ? made->GetComponent<PaginationDot>() : nullptr) dot->SetToggleGroup(group);
}

void PaginationDot::Awake() { rectTransform = qb::RectTransform::Of(gameObject()); }

void PaginationDot::Start() {
    qb::Toggle* toggle = _toggle.Get();
    if (!toggle) return;
    qb::Ref<PaginationDot> self = this;
    listener_ = toggle->onValueChanged.AddListener([self](bool on) {
        if (PaginationDot* dot = self.Get()) dot->OnValueChanged(on);
    });
    // The event reports only changes, so the current state is applied once by hand.
    OnValueChanged(toggle->IsOn());
}

void PaginationDot::OnDestroy() {
    // The toggle may already be gone here, hence the check.
    if (qb::Toggle* toggle = _toggle.Get()) toggle->onValueChanged.RemoveListener(listener_);
}

void PaginationDot::SetToggleGroup(qb::ToggleGroup* group) {
    if (qb::Toggle* toggle = _toggle.Get()) toggle->SetGroup(group);
}

void PaginationDot::OnValueChanged(bool isActive) {
    if (qb::RectTransform* rect = rectTransform.Get()) rect->SetSizeDelta(isActive ? _activeSize : _normalSize);
    if (qb::Image* dot = image.Get()) dot->SetColor(isActive ? _activeColor : _normalColor);
}

}  // namespace quorble
