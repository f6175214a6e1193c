// RectTransform: anchors, pivot and size turned into the Transform's local position.
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/ui/UIInternal.h"

namespace qb {

RectTransform* RectTransform::Of(const GameObject& object) { return object.GetComponent<RectTransform>(); }

void RectTransform::Awake() {
    // Keep the object where it is: the anchored position takes up its current local place.
    Vector3 local = transform().LocalPosition();
    Vector2 ref = ParentMin() + ParentSize() * glm::mix(anchorMin_, anchorMax_, pivot_);
    anchoredPosition_ = Vector2(local.x, local.y) - ref;
    appliedLocal_ = {local.x, local.y};
    applied_ = true;
}

RectTransform* RectTransform::ParentRect() const {
    Transform* parent = transform().Parent();
    return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::ParentSize() const {
    RectTransform* parent = ParentRect();
    return parent ? parent->Size() : Vector2(0);
}

Vector2 RectTransform::ParentMin() const {
    RectTransform* parent = ParentRect();
    return parent ? parent->Rect().min : Vector2(0);
}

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
    SyncFromTransform();
    Vector2 local = ParentMin() + ParentSize() * glm::mix(anchorMin_, anchorMax_, pivot_) + anchoredPosition_;
    Vector3 current = transform().LocalPosition();
    if (current.x != local.x || current.y != local.y) transform().SetLocalPosition({local.x, local.y, current.z});
    appliedLocal_ = local;
    applied_ = true;
}

void RectTransform::Apply() {
    ApplySelf();
    if (ui_detail::InLayoutPass()) return;  // the pass walks the children next
    for (Transform* child : transform().Children())
        if (RectTransform* rect = child->gameObject().GetComponent<RectTransform>()) rect->Apply();
}

void RectTransform::SetAnchorMin(Vector2 v) {
    SyncFromTransform();
    InvalidateRects();
    anchorMin_ = v;
    Apply();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    SyncFromTransform();
    InvalidateRects();
    anchorMax_ = v;
    Apply();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    SyncFromTransform();
    InvalidateRects();
    anchorMin_ = min;
    anchorMax_ = max;
    Apply();
}

void RectTransform::SetPivot(Vector2 v) {
    SyncFromTransform();
    InvalidateRects();
    pivot_ = v;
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
    SyncFromTransform();
    anchoredPosition_ = v;
    ApplySelf();
}

void RectTransform::SetSize(Vector2 size) { SetSizeDelta(size - ParentSize() * (anchorMax_ - anchorMin_)); }

void RectTransform::SetFullScreen() {
    transform().SetLocalRotation(math::Identity());
    transform().SetLocalScale(Vector3(1));
    Vector3 local = transform().LocalPosition();
    transform().SetLocalPosition({local.x, local.y, 0});
    InvalidateRects();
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
    if (std::abs(scale.x) < 1e-6f || std::abs(scale.y) < 1e-6f) return std::nullopt;
    Vector3 local = transform().InverseTransformPoint({screenPoint.x, screenPoint.y, transform().Position().z});
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return std::nullopt;
    return Vector2(local.x, local.y);
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    auto local = ScreenPointToLocal(screenPoint);
    return local && Rect().Contains(*local);
}

void RectTransform::SetParent(RectTransform* parent, bool worldPositionStays) {
    SyncFromTransform();
    InvalidateRects();
    transform().SetParent(parent ? &parent->transform() : nullptr, worldPositionStays);
    if (worldPositionStays) {
        Vector3 local = transform().LocalPosition();
        Vector2 ref = ParentMin() + ParentSize() * glm::mix(anchorMin_, anchorMax_, pivot_);
        anchoredPosition_ = Vector2(local.x, local.y) - ref;
        appliedLocal_ = {local.x, local.y};
    }
    Apply();
}

}  // namespace qb
