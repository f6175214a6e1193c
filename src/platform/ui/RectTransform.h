// RectTransform: the rectangle of a UI element, laid out inside its parent's rectangle.
//
// It complements the object's Transform: it computes the Transform's local x and y from its anchors, pivot,
// size and anchored position, so the world position of a UI element is its pivot in screen pixels (origin at
// the bottom left, y up) once it sits under a Canvas. The Transform keeps its rotation, scale and z; moving
// the Transform directly (a tween, SetPosition) moves the anchored position by the same amount.
//
//   anchors      AnchorMin / AnchorMax, fractions of the parent's rectangle (0,0 bottom left; 1,1 top right)
//   pivot        the point of this rectangle that sits at the anchored position, as fractions of its size
//   size         parent size × (AnchorMax − AnchorMin) + SizeDelta, in the parent's units (canvas units)
//   position     the pivot sits at the anchors' reference point plus AnchoredPosition
//
// Setters apply at once, to this element and its descendants; layout groups and the canvas scaler apply in
// the UI's layout pass (UISystem::UpdateLayout, run every frame before input and before drawing). A setter
// given the value already there changes nothing and drops no cached rectangle.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"

namespace qb {

class ILayoutController;
namespace ui_detail {
struct RectRegistry;
}

// An axis-aligned rectangle; min is the bottom-left corner.
struct UIRect {
    Vector2 min{0};
    Vector2 max{0};

    Vector2 Size() const { return max - min; }
    Vector2 Center() const { return (min + max) * 0.5f; }
    // Left and bottom edges inside, right and top edges outside, so neighbours never share a point.
    bool Contains(Vector2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
    bool Overlaps(const UIRect& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    // The common part (empty, with max <= min, when they do not overlap).
    UIRect Intersect(const UIRect& o) const { return {glm::max(min, o.min), glm::min(max, o.max)}; }
    bool IsEmpty() const { return max.x <= min.x || max.y <= min.y; }
};

class RectTransform final : public Component {
    QB_COMPONENT(RectTransform)
public:
    ~RectTransform() override;

    // The RectTransform of an object, or null.
    static RectTransform* Of(const GameObject& object);

    Vector2 AnchorMin() const { return anchorMin_; }
    Vector2 AnchorMax() const { return anchorMax_; }
    Vector2 Pivot() const { return pivot_; }
    Vector2 SizeDelta() const { return sizeDelta_; }
    Vector2 AnchoredPosition() const;
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    // Plain setters for tweens and animator clips (one float each).
    void SetAnchoredPositionX(float x) { SetAnchoredPosition({x, AnchoredPosition().y}); }
    void SetAnchoredPositionY(float y) { SetAnchoredPosition({AnchoredPosition().x, y}); }
    // Sets SizeDelta so that the rectangle gets this size, whatever the anchors.
    void SetSize(Vector2 size);
    // Anchors 0..1, zero offsets, zero local position and rotation, unit scale: fills the parent.
    void SetFullScreen();

    // The rectangle in local units, relative to the pivot (min = −pivot × size).
    UIRect Rect() const;
    Vector2 Size() const { return Rect().Size(); }
    // World corners: bottom left, top left, top right, bottom right (screen pixels under a canvas).
    std::array<Vector3, 4> WorldCorners() const;
    // The screen-space bounds of the world corners.
    UIRect ScreenRect() const;
    Vector2 ScreenCenter() const { return ScreenRect().Center(); }
    // The screen point in this rectangle's local units (relative to the pivot); none while the element is
    // scaled flat (a scale of 0 on x or y).
    std::optional<Vector2> ScreenPointToLocal(Vector2 screenPoint) const;
    bool ContainsScreenPoint(Vector2 screenPoint) const;

    // The parent's RectTransform, or null for a UI root (cached until the parent or any RectTransform's
    // existence changes).
    RectTransform* ParentRect() const;
    // Reparents under another rectangle (null: scene root); by default the anchored values are kept.
    void SetParent(RectTransform* parent, bool worldPositionStays = false);

    // Writes the local position from the current values, then does the same for the descendants.
    void Apply();
    // Only this element (the layout pass walks the children itself).
    void ApplySelf();
    // Forgets every cached rectangle (the layout pass starts with it, so a reparenting is picked up).
    static void InvalidateRects() { ++rectGeneration_; }

    // The layout controllers among this object's components, enabled or not, in component order: the layout
    // pass's list, looked up again only when the object's components changed. Valid until they change.
    struct Controller {
        Component* component;
        ILayoutController* controller;
    };
    std::span<const Controller> LayoutControllers() const;

protected:
    void Awake() override;

private:
    friend struct ui_detail::RectRegistry;
    void SyncFromTransform() const;
    // The parent's rectangle, or an empty one at the origin for a UI root.
    UIRect ParentRectOrNone() const;
    Vector2 ParentSize() const;
    Vector2 ParentMin() const;

    Vector2 anchorMin_{0.5f};
    Vector2 anchorMax_{0.5f};
    Vector2 pivot_{0.5f};
    Vector2 sizeDelta_{100.0f};
    mutable Vector2 anchoredPosition_{0};
    mutable Vector2 appliedLocal_{0};  // the local x, y written last; a difference means the Transform moved
    mutable bool applied_ = false;
    // Rect() is cached until any size-changing setter runs anywhere (sizes depend on the parents' sizes).
    static inline std::uint64_t rectGeneration_ = 1;
    mutable std::uint64_t cachedGeneration_ = 0;
    mutable const Transform* cachedParent_ = nullptr;
    mutable UIRect cachedRect_;
    // ParentRect() is cached for one parent until a RectTransform is made or goes anywhere.
    static inline std::uint64_t rectSetSerial_ = 1;
    mutable std::uint64_t parentRectSerial_ = 0;
    mutable const Transform* parentRectOf_ = nullptr;
    mutable RectTransform* parentRect_ = nullptr;
    // LayoutControllers(): the component ids it was found for (same ids in order: the same live components).
    mutable std::vector<ObjectId> controllerScan_;
    mutable std::vector<Controller> controllers_;
    std::size_t registrySlot_ = static_cast<std::size_t>(-1);  // in ui_detail::RectRegistry, while registered
};

}  // namespace qb
