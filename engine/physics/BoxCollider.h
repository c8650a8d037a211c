#pragma once

#include "engine/physics/Collider2D.h"

namespace pq
{
// Covers its node's whole rectangle, rotated and scaled with it, edges included.
class BoxCollider : public Collider2D
{
public:
    bool OverlapPoint(Vec2 worldPoint) const override;
};
}
