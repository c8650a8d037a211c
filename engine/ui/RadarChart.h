#pragma once

#include "engine/ui/Graphic.h"

#include <memory>
#include <vector>

namespace pq
{
// A filled polygon over N corners (a spider chart): corner k points from the centre at k/N of a
// full turn clockwise from straight up, at the fraction values[k] (0..1) of the radius, which is
// half the shorter side of the rectangle. The polygon is rasterised into a picture when drawn
// and kept until the values or the rectangle change, or the chart is marked dirty.
class RadarChart : public Graphic
{
public:
    std::vector<float> values = std::vector<float>(5, 0.0f);
    // Largest side of the generated picture, in pixels.
    int maxResolution = 512;

    void SetValue(size_t corner, float value);
    float Value(size_t corner) const;
    void SetDirty() { dirty = true; }
    // Corner k in the node's own space (relative to its pivot).
    Vec2 CornerPosition(size_t corner) const;

    void AppendDraw(DrawList& out) const override;

private:
    Rect ChartRect() const;
    std::shared_ptr<const Image> Rasterize(int side) const;

    mutable bool dirty = true;
    mutable std::vector<float> drawnValues;
    mutable int drawnSide = 0;
    mutable std::shared_ptr<const Image> picture;
};
}
