/*
 * Maps a canvas point back into the node's rectangle as fractions u and v, then looks up coverage
 * there. When both sources are set, the region map is used and the mask is ignored.
 */
#include "engine/physics/MaskCollider.h"

#include <algorithm>

namespace pq
{
bool MaskCollider::OverlapPoint(Vec2 worldPoint) const
{
    if (!mask && !regions)
    {
        return false;
    }
    const Node& node = GetNode();
    const Affine2D toWorld = node.LocalToWorld();
    // A node scaled to nothing has no inverse to map the point with.
    if (!toWorld.IsInvertible())
    {
        return false;
    }
    const Rect local = node.LocalRect();
    if (local.w <= 0 || local.h <= 0)
    {
        return false;
    }
    const Vec2 p = toWorld.Inverse().Apply(worldPoint);
    const float u = (p.x - local.x) / local.w;
    const float v = (p.y - local.y) / local.h;
    if (regions)
    {
        // The same pixel the image would be read at, found on the map.
        if (u < 0 || v < 0 || u > 1 || v > 1 || regionBounds.w <= 0 || regionBounds.h <= 0)
        {
            return false;
        }
        const int w = static_cast<int>(regionBounds.w);
        const int h = static_cast<int>(regionBounds.h);
        // With w at 10, u of 0.57 gives 5; u of 1 gives 10, which is clamped to the last pixel, 9.
        const int x = std::min(w - 1, static_cast<int>(u * static_cast<float>(w)));
        const int y = std::min(h - 1, static_cast<int>(v * static_cast<float>(h)));
        return regions->Covers(region, static_cast<int>(regionBounds.x) + x, static_cast<int>(regionBounds.y) + y);
    }
    // A threshold of 0.5 gives 127.5, so alpha 128 hits and 127 does not.
    return static_cast<float>(mask->AlphaAtUv(u, v)) > alphaThreshold * 255.0f;
}
}
