// LayoutGroup: the base of the layout groups that place their children (Horizontal-, Vertical-,
// GridLayoutGroup), applied in the UI's layout pass.
//
// Laid out are the active children with a RectTransform that are not being destroyed, in child order. A laid
// out child is anchored at the group's top left and gets its position (and, for controlled sizes, its size);
// whatever it had is overwritten. Padding keeps a margin inside the group; ChildAlignment places the block
// of children when it does not fill the group. FitContent resizes the group along its main axis to hold its
// children (a scroll view's content).
#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UITypes.h"

namespace qb {

class LayoutGroup : public Component, public ILayoutController {
public:
    const UIPadding& Padding() const { return padding_; }
    void SetPadding(const UIPadding& padding) { padding_ = padding; }
    UIAlignment ChildAlignment() const { return alignment_; }
    void SetChildAlignment(UIAlignment alignment) { alignment_ = alignment; }
    bool FitContent() const { return fitContent_; }
    void SetFitContent(bool fit) { fitContent_ = fit; }

    // The children that are laid out, in order.
    std::vector<RectTransform*> LaidOutChildren() const;

protected:
    void Awake() override;
    // LaidOutChildren into `out` (cleared first), so the layout pass can reuse one buffer.
    void CollectLaidOutChildren(std::vector<RectTransform*>& out) const;
    // Places a child's rectangle with its top-left corner at (x, y) from the group's top left (y downward).
    static void Place(RectTransform& child, float x, float y, Vector2 size);
    RectTransform& Own() const { return *RectTransform::Of(gameObject()); }

    // Buffers the layout pass reuses, so a pass allocates nothing once they have grown.
    std::vector<RectTransform*> laidOut_;
    std::vector<Vector2> sizes_;

private:
    UIPadding padding_;
    UIAlignment alignment_ = UIAlignment::UpperLeft;
    bool fitContent_ = false;
};

// Children in a row (horizontal) or a column (vertical).
//   Spacing                   between neighbours
//   ChildControlSize          the group sets the children's sizes: along the main axis with
//   ChildForceExpand          an equal share of the room each; across, the full inner height (width)
class LinearLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return spacing_; }
    void SetSpacing(float spacing) { spacing_ = spacing; }
    bool ChildControlWidth() const { return controlWidth_; }
    bool ChildControlHeight() const { return controlHeight_; }
    void SetChildControlSize(bool width, bool height) {
        controlWidth_ = width;
        controlHeight_ = height;
    }
    bool ChildForceExpandWidth() const { return expandWidth_; }
    bool ChildForceExpandHeight() const { return expandHeight_; }
    void SetChildForceExpand(bool width, bool height) {
        expandWidth_ = width;
        expandHeight_ = height;
    }

    void ApplyLayout() override;

protected:
    explicit LinearLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    bool vertical_;
    float spacing_ = 0;
    bool controlWidth_ = false;
    bool controlHeight_ = false;
    bool expandWidth_ = false;
    bool expandHeight_ = false;
};

}  // namespace qb
