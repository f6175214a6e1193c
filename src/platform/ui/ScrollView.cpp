// ScrollView: dragging and bounds.
#include "platform/ui/ScrollView.h"

#include <cmath>

#include "platform/scene/GameObject.h"

namespace qb {

// Scrolls a content rectangle behind a viewport by changing the content's anchored position. Drags
// go through ScrollBy, which, like SetNormalizedPosition, moves the content first and then lets
// Clamp pull it back into bounds. Clamp also runs after the children's layout, and is where
// onValueChanged is raised. The calculations rest on Measure, which gives both rectangles in
// viewport units.
RectTransform* ScrollView::Viewport() const {
    if (RectTransform* v = viewport_.Get()) return v;
    return RectTransform::Of(gameObject());
}

// Boxes the content's four corners in the viewport's space. Empty when a rectangle is missing or a
// coordinate is not finite, so that no such number is written into the content's position.
std::optional<ScrollView::Bounds> ScrollView::Measure() const {
    RectTransform* view = Viewport();
    RectTransform* content = content_.Get();
    if (!view || !content) return std::nullopt;
    Bounds b;
    b.view = view->Rect();
    auto corners = content->WorldCorners();
    bool first = true;
    for (const Vector3& c : corners) {
        Vector3 local = view->transform().InverseTransformPoint(c);
        if (!std::isfinite(local.x) || !std::isfinite(local.y)) return std::nullopt;
        Vector2 p{local.x, local.y};
        // The first corner seeds both ends, so the box holds nothing but real corners.
        if (first) {
            b.content = {p, p};
            first = false;
        }
        b.content.min = glm::min(b.content.min, p);
        b.content.max = glm::max(b.content.max, p);
    }
    return b;
}

Vector2 ScrollView::NormalizedPosition() const {
    auto b = Measure();
    if (!b) return {0, 1};
    // The spare length is how far the content can travel. For a view of 0..200 and content 800
    // tall it is 600; content starting at -150 gives 150 / 600 = 0.25. An axis without spare keeps
    // 0 for x or 1 for y, matching the edges Clamp pins to.
    Vector2 spare = b->content.Size() - b->view.Size();
    Vector2 n{0, 1};
    if (spare.x > 0) n.x = (b->view.min.x - b->content.min.x) / spare.x;
    if (spare.y > 0) n.y = (b->view.min.y - b->content.min.y) / spare.y;
    return glm::clamp(n, Vector2(0), Vector2(1));
}

void ScrollView::SetNormalizedPosition(Vector2 position) {
    auto b = Measure();
    if (!b) return;
    position = glm::clamp(position, Vector2(0), Vector2(1));
    Vector2 spare = glm::max(b->content.Size() - b->view.Size(), Vector2(0));
    // The inverse of NormalizedPosition: 0.25 of 600 spare puts the content's lower end 150 below
    // the view's.
    Vector2 wantedMin = b->view.min - position * spare;
    Vector2 delta = wantedMin - b->content.min;
    if (!horizontal_) delta.x = 0;
    if (!vertical_) delta.y = 0;
    // Viewport units equal the content's parent units when the content sits directly in the viewport.
    content_->SetAnchoredPosition(content_->AnchoredPosition() + delta);
    Clamp(true);
}

void ScrollView::ScrollBy(Vector2 delta) {
    RectTransform* content = content_.Get();
    if (!content) return;
    if (!horizontal_) delta.x = 0;
    if (!vertical_) delta.y = 0;
    content->SetAnchoredPosition(content->AnchoredPosition() + delta);
    Clamp(true);
}

void ScrollView::Clamp(bool notify) {
    auto b = Measure();
    if (!b) return;
    Vector2 shift{0};
    for (int axis = 0; axis < 2; ++axis) {
        float viewMin = b->view.min[axis], viewMax = b->view.max[axis];
        float cMin = b->content.min[axis], cMax = b->content.max[axis];
        if (cMax - cMin <= viewMax - viewMin) {
            // Smaller than the view: pinned to the left (x) or top (y) edge.
            shift[axis] = axis == 0 ? viewMin - cMin : viewMax - cMax;
        } else if (cMin > viewMin) {
            shift[axis] = viewMin - cMin;
        } else if (cMax < viewMax) {
            shift[axis] = viewMax - cMax;
        }
    }
    if (shift != Vector2(0)) content_->SetAnchoredPosition(content_->AnchoredPosition() + shift);
    // Measured again, since the shift has changed the position. lastNormalized_ starts at -1,
    // outside 0..1, so the first notifying call reports a change.
    Vector2 n = NormalizedPosition();
    if (notify && n != lastNormalized_) onValueChanged.Invoke(n);
    lastNormalized_ = n;
}

void ScrollView::OnBeginDrag(const PointerEventData&) { dragging_ = true; }

void ScrollView::OnDrag(const PointerEventData& data) {
    RectTransform* view = Viewport();
    if (!view) return;
    Vector3 scale = view->transform().LossyScale();
    // A scale near zero would turn a small pointer move into a huge or infinite one.
    if (std::abs(scale.x) < 1e-6f || std::abs(scale.y) < 1e-6f) return;
    ScrollBy({data.delta.x / scale.x, data.delta.y / scale.y});
}

void ScrollView::OnEndDrag(const PointerEventData&) { dragging_ = false; }

}  // namespace qb
