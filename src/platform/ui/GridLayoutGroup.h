// GridLayoutGroup: children in cells of CellSize, row by row from the top left.
//
//   Constraint Flexible          as many columns as fit the inner width (at least one)
//              FixedColumnCount  ConstraintCount columns
//              FixedRowCount     ConstraintCount rows (columns as needed)
#pragma once

#include "platform/ui/LayoutGroup.h"

namespace qb {

class GridLayoutGroup final : public LayoutGroup {
    QB_COMPONENT(GridLayoutGroup)
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 CellSize() const { return cellSize_; }
    void SetCellSize(Vector2 size) { cellSize_ = glm::max(size, Vector2(0)); }
    Vector2 Spacing() const { return spacing_; }
    void SetSpacing(Vector2 spacing) { spacing_ = spacing; }
    Constraint GetConstraint() const { return constraint_; }
    int ConstraintCount() const { return constraintCount_; }
    void SetConstraint(Constraint constraint, int count = 1) {
        constraint_ = constraint;
        constraintCount_ = count > 0 ? count : 1;
    }
    // Columns and rows for a number of children.
    struct Shape {
        int columns = 1;
        int rows = 0;
    };
    Shape ShapeFor(int childCount) const;

    void ApplyLayout() override;

private:
    Vector2 cellSize_{100, 100};
    Vector2 spacing_{0};
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 1;
};

}  // namespace qb
