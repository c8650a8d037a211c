/*
 * Checks the alpha of generated rounded rectangles against a plain reference that samples each
 * pixel 16 times, over a table of sizes and radii.
 */
#include "game/scenes/SceneKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace pq
{
namespace
{
// Coverage of one pixel of a rounded rectangle by 4 x 4 samples, every pixel sampled.
int SampledAlpha(int x, int y, int width, int height, int radius)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float r = static_cast<float>(radius);
    int samples = 0;
    for (int sy = 0; sy < 4; ++sy)
    {
        for (int sx = 0; sx < 4; ++sx)
        {
            // Samples sit at the centres of a 4 x 4 grid, at 0.125, 0.375, 0.625 and 0.875 within
            // the pixel.
            const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4;
            const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4;
            // The clamp finds the nearest point of the rectangle inset by the radius, and a sample
            // counts when it lies within the radius of that point. It needs twice the radius to
            // fit in each side; at 64 x 64 with radius 32 the inset is a single point.
            const float cx = std::clamp(px, r, w - r);
            const float cy = std::clamp(py, r, h - r);
            samples += (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r ? 1 : 0;
        }
    }
    // Integer division rounds down: 16 hits give 255, 8 give 127. The picture must round the same
    // way to match.
    return samples * 255 / 16;
}
}

// The rounded rectangle samples only its corners; every pixel must still match full sampling.
TEST(SceneKitPictures, RoundedRectanglesMatchFullSamplingAtEveryPixel)
{
    const std::tuple<int, int, int> shapes[] = {{40, 24, 0}, {40, 24, 7}, {33, 57, 16}, {21, 21, 10}, {64, 64, 32},
        {5, 90, 2}, {1, 1, 0}, {300, 12, 6}};
    for (const auto& [width, height, radius] : shapes)
    {
        const auto image = SceneKit::RoundedRect(width, height, radius);
        ASSERT_EQ(image->Width(), width);
        ASSERT_EQ(image->Height(), height);
        int mismatches = 0;
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                mismatches += image->PixelAt(x, y).a == SampledAlpha(x, y, width, height, radius) ? 0 : 1;
            }
        }
        // Mismatches are counted per shape, so a failure prints one line and not one for each
        // pixel.
        EXPECT_EQ(mismatches, 0) << width << " x " << height << " radius " << radius;
    }
}
}
