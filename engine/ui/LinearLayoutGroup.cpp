/*
 * Handles rows and columns with one algorithm by working in along and across coordinates,
 * converted at the edges by the three helpers. ApplyLayout measures every child before placing the
 * first, since the starting point depends on the total length.
 */
#include "engine/ui/LinearLayoutGroup.h"

#include "engine/core/Node.h"

#include <algorithm>

namespace pq
{
namespace
{
// Along and across the line, whichever way it runs.
float Along(Vec2 v, bool vertical)
{
    return vertical ? v.y : v.x;
}

float Across(Vec2 v, bool vertical)
{
    return vertical ? v.x : v.y;
}

Vec2 FromLine(float along, float across, bool vertical)
{
    return vertical ? Vec2{across, along} : Vec2{along, across};
}
}

void LinearLayoutGroup::ApplyLayout()
{
    const std::vector<Node*> children = LayoutChildren();
    if (children.empty())
    {
        return;
    }
    const Rect area = ContentArea();
    const Vec2 areaSize{area.w, area.h};
    const Vec2 align = AlignmentFactors(childAlignment);
    const bool controlAlong = vertical ? controlChildHeight : controlChildWidth;
    const bool controlAcross = vertical ? controlChildWidth : controlChildHeight;
    // The early return for no children matters here: the size is unsigned, and 0 - 1 would wrap to
    // a huge count.
    const float gaps = spacing * static_cast<float>(children.size() - 1);
    // An area 320 long with 3 children and gaps of 10 gives (320 - 20) / 3 = 100 each. Gaps longer
    // than the area give 0 rather than a negative size.
    const float shared = std::max(0.0f, (Along(areaSize, vertical) - gaps) / static_cast<float>(children.size()));

    std::vector<Vec2> sizes;
    float total = gaps;
    for (Node* child : children)
    {
        const Rect own = child->LocalRect();
        const float along = controlAlong ? shared : Along({own.w, own.h}, vertical);
        const float across = controlAcross ? Across(areaSize, vertical) : Across({own.w, own.h}, vertical);
        sizes.push_back(FromLine(along, across, vertical));
        total += along;
    }
    // With 300 available, a total of 200 and a factor of 0.5, the run starts 50 into the area. A
    // run longer than the area starts before it for a non-zero factor.
    float cursor = Along({area.x, area.y}, vertical) + (Along(areaSize, vertical) - total) * Along(align, vertical);
    for (size_t i = 0; i < children.size(); ++i)
    {
        const Vec2 size = sizes[i];
        const float across = Across({area.x, area.y}, vertical) + (Across(areaSize, vertical) - Across(size, vertical)) * Across(align, vertical);
        RectLayout::PlaceInParent(*children[i], FromLine(cursor, across, vertical), size);
        cursor += Along(size, vertical) + spacing;
    }
}

Vec2 LinearLayoutGroup::PreferredSize() const
{
    const std::vector<Node*> children = LayoutChildren();
    float along = children.empty() ? 0 : spacing * static_cast<float>(children.size() - 1);
    float across = 0;
    for (Node* child : children)
    {
        // Reads the child's present rectangle even along a controlled direction, so the result
        // follows the sizes the children have now, not the share they would be given.
        const Rect own = child->LocalRect();
        along += Along({own.w, own.h}, vertical);
        across = std::max(across, Across({own.w, own.h}, vertical));
    }
    const Vec2 size = FromLine(along, across, vertical);
    return {size.x + padding.left + padding.right, size.y + padding.top + padding.bottom};
}
}
