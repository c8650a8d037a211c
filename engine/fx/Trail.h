#pragma once

#include "engine/assets/Image.h"
#include "engine/core/Component.h"
#include "engine/render/DrawList.h"

#include <memory>
#include <optional>
#include <vector>

namespace pq
{
struct TrailPoint
{
    Vec2 position;
    double time = 0;
};

// A fading line behind its node: the node's canvas position is sampled each frame, each point
// lives `seconds`, and the line runs from startColor at the node to endColor at its oldest
// point. Clear() drops the line, so a trail moved to a new start does not streak across.
class Trail : public Component, public Drawable
{
public:
    float seconds = 0.5f;
    float width = 12;
    Color startColor = Color::White();
    Color endColor = Color::White().WithAlpha(0);
    // A new point only once the node has moved this far, in canvas units.
    float minVertexDistance = 4;
    bool emitting = true;
    std::shared_ptr<const Image> image;

    void Clear();
    const std::vector<TrailPoint>& Points() const { return points; }

    void OnFrame() override;
    void AppendDraw(DrawList& out) const override;

private:
    std::vector<TrailPoint> points;
    // Where the last point was taken, kept after it expires so a still node adds none.
    std::optional<Vec2> lastSample;
};
}
