#pragma once

#include "engine/ui/LayoutGroup.h"

namespace pq
{
// Children in cells of one size, `spacing` apart, row by row (or column by column) in sibling
// order from the top left. The number of columns is fixed, or follows from a fixed number of
// rows, or (flexible) is as many as fit the width. The child alignment places the whole grid.
class GridLayoutGroup : public LayoutGroup
{
public:
    enum class Constraint
    {
        Flexible,
        FixedColumnCount,
        FixedRowCount
    };
    enum class Axis
    {
        Horizontal,
        Vertical
    };

    Vec2 cellSize{100, 100};
    Vec2 spacing;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void ApplyLayout() override;
    Vec2 PreferredSize() const override;
    // Columns and rows for a number of children.
    std::pair<int, int> GridShape(int childCount) const;
};
}
