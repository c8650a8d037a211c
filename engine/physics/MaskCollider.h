#pragma once

#include "engine/assets/Image.h"
#include "engine/physics/Collider2D.h"

#include <memory>

namespace pq
{
// Covers the opaque part of a mask image stretched over its node's rectangle: a point hits when
// the alpha of the image's pixel under it is above the threshold. Whoever builds the node sets
// the image; without one the collider covers nothing.
class MaskCollider : public Collider2D
{
public:
    std::shared_ptr<const Image> mask;
    // Alpha from 0 to 1; antialiased edges below it let the point through.
    float alphaThreshold = 0.5f;

    bool OverlapPoint(Vec2 worldPoint) const override;
};
}
