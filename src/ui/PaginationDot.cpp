// PaginationDot: the dot's look follows its toggle.
#include "ui/PaginationDot.h"

namespace quorble {

void PaginationDot::Awake() { rectTransform = qb::RectTransform::Of(gameObject()); }

void PaginationDot::Start() {
    qb::Toggle* toggle = _toggle.Get();
    if (!toggle) return;
    qb::Ref<PaginationDot> self = this;
    listener_ = toggle->onValueChanged.AddListener([self](bool on) {
        if (PaginationDot* dot = self.Get()) dot->OnValueChanged(on);
    });
    OnValueChanged(toggle->IsOn());
}

void PaginationDot::OnDestroy() {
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
