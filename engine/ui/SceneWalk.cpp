/*
 * Supplies the decisions behind the scene walk: the order of the roots, whether a node is entered,
 * and which children are skipped. The walk passes its state by value, so what entering a node
 * changes reaches that node's subtree but not its siblings.
 */
#include "engine/ui/SceneWalk.h"

#include "engine/anim/Opacity.h"
#include "engine/core/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ClipCulling.h"
#include "engine/ui/RectMask.h"

#include <algorithm>

namespace pq
{
std::optional<Rect> IntersectRects(const Rect& a, const Rect& b)
{
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w);
    const float y1 = std::min(a.y + a.h, b.y + b.h);
    // Rectangles that merely share an edge do not intersect, so a returned rectangle has a
    // positive width and height.
    if (x1 <= x0 || y1 <= y0)
    {
        return std::nullopt;
    }
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

std::vector<Node*> SceneWalk::OrderedRoots(const Device& device)
{
    std::vector<Node*> roots = device.Roots();
    // A stable sort keeps roots of equal sort order in the device's own order.
    std::stable_sort(roots.begin(), roots.end(),
        [](const Node* a, const Node* b) { return Canvas::SortOrderOf(*a) < Canvas::SortOrderOf(*b); });
    return roots;
}

bool SceneWalk::Enter(const Node& node, WalkState& state)
{
    if (!node.ActiveSelf() || node.DestroyQueued())
    {
        return false;
    }
    if (const Opacity* opacity = node.GetComponent<Opacity>())
    {
        state.opacity *= std::clamp(opacity->alpha, 0.0f, 1.0f);
    }
    const RectMask* mask = node.GetComponent<RectMask>();
    if (mask != nullptr && mask->Enabled())
    {
        const Rect bounds = node.WorldRect();
        // Intersecting the bounds with themselves turns a mask of zero width or height into no
        // result, so the first mask on a path can also end the walk.
        const std::optional<Rect> clip = state.clip ? IntersectRects(*state.clip, bounds) : IntersectRects(bounds, bounds);
        if (!clip)
        {
            return false;
        }
        state.clip = clip;
    }
    return true;
}

bool SceneWalk::CullsChildren(const Node& node)
{
    const ClipCulling* culling = node.GetComponent<ClipCulling>();
    return culling != nullptr && culling->Enabled();
}

bool SceneWalk::OutsideClip(const Node& node, const WalkState& state)
{
    // Only the node's own rectangle is tested, so under ClipCulling descendants reaching out of a
    // skipped child are skipped with it.
    return state.clip && !IntersectRects(*state.clip, node.WorldRect());
}
}
