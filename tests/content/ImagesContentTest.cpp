// Content checks of the painted images in the build's assets folder: the share banner and every
// mechanic header image load as pictures with real content, and the headers agree in size so
// any of them fits behind the stage title.

#include "tests/content/ContentFiles.h"

#include "engine/assets/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using content::builtAssets;

// The colour library's header image fields, one per mechanic colour.
const std::vector<std::string> kHeaders = {
    "yellowButtonSprite", "orangeButtonSprite", "redButtonSprite", "pinkButtonSprite",
    "purpleButtonSprite", "blueButtonSprite", "blueHardButtonSprite", "turquoiseButtonSprite",
    "greenButtonSprite", "greenHardButtonSprite", "blackButtonSprite",
};

// Both shares and counts use the 0 to 255 channel scale. The colour count and the opaque share
// look at the whole picture, while the luma spread and the three means cover pixels with alpha 128
// or more.
struct Content
{
    // Counts RGBA values, so the same colour at two alphas counts twice, and transparent pixels
    // add theirs too.
    size_t distinctColours = 0;
    double opaqueShare = 0.0;
    // Standard deviation of the brightness: 0 for a flat picture, 50 when half the pixels have
    // luma 100 and half 200.
    double lumaSpread = 0.0;
    double meanRed = 0.0;
    double meanGreen = 0.0;
    double meanBlue = 0.0;
};

// What a glance at the picture would tell: how varied it is and how much of it is covered.
Content Measure(const pq::Image& image)
{
    Content content;
    std::set<uint32_t> colours;
    double opaque = 0.0;
    double sum = 0.0;
    double sumSquares = 0.0;
    const auto& px = image.Pixels();
    for (size_t i = 0; i + 3 < px.size(); i += 4)
    {
        // The first byte is widened before the shift, because a promoted int of 128 or more
        // shifted by 24 would run into the sign bit. The pixel 1, 2, 3, 255 becomes 0x010203FF.
        colours.insert(static_cast<uint32_t>(px[i]) << 24 | px[i + 1] << 16 | px[i + 2] << 8 | px[i + 3]);
        // Less than half covered: the pixel has already counted as a colour but stays out of the
        // brightness and the means, so hidden colour in transparent corners cannot shift them.
        if (px[i + 3] < 128)
        {
            continue;
        }
        opaque += 1.0;
        const double luma = 0.299 * px[i] + 0.587 * px[i + 1] + 0.114 * px[i + 2];
        sum += luma;
        sumSquares += luma * luma;
        content.meanRed += px[i];
        content.meanGreen += px[i + 1];
        content.meanBlue += px[i + 2];
    }
    const double count = static_cast<double>(px.size() / 4);
    content.distinctColours = colours.size();
    content.opaqueShare = opaque / count;
    // A picture without an opaque pixel keeps its zeros instead of dividing by zero.
    if (opaque > 0)
    {
        const double mean = sum / opaque;
        // Mean of the squares minus square of the mean. Rounding can leave that slightly below
        // zero for a flat picture, and the max keeps the root from giving NaN.
        content.lumaSpread = std::sqrt(std::max(0.0, sumSquares / opaque - mean * mean));
        content.meanRed /= opaque;
        content.meanGreen /= opaque;
        content.meanBlue /= opaque;
    }
    return content;
}

TEST(ImagesContent, TheShareBannerIsAFullColourfulPicture)
{
    const auto path = builtAssets / "Banners" / "ZukAndroid.png";
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    const auto banner = pq::Image::LoadPng(path.string());
    ASSERT_NE(banner, nullptr) << "not a readable PNG";
    EXPECT_GE(banner->Width(), 600);
    EXPECT_GT(banner->Width(), banner->Height()) << "a landscape banner";
    const Content content = Measure(*banner);
    EXPECT_GT(content.opaqueShare, 0.999) << "a shared picture has no holes";
    EXPECT_GT(content.distinctColours, 1000u);
    EXPECT_GT(content.lumaSpread, 25.0);
}

TEST(ImagesContent, EveryHeaderImageIsThereWithItsOwnColourAndTheSameSize)
{
    // Zero means that no header has been loaded yet; the first one in the list sets the size for
    // the rest.
    int width = 0;
    int height = 0;
    std::vector<std::array<double, 3>> means;
    for (const std::string& name : kHeaders)
    {
        SCOPED_TRACE(name);
        const auto path = builtAssets / "Headers" / (name + ".png");
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        const auto header = pq::Image::LoadPng(path.string());
        ASSERT_NE(header, nullptr) << "not a readable PNG";
        if (width == 0)
        {
            width = header->Width();
            height = header->Height();
            EXPECT_GT(width, 2 * height) << "a wide strip behind a title";
        }
        EXPECT_EQ(header->Width(), width);
        EXPECT_EQ(header->Height(), height);

        const Content content = Measure(*header);
        EXPECT_GT(content.opaqueShare, 0.8) << "mostly covered";
        // At least one pixel must have alpha below 128, so a header painted as a full rectangle
        // fails.
        EXPECT_LT(content.opaqueShare, 1.0) << "rounded corners are transparent";
        EXPECT_GT(content.distinctColours, 200u);
        EXPECT_GT(content.lumaSpread, 8.0);
        // Compares with the headers before this one, so each pair is judged once. Means of 200,
        // 50, 50 and 210, 55, 50 are 15 apart and fail.
        for (const auto& other : means)
        {
            const double distance = std::fabs(other[0] - content.meanRed) + std::fabs(other[1] - content.meanGreen)
                + std::fabs(other[2] - content.meanBlue);
            EXPECT_GT(distance, 20.0) << "too close in colour to an earlier header";
        }
        means.push_back({content.meanRed, content.meanGreen, content.meanBlue});
    }
}
}
