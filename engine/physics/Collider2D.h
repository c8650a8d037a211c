#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pq
{
// Something the 2D point probe can hit: a shape in its node's rectangle. Only active, enabled
// colliders take part; the topmost one under a point (drawn last) wins.
class Collider2D : public Component
{
public:
    // Whether a canvas point lies on the collider's shape. A node scaled to nothing covers none.
    virtual bool OverlapPoint(Vec2 worldPoint) const = 0;
};
}
