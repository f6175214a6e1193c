// Slider: a value between MinValue and MaxValue, shown by a fill rectangle and a handle, set by dragging.
//
//   slider.SetValue(v)              clamped to the range (and rounded with WholeNumbers); listeners run on a
//                                   change only; SetValueWithoutNotify skips them
//   NormalizedValue()               0..1 along the range
//   FillRect / HandleRect           the fill's anchors follow the value along Direction; so does the handle
// A press or drag on the slider sets the value from the pointer's place along its rectangle (the handle's
// parent when there is a handle, else the fill's parent, else the slider's own).
#pragma once

#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace qb {

class Slider final : public Selectable, public IDragHandler, public IBeginDragHandler {
    QB_COMPONENT(Slider)
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Event<float> onValueChanged{kUIEventRules};

    float Value() const { return value_; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float NormalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(minValue_ + (maxValue_ - minValue_) * t); }
    float MinValue() const { return minValue_; }
    float MaxValue() const { return maxValue_; }
    // A range whose ends come in the wrong order is swapped; the value is clamped to the new range.
    void SetRange(float minValue, float maxValue);
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool whole);
    Direction GetDirection() const { return direction_; }
    void SetDirection(Direction direction);
    Ref<RectTransform> FillRect() const { return fillRect_; }
    void SetFillRect(Ref<RectTransform> rect);
    Ref<RectTransform> HandleRect() const { return handleRect_; }
    void SetHandleRect(Ref<RectTransform> rect);

    void OnPointerDown(const PointerEventData& data) override;
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

private:
    void Set(float value, bool notify);
    float Clamp(float value) const;
    void UpdateVisuals();
    void SetFromPointer(Vector2 screenPoint);

    float minValue_ = 0;
    float maxValue_ = 1;
    float value_ = 0;
    bool wholeNumbers_ = false;
    Direction direction_ = Direction::LeftToRight;
    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
};

}  // namespace qb
