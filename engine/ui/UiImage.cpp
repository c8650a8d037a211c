/*
 * Draws a sprite or flat colour as one draw command, cut down to the filled part. Horizontal and
 * vertical fills shrink the rectangle and the texture coordinates together, so the picture is
 * cropped, not squeezed. A radial fill keeps the full rectangle and swaps in a generated image
 * whose alpha is cleared outside the sweep. That image is cached, because building it visits every
 * pixel.
 */
#include "engine/ui/UiImage.h"

#include "engine/core/Node.h"
#include "engine/ui/RectLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pq
{
namespace
{
// A flat radial fill is drawn from a generated mask of this many pixels a side.
constexpr int radialMaskSize = 128;

// Angle of the sweep's start, measured clockwise on screen from the right-hand direction.
float OriginAngle(FillOrigin origin)
{
    switch (origin)
    {
    case FillOrigin::Right:
        return 0;
    case FillOrigin::Bottom:
        return 90;
    case FillOrigin::Left:
        return 180;
    case FillOrigin::Top:
        break;
    }
    return 270;
}
}

void UiImage::SetNativeSize()
{
    if (sprite)
    {
        RectLayout::SetSize(GetNode(), {static_cast<float>(sprite->Width()), static_cast<float>(sprite->Height())});
    }
}

Rect UiImage::ContentRect() const
{
    Rect r = GetNode().LocalRect();
    if (preserveAspect && sprite && sprite->Width() > 0 && sprite->Height() > 0 && r.w > 0 && r.h > 0)
    {
        const float aspect = static_cast<float>(sprite->Width()) / static_cast<float>(sprite->Height());
        // The rectangle is wider than the sprite, so height decides. A square sprite in 200 x 100
        // gets a width of 100 and moves right by 50.
        if (r.w / r.h > aspect)
        {
            const float w = r.h * aspect;
            r.x += (r.w - w) * 0.5f;
            r.w = w;
        }
        else
        {
            const float h = r.w / aspect;
            r.y += (r.h - h) * 0.5f;
            r.h = h;
        }
    }
    return r;
}

void UiImage::AppendDraw(DrawList& out) const
{
    // A fill amount that is not finite counts as full, since clamp would let NaN through.
    const float amount = std::clamp(std::isfinite(fillAmount) ? fillAmount : 1.0f, 0.0f, 1.0f);
    if (fillMethod != FillMethod::None && amount <= 0)
    {
        return;
    }
    Rect local = ContentRect();
    Rect uv{0, 0, 1, 1};
    std::shared_ptr<const Image> image = sprite;
    const bool partial = fillMethod != FillMethod::None && amount < 1;
    if (partial && fillMethod == FillMethod::Horizontal)
    {
        const bool fromRight = fillOrigin == FillOrigin::Right;
        if (fromRight)
        {
            // Filling a quarter of a width of 100 from the right moves the left edge by 75 and
            // leaves 25, with uv.x at 0.75 to match.
            local.x += local.w * (1 - amount);
            uv.x = 1 - amount;
        }
        local.w *= amount;
        uv.w = amount;
    }
    else if (partial && fillMethod == FillMethod::Vertical)
    {
        const bool fromTop = fillOrigin == FillOrigin::Top;
        // Any origin other than Top fills from the bottom, including the default Left.
        if (!fromTop)
        {
            local.y += local.h * (1 - amount);
            uv.y = 1 - amount;
        }
        local.h *= amount;
        uv.h = amount;
    }
    else if (partial && fillMethod == FillMethod::Radial360)
    {
        image = RadialImage(amount);
    }
    DrawCommand command = MakeCommand(local);
    command.image = std::move(image);
    command.uv = uv;
    out.commands.push_back(std::move(command));
}

std::shared_ptr<const Image> UiImage::RadialImage(float amount) const
{
    const uint64_t id = sprite ? sprite->Id() : 0;
    const uint64_t version = sprite ? sprite->Version() : 0;
    // The version is compared along with the id, so a sprite changed in place also gets a new
    // mask. Without a sprite both are 0.
    if (radial.image && radial.spriteId == id && radial.spriteVersion == version && radial.amount == amount &&
        radial.origin == fillOrigin && radial.clockwise == fillClockwise)
    {
        return radial.image;
    }
    const int w = sprite ? sprite->Width() : radialMaskSize;
    const int h = sprite ? sprite->Height() : radialMaskSize;
    // Works on a copy, so the sprite keeps its own pixels.
    std::vector<uint8_t> pixels = sprite ? sprite->Pixels() : std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255);
    const float start = OriginAngle(fillOrigin);
    const float sweep = amount * 360.0f;
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            // Takes the pixel's centre and scales both axes to -0.5..0.5, so in a non-square image
            // the diagonals still lie at 45 degrees.
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(w) - 0.5f;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(h) - 0.5f;
            float angle = std::atan2(dy, dx) * 180.0f / std::numbers::pi_v<float> - start;
            if (!fillClockwise)
            {
                angle = -angle;
            }
            // Adding 720 makes the angle positive before fmod, as it can be as low as -450.
            // Clockwise from Top, a pixel straight to the right has 0 - 270 + 720 = 450, which
            // gives 90, so it shows once amount reaches 0.25.
            angle = std::fmod(angle + 720.0f, 360.0f);
            if (angle > sweep)
            {
                pixels[(static_cast<size_t>(y) * w + x) * 4 + 3] = 0;
            }
        }
    }
    radial = {id, version, amount, fillOrigin, fillClockwise, std::make_shared<Image>(w, h, std::move(pixels))};
    return radial.image;
}
}
