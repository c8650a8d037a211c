/*
 * Tests a canvas point against the enabled masks from a node up through its ancestors, stopping at
 * the first that excludes it.
 */
#include "engine/ui/RectMask.h"

#include "engine/core/Node.h"

namespace pq
{
bool RectMask::ClipsAway(const Node& node, Vec2 canvasPoint)
{
    for (const Node* n = &node; n != nullptr; n = n->Parent())
    {
        const RectMask* mask = n->GetComponent<RectMask>();
        if (mask != nullptr && mask->Enabled() && !n->WorldRect().Contains(canvasPoint))
        {
            return true;
        }
    }
    return false;
}
}
