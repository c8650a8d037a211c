#include "engine/physics/MaskCollider.h"

namespace pq
{
bool MaskCollider::OverlapPoint(Vec2 worldPoint) const
{
    if (!mask)
    {
        return false;
    }
    const Node& node = GetNode();
    const Affine2D toWorld = node.LocalToWorld();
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
    return static_cast<float>(mask->AlphaAtUv(u, v)) > alphaThreshold * 255.0f;
}
}
