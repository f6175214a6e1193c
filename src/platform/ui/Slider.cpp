// Slider: clamping, visuals and pointer control.
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"

namespace qb {

// Keeps a value and mirrors it in the anchors of a fill and a handle. Pointer events go through
// SetFromPointer, which turns a screen point into a fraction of the track and then into a value.
// Changes of value meet in Set, which passes them through Clamp, stores them, redraws and then
// notifies. Clamp replaces a non-finite input with the minimum first, because a NaN would slip
// through std::clamp's comparisons.
float Slider::Clamp(float value) const {
    if (!std::isfinite(value)) value = minValue_;
    value = std::clamp(value, minValue_, maxValue_);
    if (wholeNumbers_) value = std::round(value);
    return value;
}

void Slider::Set(float value, bool notify) {
    float clamped = Clamp(value);
    if (clamped == value_) {
        // The picture can change while the value does not: value 5 moves from 0.5 to 0.25 of the
        // track when the range grows from 0..10 to 0..20.
        UpdateVisuals();
        return;
    }
    value_ = clamped;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero.
    if (maxValue_ - minValue_ <= 0) return 0;
    return (value_ - minValue_) / (maxValue_ - minValue_);
}

void Slider::SetRange(float minValue, float maxValue) {
    if (!std::isfinite(minValue) || !std::isfinite(maxValue)) return;
    // std::clamp needs its bounds in order.
    if (maxValue < minValue) std::swap(minValue, maxValue);
    minValue_ = minValue;
    maxValue_ = maxValue;
    // Fits the old value to the new range and notifies if that changes it: 8 becomes 5 in 0..5.
    SetValue(value_);
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    // Switching on rounds at once, so 3.6 becomes 4 and listeners hear it. Switching off does not
    // bring the fraction back.
    SetValue(value_);
}

void Slider::SetDirection(Direction direction) {
    direction_ = direction;
    UpdateVisuals();
}

void Slider::SetFillRect(Ref<RectTransform> rect) {
    fillRect_ = rect;
    UpdateVisuals();
}

void Slider::SetHandleRect(Ref<RectTransform> rect) {
    handleRect_ = rect;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float t = NormalizedValue();
    bool vertical = direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom;
    bool reversed = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    int axis = vertical ? 1 : 0;
    if (RectTransform* fill = fillRect_.Get()) {
        Vector2 min = fill->AnchorMin();
        Vector2 max = fill->AnchorMax();
        // At t = 0.3 the fill spans 0..0.3, or 0.7..1 when reversed, so it grows from the end
        // where the value starts. Across the track it fills the whole width.
        min[axis] = reversed ? 1 - t : 0;
        max[axis] = reversed ? 1 : t;
        min[1 - axis] = 0;
        max[1 - axis] = 1;
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = handleRect_.Get()) {
        Vector2 min = handle->AnchorMin();
        Vector2 max = handle->AnchorMax();
        // Both anchors meet at one point, so the handle moves without stretching; its anchors on
        // the other axis stay as they are.
        min[axis] = max[axis] = reversed ? 1 - t : t;
        handle->SetAnchors(min, max);
    }
}

void Slider::SetFromPointer(Vector2 screenPoint) {
    if (!IsUsable()) return;
    RectTransform* area = nullptr;
    // The parent serves as the track because the handle itself moves with the value.
    if (RectTransform* h = handleRect_.Get()) area = h->ParentRect();
    if (!area)
        if (RectTransform* f = fillRect_.Get()) area = f->ParentRect();
    if (!area) area = RectTransform::Of(gameObject());
    if (!area) return;
    auto local = area->ScreenPointToLocal(screenPoint);
    if (!local) return;
    UIRect r = area->Rect();
    bool vertical = direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom;
    bool reversed = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    int axis = vertical ? 1 : 0;
    float length = r.Size()[axis];
    if (length <= 0) return;
    // On a track from -100 with length 200, a point at 50 gives 0.75, or 0.25 when reversed.
    // Points beyond the ends stop at 0 or 1.
    float t = math::Clamp01(((*local)[axis] - r.min[axis]) / length);
    if (reversed) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& data) {
    // Runs first, so listeners called by the value change already see the slider as pressed.
    Selectable::OnPointerDown(data);
    SetFromPointer(data.position);
}

void Slider::OnBeginDrag(const PointerEventData& data) { SetFromPointer(data.position); }

// Uses the pointer's absolute position, so no error builds up over a long drag.
void Slider::OnDrag(const PointerEventData& data) { SetFromPointer(data.position); }

}  // namespace qb
