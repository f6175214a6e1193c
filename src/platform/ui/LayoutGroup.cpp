// Layout groups: rows, columns and grids.
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/ui/GridLayoutGroup.h"

namespace qb {

// Layout reads and may resize the group's own rectangle, so one is added when the object has none.
void LayoutGroup::Awake() {
    if (!RectTransform::Of(gameObject())) gameObject().AddComponent<RectTransform>();
}

std::vector<RectTransform*> LayoutGroup::LaidOutChildren() const {
    std::vector<RectTransform*> out;
    CollectLaidOutChildren(out);
    return out;
}

// Clears `out` first, so a reused buffer carries nothing over from the last pass. Hierarchy order
// is kept and becomes the placing order; inactive children, those about to be destroyed and those
// without a RectTransform take up no cell or spacing.
void LayoutGroup::CollectLaidOutChildren(std::vector<RectTransform*>& out) const {
    out.clear();
    for (Transform* child : transform().Children()) {
        GameObject& go = child->gameObject();
        if (!go.ActiveSelf() || go.IsDestroyRequested()) continue;
        if (RectTransform* rect = RectTransform::Of(go)) out.push_back(rect);
    }
}

// Takes x and y from the parent's top left with y downward, and turns them into a pivot position
// with y upward. A 100 x 40 child with pivot (0.5, 0.5) at x 10, y 20 gets the anchored position
// (60, -40).
void LayoutGroup::Place(RectTransform& child, float x, float y, Vector2 size) {
    const Vector2 corner{0, 1};
    Vector2 pivot = child.Pivot();
    Vector2 at{x + pivot.x * size.x, -(y + (1 - pivot.y) * size.y)};
    // Already there (the usual case): the pass applies the child when it visits it next.
    if (child.AnchorMin() == corner && child.AnchorMax() == corner && child.SizeDelta() == size &&
        child.AnchoredPosition() == at)
        return;
    child.SetAnchors(corner, corner);
    child.SetSizeDelta(size);
    child.SetAnchoredPosition(at);
}

void LinearLayoutGroup::ApplyLayout() {
    std::vector<RectTransform*>& children = laidOut_;
    CollectLaidOutChildren(children);
    RectTransform& own = Own();
    const UIPadding& pad = Padding();
    // Index of the stacking axis in a Vector2 (0 is x, 1 is y), so rows and columns share the code
    // below.
    int main = vertical_ ? 1 : 0;
    int cross = 1 - main;
    Vector2 inner = own.Size() - Vector2(pad.left + pad.right, pad.top + pad.bottom);
    bool controlMain = vertical_ ? ChildControlHeight() : ChildControlWidth();
    bool expandMain = vertical_ ? ChildForceExpandHeight() : ChildForceExpandWidth();
    bool controlCross = vertical_ ? ChildControlWidth() : ChildControlHeight();
    bool expandCross = vertical_ ? ChildForceExpandWidth() : ChildForceExpandHeight();
    std::size_t n = children.size();

    std::vector<Vector2>& sizes = sizes_;
    sizes.clear();
    // Equal share after the gaps: 320 inside with spacing 10 and three children gives (320 - 20) /
    // 3 = 100. The n > 0 test avoids both a division by zero and the unsigned wrap of n - 1.
    float share =
        n > 0 ? std::max(0.0f, (inner[main] - spacing_ * static_cast<float>(n - 1)) / static_cast<float>(n)) : 0;
    float total = 0;
    for (RectTransform* child : children) {
        Vector2 size = child->Size();
        // A child is resized only when control and expand are both on; otherwise it keeps its
        // current size.
        if (controlMain && expandMain) size[main] = share;
        if (controlCross && expandCross) size[cross] = std::max(0.0f, inner[cross]);
        sizes.push_back(size);
        total += size[main];
    }
    if (n > 1) total += spacing_ * static_cast<float>(n - 1);

    if (FitContent()) {
        Vector2 size = own.Size();
        size[main] = total + (vertical_ ? pad.top + pad.bottom : pad.left + pad.right);
        own.SetSize(size);
        // The content now fills the inner length exactly, so the cursor below starts at 0.
        inner[main] = total;
    }

    Vector2 align = AlignmentFractions(ChildAlignment());
    // Fractions from the top left: x to the right, y downward.
    Vector2 fromTopLeft{align.x, 1 - align.y};
    // Negative when the children overflow: centred content then sticks out equally at both ends.
    float cursor = (inner[main] - total) * fromTopLeft[main];
    for (std::size_t i = 0; i < n; ++i) {
        Vector2 size = sizes[i];
        float crossPos = (inner[cross] - size[cross]) * fromTopLeft[cross];
        Vector2 at;
        at[main] = cursor;
        at[cross] = crossPos;
        Place(*children[i], pad.left + at.x, pad.top + at.y, size);
        cursor += size[main] + spacing_;
    }
}

GridLayoutGroup::Shape GridLayoutGroup::ShapeFor(int childCount) const {
    Shape shape;
    if (constraint_ == Constraint::FixedColumnCount) {
        shape.columns = constraintCount_;
    } else if (constraint_ == Constraint::FixedRowCount) {
        // Division rounded up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns.
        shape.columns = std::max(1, (childCount + constraintCount_ - 1) / constraintCount_);
    } else {
        const UIPadding& pad = Padding();
        float inner = Own().Size().x - pad.left - pad.right;
        float stride = cellSize_.x + spacing_.x;
        // The last column needs no gap after it, hence the added spacing: 320 inside, cells of 100
        // and spacing 10 give 330 / 110 = 3. The small term keeps a rounding error from losing a
        // column that just fits.
        shape.columns =
            stride > 0 ? std::max(1, static_cast<int>(std::floor((inner + spacing_.x) / stride + 1e-4f))) : 1;
    }
    shape.rows = childCount > 0 ? (childCount + shape.columns - 1) / shape.columns : 0;
    return shape;
}

void GridLayoutGroup::ApplyLayout() {
    std::vector<RectTransform*>& children = laidOut_;
    CollectLaidOutChildren(children);
    int n = static_cast<int>(children.size());
    Shape shape = ShapeFor(n);
    const UIPadding& pad = Padding();
    // With fewer children than columns, only the occupied columns count, so a short single row is
    // still aligned as a block.
    int usedColumns = std::min(shape.columns, std::max(n, 1));
    Vector2 block{usedColumns * cellSize_.x + std::max(0, usedColumns - 1) * spacing_.x,
                  shape.rows * cellSize_.y + std::max(0, shape.rows - 1) * spacing_.y};
    RectTransform& own = Own();
    // Only the height changes, so the column count worked out from the width still holds.
    if (FitContent()) own.SetSize({own.Size().x, block.y + pad.top + pad.bottom});
    Vector2 inner = own.Size() - Vector2(pad.left + pad.right, pad.top + pad.bottom);
    Vector2 align = AlignmentFractions(ChildAlignment());
    Vector2 start{(inner.x - block.x) * align.x, (inner.y - block.y) * (1 - align.y)};
    for (int i = 0; i < n; ++i) {
        int column = i % shape.columns;
        int row = i / shape.columns;
        float x = pad.left + start.x + column * (cellSize_.x + spacing_.x);
        float y = pad.top + start.y + row * (cellSize_.y + spacing_.y);
        Place(*children[static_cast<std::size_t>(i)], x, y, cellSize_);
    }
}

}  // namespace qb
