#pragma once

#include "engine/core/Node.h"

#include <optional>
#include <vector>

namespace pq
{
class Device;

// What the walk knows on reaching a node: the product of the opacities from the root down, and
// the clip rectangle (canvas space) of the masks above and on the node, if any.
struct WalkState
{
    float opacity = 1;
    std::optional<Rect> clip;
};

// The draw order of a device's scene, shared by drawing and pointer ray casts so that what is
// seen on top is what takes the pointer: root trees by canvas sort order then sibling order,
// then depth first in sibling order over active nodes. A subtree under an empty clip is skipped.
class SceneWalk
{
public:
    static std::vector<Node*> OrderedRoots(const Device& device);

    template <class Visitor>
    static void Walk(const Device& device, Visitor&& visit)
    {
        for (Node* root : OrderedRoots(device))
        {
            WalkNode(*root, WalkState{}, visit);
        }
    }

private:
    // False when the node's subtree is invisible (inactive, or clipped to nothing).
    static bool Enter(const Node& node, WalkState& state);
    // The node carries ClipCulling.
    static bool CullsChildren(const Node& node);
    static bool OutsideClip(const Node& node, const WalkState& state);

    template <class Visitor>
    static void WalkNode(Node& node, WalkState state, Visitor& visit)
    {
        if (!Enter(node, state))
        {
            return;
        }
        visit(node, state);
        const bool cull = state.clip && CullsChildren(node);
        for (size_t i = 0; i < node.ChildCount(); ++i)
        {
            Node& child = *node.GetChild(i);
            if (cull && OutsideClip(child, state))
            {
                continue;
            }
            WalkNode(child, state, visit);
        }
    }
};

std::optional<Rect> IntersectRects(const Rect& a, const Rect& b);
}
