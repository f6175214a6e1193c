// RectTransform: anchors, pivot and size turned into the Transform's local position.
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UIInternal.h"

namespace qb {

// Any cached ParentRect() may now name the wrong component (or miss a new one).
RectTransform::~RectTransform() {
    ++rectSetSerial_;
    ui_detail::RectRegistry::Remove(*this);
}

// By type name: the layout pass asks on every node, and a dynamic cast per component costs much more.
RectTransform* RectTransform::Of(const GameObject& object) {
    for (const auto& c : object.Components())
        if (c->TypeName() == kTypeName) return static_cast<RectTransform*>(c.get());
    return nullptr;
}

void RectTransform::Awake() {
    ++rectSetSerial_;
    ui_detail::RectRegistry::Add(*this);
    // Keep the object where it is: the anchored position takes up its current local place.
    Vector3 local = transform().LocalPosition();
    // The reference point lies between the two anchors at the pivot's fraction. With a parent from
    // x = -400 and 800 wide, anchors 0 to 1 and a pivot of 0.25, it is -400 + 800 × 0.25 = -200,
    // so a local x of 50 becomes an anchored x of 250.
    Vector2 ref = ParentMin() + ParentSize() * glm::mix(anchorMin_, anchorMax_, pivot_);
    anchoredPosition_ = Vector2(local.x, local.y) - ref;
    appliedLocal_ = {local.x, local.y};
    applied_ = true;
}

RectTransform* RectTransform::ParentRect() const {
    const Transform* parent = transform().Parent();
    // The set serial starts at 1 and the stored one at 0, so the first call always looks the
    // parent up, even for a root. A null result is cached like any other.
    if (parent != parentRectOf_ || parentRectSerial_ != rectSetSerial_) {
        parentRect_ = parent ? Of(parent->gameObject()) : nullptr;
        parentRectOf_ = parent;
        parentRectSerial_ = rectSetSerial_;
    }
    return parentRect_;
}

std::span<const RectTransform::Controller> RectTransform::LayoutControllers() const {
    const auto& components = gameObject().Components();
    bool same = components.size() == controllerScan_.size();
    // The size check comes first, so the index stays inside controllerScan_. A rescan refills
    // controllers_ and so invalidates spans handed out earlier.
    for (std::size_t i = 0; same && i < components.size(); ++i) same = components[i]->Id() == controllerScan_[i];
    if (!same) {
        controllerScan_.clear();
        controllers_.clear();
        for (const auto& c : components) {
            controllerScan_.push_back(c->Id());
            // The cast crosses from Component to an unrelated interface, whose address may differ
            // within the same object. That is why both pointers are stored.
            if (auto* controller = dynamic_cast<ILayoutController*>(c.get()))
                controllers_.push_back({c.get(), controller});
        }
    }
    return controllers_;
}

UIRect RectTransform::ParentRectOrNone() const {
    RectTransform* parent = ParentRect();
    // For a root both size and minimum are zero, so its local position equals its anchored
    // position and its size equals SizeDelta.
    return parent ? parent->Rect() : UIRect{};
}

Vector2 RectTransform::ParentSize() const { return ParentRectOrNone().Size(); }

Vector2 RectTransform::ParentMin() const { return ParentRectOrNone().min; }

// Takes a direct move of the Transform into the anchored position: if x was written as 50 and now
// reads 57, an anchored x of 10 becomes 17. Before the first apply there is no written value to
// compare with, so nothing is taken over.
void RectTransform::SyncFromTransform() const {
    if (!applied_) return;
    Vector3 local = transform().LocalPosition();
    Vector2 now{local.x, local.y};
    if (now != appliedLocal_) {
        anchoredPosition_ += now - appliedLocal_;
        appliedLocal_ = now;
    }
}

Vector2 RectTransform::AnchoredPosition() const {
    SyncFromTransform();
    return anchoredPosition_;
}

// Recomputing asks the parent for its Rect(), and so on up to the root or a parent without a
// RectTransform. The parent check notices when this element is moved elsewhere; a change higher up
// is noticed only through a new generation. With a parent 800 wide, anchors 0 to 1, SizeDelta -20
// and pivot 0.5, the width is 780, from -390 to 390.
UIRect RectTransform::Rect() const {
    const Transform* parent = transform().Parent();
    if (cachedGeneration_ == rectGeneration_ && cachedParent_ == parent) return cachedRect_;
    Vector2 size = ParentSize() * (anchorMax_ - anchorMin_) + sizeDelta_;
    Vector2 min = -pivot_ * size;
    cachedRect_ = {min, min + size};
    cachedGeneration_ = rectGeneration_;
    cachedParent_ = parent;
    return cachedRect_;
}

void RectTransform::ApplySelf() {
    // Must run before the position is computed, or the write below would undo a move made directly
    // on the Transform.
    SyncFromTransform();
    UIRect parent = ParentRectOrNone();
    Vector2 local = parent.min + parent.Size() * glm::mix(anchorMin_, anchorMax_, pivot_) + anchoredPosition_;
    Vector3 current = transform().LocalPosition();
    if (current.x != local.x || current.y != local.y) transform().SetLocalPosition({local.x, local.y, current.z});
    // Recording the written value keeps the next sync from taking this write for an outside move.
    appliedLocal_ = local;
    applied_ = true;
}

void RectTransform::Apply() {
    ApplySelf();
    if (ui_detail::InLayoutPass()) return;  // the pass walks the children next
    for (Transform* child : transform().Children())
        if (RectTransform* rect = Of(child->gameObject())) rect->Apply();
}

void RectTransform::SetAnchorMin(Vector2 v) { SetAnchors(v, anchorMax_); }

void RectTransform::SetAnchorMax(Vector2 v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    SyncFromTransform();
    if (min != anchorMin_ || max != anchorMax_) {
        // The generation is shared by all elements, so this makes each cached rectangle in the UI
        // stale. Hence it runs only on a real change.
        InvalidateRects();
        anchorMin_ = min;
        anchorMax_ = max;
    }
    Apply();
}

void RectTransform::SetPivot(Vector2 v) {
    SyncFromTransform();
    if (v != pivot_) {
        InvalidateRects();
        pivot_ = v;
    }
    Apply();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    SyncFromTransform();
    if (v == sizeDelta_) return;
    InvalidateRects();
    sizeDelta_ = v;
    Apply();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    // Without this, the sync inside ApplySelf would add a pending Transform move to the new value.
    SyncFromTransform();
    anchoredPosition_ = v;
    // Descendants need no update: their local positions depend on this rectangle, which is
    // relative to the pivot and does not change with the position.
    ApplySelf();
}

// In an 800 wide parent with anchors 0 to 1, a width of 300 gives a SizeDelta of -500. The
// parent's size is read now, so with stretched anchors a later resize of the parent changes this
// size too.
void RectTransform::SetSize(Vector2 size) { SetSizeDelta(size - ParentSize() * (anchorMax_ - anchorMin_)); }

void RectTransform::SetFullScreen() {
    transform().SetLocalRotation(math::Identity());
    transform().SetLocalScale(Vector3(1));
    Vector3 local = transform().LocalPosition();
    // Only z is reset here; Apply derives x and y from the anchors and the pivot, which keeps its
    // value.
    transform().SetLocalPosition({local.x, local.y, 0});
    if (anchorMin_ != Vector2(0) || anchorMax_ != Vector2(1) || sizeDelta_ != Vector2(0)) InvalidateRects();
    anchorMin_ = Vector2(0);
    anchorMax_ = Vector2(1);
    sizeDelta_ = Vector2(0);
    SyncFromTransform();
    anchoredPosition_ = Vector2(0);
    Apply();
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
    UIRect r = Rect();
    const Transform& t = transform();
    return {t.TransformPoint({r.min.x, r.min.y, 0}), t.TransformPoint({r.min.x, r.max.y, 0}),
            t.TransformPoint({r.max.x, r.max.y, 0}), t.TransformPoint({r.max.x, r.min.y, 0})};
}

// The upright box around the corners, larger than a rotated element: a 100 × 100 square turned by
// 45 degrees gives about 141 × 141.
UIRect RectTransform::ScreenRect() const {
    auto corners = WorldCorners();
    Vector2 min{corners[0].x, corners[0].y};
    Vector2 max = min;
    for (const Vector3& c : corners) {
        min = glm::min(min, Vector2(c.x, c.y));
        max = glm::max(max, Vector2(c.x, c.y));
    }
    return {min, max};
}

std::optional<Vector2> RectTransform::ScreenPointToLocal(Vector2 screenPoint) const {
    Vector3 scale = transform().LossyScale();
    // A flat scale cannot be inverted, so there is no local point to give.
    if (std::abs(scale.x) < 1e-6f || std::abs(scale.y) < 1e-6f) return std::nullopt;
    Vector3 local = transform().InverseTransformPoint({screenPoint.x, screenPoint.y, transform().Position().z});
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return std::nullopt;
    return Vector2(local.x, local.y);
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    auto local = ScreenPointToLocal(screenPoint);
    // Tested in local units, so a rotated element is hit by its true shape and not by its
    // ScreenRect.
    return local && Rect().Contains(*local);
}

void RectTransform::SetParent(RectTransform* parent, bool worldPositionStays) {
    // Must come before the reparenting, which may rewrite the local position; a later sync would
    // count that rewrite as a move.
    SyncFromTransform();
    InvalidateRects();
    transform().SetParent(parent ? &parent->transform() : nullptr, worldPositionStays);
    if (worldPositionStays) {
        Vector3 local = transform().LocalPosition();
        Vector2 ref = ParentMin() + ParentSize() * glm::mix(anchorMin_, anchorMax_, pivot_);
        anchoredPosition_ = Vector2(local.x, local.y) - ref;
        // The anchored position already accounts for the new local place, so the sync inside Apply
        // must find no difference, or it would add the change twice.
        appliedLocal_ = {local.x, local.y};
    }
    Apply();
}

}  // namespace qb
