/*
 * Hit test that defers to the node's own rectangle check.
 */
#include "engine/physics/BoxCollider.h"

namespace pq
{
bool BoxCollider::OverlapPoint(Vec2 worldPoint) const
{
    return GetNode().ContainsWorldPoint(worldPoint);
}
}
