#pragma once

#include "engine/assets/Image.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RegionIndexMap.h"

#include <memory>

namespace pq
{
// Covers the opaque part of a mask image stretched over its node's rectangle: a point hits when
// the alpha of the image's pixel under it is above the threshold. Whoever builds the node sets
// the image; without one the collider covers nothing. Given a region of a shared index map instead,
// it answers from the map, so the image's pixels need not stay decoded.
class MaskCollider : public Collider2D
{
public:
    std::shared_ptr<const Image> mask;
    // Alpha from 0 to 1; antialiased edges below it let the point through.
    static constexpr float defaultAlphaThreshold = 0.5f;
    float alphaThreshold = defaultAlphaThreshold;
    std::shared_ptr<const RegionIndexMap> regions;
    int region = -1;
    // Where the node's rectangle lies on the map, in its pixels.
    Rect regionBounds;

    bool OverlapPoint(Vec2 worldPoint) const override;
};
}
