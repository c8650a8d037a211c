/*
 * Lays children out in equal cells, with GridShape turning a child count into columns and rows for
 * both ApplyLayout and PreferredSize. In Flexible mode the shape depends on the node's current
 * rectangle, so the preferred size changes with it.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

namespace pq
{
std::pair<int, int> GridLayoutGroup::GridShape(int childCount) const
{
    const int n = std::max(0, childCount);
    const int count = std::max(1, constraintCount);
    int columns = 1;
    switch (constraint)
    {
    case Constraint::FixedColumnCount:
        columns = count;
        break;
    case Constraint::FixedRowCount:
        // Rounds up so that no child is left over: 7 children in 3 rows give (7 + 2) / 3 = 3
        // columns.
        columns = std::max(1, (n + count - 1) / count);
        break;
    case Constraint::Flexible:
    {
        const float width = ContentArea().w;
        const float step = cellSize.x + spacing.x;
        // The last cell has no gap after it, so one spacing is added to the width: 320 wide with
        // cells of 100 and gaps of 10 gives 330 / 110 = 3. The small addend keeps a quotient just
        // under a whole number from losing a column, and a step of zero or less falls back to one
        // column.
        columns = step > 0 ? std::max(1, static_cast<int>(std::floor((width + spacing.x) / step + 1e-4f))) : 1;
        break;
    }
    }
    int rows = std::max(1, (n + columns - 1) / columns);
    if (constraint == Constraint::FixedRowCount)
    {
        // The fixed count stands even if fewer rows fill: 2 children with a count of 3 give 1
        // column and 3 rows.
        rows = count;
    }
    else if (constraint == Constraint::Flexible && startAxis == Axis::Vertical)
    {
        // Filling column by column: as many rows as fit the height.
        const float step = cellSize.y + spacing.y;
        rows = step > 0 ? std::max(1, static_cast<int>(std::floor((ContentArea().h + spacing.y) / step + 1e-4f))) : 1;
        columns = std::max(1, (n + rows - 1) / rows);
    }
    return {columns, rows};
}

void GridLayoutGroup::ApplyLayout()
{
    const std::vector<Node*> children = LayoutChildren();
    if (children.empty())
    {
        return;
    }
    const auto [columns, rows] = GridShape(static_cast<int>(children.size()));
    // The cells actually used, so a part-filled single row aligns by its own width.
    const int n = static_cast<int>(children.size());
    const int usedColumns = startAxis == Axis::Horizontal ? std::min(columns, n) : columns;
    const int usedRows = startAxis == Axis::Vertical ? std::min(rows, n) : rows;
    const Rect area = ContentArea();
    const Vec2 block{usedColumns * cellSize.x + (usedColumns - 1) * spacing.x, usedRows * cellSize.y + (usedRows - 1) * spacing.y};
    const Vec2 align = AlignmentFactors(childAlignment);
    // The factors share out the free space; a block larger than the area makes that space
    // negative, so a non-zero factor starts the grid before the area's edge.
    const Vec2 origin{area.x + (area.w - block.x) * align.x, area.y + (area.h - block.y) * align.y};
    for (int i = 0; i < n; ++i)
    {
        // Child 5 lands in column 2, row 1 when filling rows of 3 columns, but in column 1, row 2
        // when filling columns of 3 rows.
        const int column = startAxis == Axis::Horizontal ? i % columns : i / rows;
        const int row = startAxis == Axis::Horizontal ? i / columns : i % rows;
        const Vec2 topLeft{origin.x + column * (cellSize.x + spacing.x), origin.y + row * (cellSize.y + spacing.y)};
        RectLayout::PlaceInParent(*children[static_cast<size_t>(i)], topLeft, cellSize);
    }
}

Vec2 GridLayoutGroup::PreferredSize() const
{
    const auto [columns, rows] = GridShape(static_cast<int>(LayoutChildren().size()));
    return {columns * cellSize.x + (columns - 1) * spacing.x + padding.left + padding.right,
        rows * cellSize.y + (rows - 1) * spacing.y + padding.top + padding.bottom};
}
}
