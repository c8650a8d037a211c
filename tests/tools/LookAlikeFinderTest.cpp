#include "tools/flagc/ColorScience.h"
#include "tools/flagc/LookAlikeFinder.h"

#include <gtest/gtest.h>

namespace flagc
{
namespace
{
constexpr Rgba bandRed{206, 17, 38, 255};
constexpr Rgba bandWhite{255, 255, 255, 255};
constexpr Rgba bandNavy{0, 38, 100, 255};
constexpr Rgba bandYellow{254, 203, 0, 255};

// A flag of horizontal bands, `bodyWidth` x `bodyHeight`, centred in a transparent canvas the
// way the compiler fits artwork into its 3:2 canvas.
Image Bands(int canvasWidth, int canvasHeight, int bodyWidth, int bodyHeight, std::vector<Rgba> bands)
{
    Image image(canvasWidth, canvasHeight);
    const int left = (canvasWidth - bodyWidth) / 2;
    const int top = (canvasHeight - bodyHeight) / 2;
    for (int y = 0; y < bodyHeight; ++y)
    {
        for (int x = 0; x < bodyWidth; ++x)
        {
            image.At(left + x, top + y) = bands[std::size_t(y * int(bands.size()) / bodyHeight)];
        }
    }
    return image;
}

Image Render(int width, int height, Rgba fill)
{
    return Image(width, height, fill);
}

void Paint(Image& image, int left, int top, int width, int height, Rgba color)
{
    for (int y = top; y < top + height; ++y)
    {
        for (int x = left; x < left + width; ++x)
        {
            image.At(x, y) = color;
        }
    }
}

TEST(LookAlikeFinder, ProportionsDoNotCountButTheOrderOfTheBandsDoes)
{
    // Red over white at 2:3 and at 4:5, each fitted into a 3:2 canvas.
    const Image wide = LookAlikeFinder::SmallRender(Bands(240, 160, 240, 160, {bandRed, bandWhite}));
    const Image narrow = LookAlikeFinder::SmallRender(Bands(240, 160, 128, 160, {bandRed, bandWhite}));
    const Image flipped = LookAlikeFinder::SmallRender(Bands(240, 160, 240, 160, {bandWhite, bandRed}));
    ASSERT_EQ(wide.Width(), LookAlikeFinder::width);
    ASSERT_EQ(narrow.Height(), LookAlikeFinder::height);
    EXPECT_EQ(LookAlikeFinder::DifferingShare(wide, narrow), 0.0);
    EXPECT_DOUBLE_EQ(LookAlikeFinder::DifferingShare(wide, flipped), 1.0);
    // The transparent margins of the narrow flag are gone from its render.
    for (const Rgba& p : narrow.Pixels())
    {
        EXPECT_EQ(p.a, 255);
    }
    EXPECT_TRUE(LookAlikeFinder::SmallRender(Image(30, 20)).Empty());
}

TEST(LookAlikeFinder, ShadesCloserThanTheColourDistanceReadAsOne)
{
    const Rgba nearRed{214, 24, 44, 255};
    const Rgba farRed{240, 80, 40, 255};
    ASSERT_LT(ColorDistance(bandRed, nearRed), LookAlikeFinder::colorDistance);
    ASSERT_GT(ColorDistance(bandRed, farRed), LookAlikeFinder::colorDistance);
    const int w = LookAlikeFinder::width;
    const int h = LookAlikeFinder::height;
    EXPECT_EQ(LookAlikeFinder::DifferingShare(Render(w, h, bandRed), Render(w, h, nearRed)), 0.0);
    EXPECT_DOUBLE_EQ(LookAlikeFinder::DifferingShare(Render(w, h, bandRed), Render(w, h, farRed)), 1.0);
    // A transparent pixel never matches a shown one, whatever its colour.
    Image cut = Render(w, h, bandRed);
    cut.At(0, 0).a = 0;
    EXPECT_DOUBLE_EQ(LookAlikeFinder::DifferingShare(Render(w, h, bandRed), cut), 1.0 / (w * h));
}

// The emblem's share of the render decides: 42 pixels of 2,400 are under 2 %, 49 are not.
TEST(LookAlikeFinder, AFlagWithASmallEmblemLooksLikeThePlainOne)
{
    const int w = LookAlikeFinder::width;
    const int h = LookAlikeFinder::height;
    const Image plain = Bands(w, h, w, h, {bandNavy, bandYellow, bandRed});
    Image small = plain;
    Paint(small, 10, 10, 6, 7, bandWhite);
    Image large = plain;
    Paint(large, 10, 10, 7, 7, bandWhite);

    const auto pairs = LookAlikeFinder::Find({plain, small, large, Image{}});
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].first, 0);
    EXPECT_EQ(pairs[0].second, 1);
    EXPECT_DOUBLE_EQ(pairs[0].differingShare, 42.0 / (w * h));
    // The small and the large emblem differ in 7 pixels only.
    EXPECT_EQ(pairs[1], (LookAlikeFinder::Pair{1, 2, 7.0 / (w * h)}));
    EXPECT_GE(LookAlikeFinder::DifferingShare(plain, large), LookAlikeFinder::maxDifferingShare);
    // Counting stops once the share is past what was asked, and still reports it as past.
    EXPECT_GT(LookAlikeFinder::DifferingShare(plain, large, 0.01), 0.01);
}

TEST(LookAlikeFinder, TheListNamesEachPairOnceByFlagName)
{
    const auto json = LookAlikeFinder::ToJson({{0, 2, 0.0}, {1, 2, 0.01234}}, {"Chad", "Indonesia", "Romania"});
    EXPECT_EQ(json["width"], LookAlikeFinder::width);
    EXPECT_EQ(json["maxDifferingShare"], LookAlikeFinder::maxDifferingShare);
    ASSERT_EQ(json["pairs"].size(), 2u);
    EXPECT_EQ(json["pairs"][0]["first"], "Chad");
    EXPECT_EQ(json["pairs"][0]["second"], "Romania");
    EXPECT_EQ(json["pairs"][1]["first"], "Indonesia");
    EXPECT_DOUBLE_EQ(json["pairs"][1]["differingShare"].get<double>(), 0.0123);
}
}
}
