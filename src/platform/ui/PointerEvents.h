// The pointer events the UI sends to widgets, and the interfaces a component implements to receive them.
//
// A touch or mouse press goes to the topmost raycast target under it (UISystem::Raycast); from there the
// event goes up the hierarchy to the first active, enabled component implementing the interface:
//   IPointerDownHandler / IPointerUpHandler    press and release (the release goes to the pressed handler)
//   IPointerClickHandler                       release over the same handler that was pressed, no drag
//   IBeginDragHandler / IDragHandler / IEndDragHandler   after the pointer moved DragThreshold pixels; a
//                                              drag taken by another handler than the pressed one cancels
//                                              the click (a button inside a scroll view does not fire)
// Positions are screen pixels, origin bottom left, y up.
#pragma once

#include <cstdint>

#include "platform/base/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace qb {

struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0};       // now
    Vector2 pressPosition{0};  // where the press began
    Vector2 delta{0};          // since the previous event of this pointer
    Ref<GameObject> pressed;   // the object of the pressed handler, if any
    bool dragging = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

// A component that arranges its children (layout groups, the pager): the layout pass calls ApplyLayout on the
// way down, after the element's own rectangle is known and before the children are visited, and
// AfterChildrenLayout once the children are done.
class ILayoutController {
public:
    virtual ~ILayoutController() { ++serial_; }
    virtual void ApplyLayout() {}
    virtual void AfterChildrenLayout() {}
    // Counts controllers made and gone, so the layout pass knows when to look for them again.
    static std::uint64_t Serial() { return serial_; }

protected:
    ILayoutController() { ++serial_; }

private:
    static inline std::uint64_t serial_ = 0;
};

}  // namespace qb
