// ScrollView: a content rectangle dragged behind a viewport; put a RectMask on the viewport to clip it.
//
// Dragging moves the content along the allowed axes; the content is kept covering the viewport (a content
// smaller than the viewport stays at its left and top edges). NormalizedPosition is 0..1 per axis: x from
// the left end, y from the bottom end (1 = top). onValueChanged hears each change of it.
#pragma once

#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEvent.h"

namespace qb {

class ScrollView final : public Component,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public ILayoutController {
    QB_COMPONENT(ScrollView)
public:
    Event<Vector2> onValueChanged{kUIEventRules};

    Ref<RectTransform> Content() const { return content_; }
    void SetContent(Ref<RectTransform> content) { content_ = content; }
    // The viewport; its own rectangle when none is set.
    RectTransform* Viewport() const;
    void SetViewport(Ref<RectTransform> viewport) { viewport_ = viewport; }
    bool Horizontal() const { return horizontal_; }
    void SetHorizontal(bool on) { horizontal_ = on; }
    bool Vertical() const { return vertical_; }
    void SetVertical(bool on) { vertical_ = on; }
    bool IsDragging() const { return dragging_; }

    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    // Moves the content by a delta in canvas units, within its bounds.
    void ScrollBy(Vector2 delta);

    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;
    void AfterChildrenLayout() override { Clamp(true); }

private:
    struct Bounds {
        UIRect view;     // viewport rectangle in viewport units
        UIRect content;  // content rectangle in viewport units
    };
    std::optional<Bounds> Measure() const;
    void Clamp(bool notify);

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    bool dragging_ = false;
    Vector2 lastNormalized_{-1};
};

}  // namespace qb
