/*
 * Keeps timed points behind a node and draws them as a chain of rotated rectangles, one per pair
 * of neighbours. OnFrame expires old points and samples new ones; AppendDraw works on a copy and
 * leaves the stored list alone. Both use the device's clock.
 */
#include "engine/fx/Trail.h"

#include "engine/core/Device.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pq
{
void Trail::Clear()
{
    points.clear();
    // Otherwise a node still near its old sample would start no new line.
    lastSample.reset();
}

void Trail::OnFrame()
{
    const double now = GetDevice().Time();
    // Expiry comes before the emitting check, so a stopped trail still shrinks.
    std::erase_if(points, [&](const TrailPoint& p) { return now - p.time >= seconds; });
    if (!emitting)
    {
        return;
    }
    const Vec2 head = GetNode().WorldPosition();
    if (!lastSample || (head - *lastSample).Length() >= minVertexDistance)
    {
        points.push_back({head, now});
        lastSample = head;
    }
}

void Trail::AppendDraw(DrawList& out) const
{
    if (points.empty())
    {
        return;
    }
    const double now = GetDevice().Time();
    // The line reaches the node where it is now, not where it was at its last sample.
    std::vector<TrailPoint> line = points;
    if (emitting)
    {
        const Vec2 head = GetNode().WorldPosition();
        if (!(head == line.back().position))
        {
            line.push_back({head, now});
        }
    }
    for (size_t i = 0; i + 1 < line.size(); ++i)
    {
        const Vec2 from = line[i].position;
        const Vec2 to = line[i + 1].position;
        const Vec2 along = to - from;
        const float length = along.Length();
        if (length <= 0)
        {
            continue;
        }
        // The older end sets the segment's colour: with seconds at 0.5, a point 0.25 old gives
        // 0.5, halfway between the two colours.
        const float age = seconds > 0 ? static_cast<float>((now - line[i].time) / seconds) : 1;
        DrawCommand command;
        command.image = image;
        // Centred on the segment: a width of 12 spans y from -6 to 6 before rotation.
        command.local = {0, -width * 0.5f, length, width};
        const float degrees = std::atan2(along.y, along.x) * 180.0f / std::numbers::pi_v<float>;
        command.localToCanvas = Affine2D::Make(from, degrees, {1, 1});
        command.color = LerpColor(startColor, endColor, age);
        out.commands.push_back(std::move(command));
    }
}
}
