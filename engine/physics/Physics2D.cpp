/*
 * Finds the collider under a point by walking the node trees backwards from the last drawn node
 * and stopping at the first hit. Probe goes through the roots and ProbeTopmost through each
 * subtree.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/Device.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/SceneWalk.h"

namespace pq
{
namespace
{
// Walks a subtree in reverse draw order, so the first hit is the topmost one.
Collider2D* ProbeTopmost(const Node& node, Vec2 worldPoint, int layerMask)
{
    // Skips the whole subtree, children included.
    if (!node.ActiveSelf() || node.DestroyQueued())
    {
        return nullptr;
    }
    const auto& children = node.Children();
    // Children are drawn over their parent, so they are asked before its own colliders.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        if (Collider2D* hit = ProbeTopmost(**it, worldPoint, layerMask))
        {
            return hit;
        }
    }
    // The mask filters this node alone; children on other layers have already been tried above.
    if ((Physics2D::LayerBit(node.layer) & layerMask) == 0)
    {
        return nullptr;
    }
    const auto& components = node.Components();
    // On a single node, the component added last wins.
    for (auto it = components.rbegin(); it != components.rend(); ++it)
    {
        auto* collider = dynamic_cast<Collider2D*>(it->get());
        if (collider != nullptr && collider->IsActiveAndEnabled() && collider->OverlapPoint(worldPoint))
        {
            return collider;
        }
    }
    return nullptr;
}
}

Collider2D* Physics2D::Probe(Device& device, Vec2 worldPoint, int layerMask)
{
    // The same order as drawing: canvases by sort order, then sibling order.
    const std::vector<Node*> roots = SceneWalk::OrderedRoots(device);
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
    {
        if (Collider2D* hit = ProbeTopmost(**it, worldPoint, layerMask))
        {
            return hit;
        }
    }
    return nullptr;
}
}
