/*
 * Draws a polygon with one corner per value, each at a distance from the centre set by that value.
 * The shape is rasterised on the CPU into a white picture whose alpha holds the coverage, and the
 * draw command supplies the colour. Values are stored as given and clamped when read. AppendDraw
 * keeps the last picture and builds another only when the values or the pixel size change.
 */
#include "engine/ui/RadarChart.h"

#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pq
{
namespace
{
float Clamped(float v)
{
    // The finite test comes first because clamp would let NaN through; infinity also becomes 0,
    // not 1.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

// Corner k on a unit circle around (0,0), y down.
Vec2 Direction(size_t corner, size_t count)
{
    // Corner 0 points straight up and the rest follow clockwise: of 4 corners, corner 1 is (1, 0),
    // to the right. The count must not be zero.
    const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(corner) / static_cast<float>(count);
    return {std::sin(angle), -std::cos(angle)};
}

bool InsidePolygon(const std::vector<Vec2>& polygon, Vec2 p)
{
    bool inside = false;
    // Starting j at the last corner includes the closing edge. For an empty polygon j wraps, but
    // the loop body does not run.
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
    {
        const Vec2 a = polygon[i];
        const Vec2 b = polygon[j];
        // Counts the edges crossed by a ray going right from p; an odd number means inside. The
        // first test also rules out horizontal edges, so the division by b.y - a.y cannot be by
        // zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
        {
            inside = !inside;
        }
    }
    return inside;
}
}

void RadarChart::SetValue(size_t corner, float value)
{
    if (corner >= values.size())
    {
        // Corners skipped over start at 0: setting corner 4 of an empty chart makes five corners.
        values.resize(corner + 1, 0.0f);
    }
    values[corner] = value;
    dirty = true;
}

float RadarChart::Value(size_t corner) const
{
    return corner < values.size() ? Clamped(values[corner]) : 0.0f;
}

Rect RadarChart::ChartRect() const
{
    const Rect r = GetNode().LocalRect();
    const float side = std::min(r.w, r.h);
    // Centres the largest square that fits: a 200 by 100 node gives a side of 100, moved right by
    // 50.
    return {r.x + (r.w - side) * 0.5f, r.y + (r.h - side) * 0.5f, side, side};
}

Vec2 RadarChart::CornerPosition(size_t corner) const
{
    const Rect square = ChartRect();
    const Vec2 d = Direction(corner, std::max<size_t>(values.size(), 1));
    return square.Center() + d * (square.w * 0.5f * Value(corner));
}

std::shared_ptr<const Image> RadarChart::Rasterize(int side) const
{
    const size_t n = values.size();
    std::vector<Vec2> polygon;
    const float radius = static_cast<float>(side) * 0.5f;
    for (size_t k = 0; k < n; ++k)
    {
        polygon.push_back(Vec2{radius, radius} + Direction(k, n) * (radius * Value(k)));
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(side) * side * 4, 255);
    // Four samples a pixel smooth the edges.
    constexpr float offsets[] = {0.25f, 0.75f};
    for (int y = 0; y < side; ++y)
    {
        for (int x = 0; x < side; ++x)
        {
            int covered = 0;
            for (float oy : offsets)
            {
                for (float ox : offsets)
                {
                    covered += InsidePolygon(polygon, {static_cast<float>(x) + ox, static_cast<float>(y) + oy}) ? 1 : 0;
                }
            }
            // Only alpha is written, the colour bytes staying 255; 3 samples of 4 inside give 765
            // / 4 = 191.
            pixels[(static_cast<size_t>(y) * side + x) * 4 + 3] = static_cast<uint8_t>(covered * 255 / 4);
        }
    }
    return std::make_shared<Image>(side, side, std::move(pixels), "radar");
}

void RadarChart::AppendDraw(DrawList& out) const
{
    const Rect square = ChartRect();
    // Fewer than three corners enclose no area.
    if (values.size() < 3 || square.w < 1)
    {
        return;
    }
    // The inner max keeps the upper bound from falling below 8, as clamp requires its bounds in
    // order.
    const int side = std::clamp(static_cast<int>(std::lround(square.w)), 8, std::max(8, maxResolution));
    std::vector<float> current;
    for (size_t k = 0; k < values.size(); ++k)
    {
        current.push_back(Value(k));
    }
    if (dirty || !picture || side != drawnSide || current != drawnValues)
    {
        picture = Rasterize(side);
        drawnValues = std::move(current);
        drawnSide = side;
        dirty = false;
    }
    DrawCommand command = MakeCommand(square);
    command.image = picture;
    out.commands.push_back(std::move(command));
}
}
