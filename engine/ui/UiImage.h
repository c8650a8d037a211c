#pragma once

#include "engine/ui/Graphic.h"

#include <memory>

namespace pq
{
enum class FillMethod
{
    None,
    Horizontal,
    Vertical,
    Radial360
};

// Where a fill starts: Left or Right for horizontal fills, Top or Bottom for vertical ones; for
// radial fills, the edge the sweep starts from.
enum class FillOrigin
{
    Left,
    Right,
    Top,
    Bottom
};

// An image in its node's rectangle: a sprite tinted by the colour, or the flat colour when there
// is no sprite. It can keep the sprite's aspect inside the rectangle and show only a part of
// itself (fill amount, 0..1) along a fill method.
class UiImage : public Graphic
{
public:
    std::shared_ptr<const Image> sprite;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::None;
    FillOrigin fillOrigin = FillOrigin::Left;
    bool fillClockwise = true;
    float fillAmount = 1;

    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();
    void AppendDraw(DrawList& out) const override;

private:
    Rect ContentRect() const;
    std::shared_ptr<const Image> RadialImage(float amount) const;

    // The generated image of a radial fill, kept until the sprite or the fill changes.
    struct RadialCache
    {
        uint64_t spriteId = 0;
        uint64_t spriteVersion = 0;
        float amount = -1;
        FillOrigin origin = FillOrigin::Top;
        bool clockwise = true;
        std::shared_ptr<const Image> image;
    };
    mutable RadialCache radial;
};
}
