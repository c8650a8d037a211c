/*
 * Checks how SVG text becomes a pixel image and how that image becomes a flag model made of
 * regions. Each analyzer test draws a small SVG with Render, hands the image to AnalyzeImage
 * together with the colours of Library and the canvas of Catalog, and compares region colours as
 * indices obtained from library.Find. The canvas is 96 x 64 throughout, so the expected pixel
 * positions follow from the scale at which a viewBox fits into it. No state is shared: each test
 * builds its own inputs.
 */
#include "tools/flagc/FlagAnalyzer.h"
#include "tools/flagc/SvgRasterizer.h"

#include <gtest/gtest.h>

#include <set>

namespace flagc
{
namespace
{
ColorLibrary Library()
{
    const char* json = R"({
        "colors": [
            {"name": "red", "family": "red", "r": 206, "g": 17, "b": 38, "a": 255},
            {"name": "white", "family": "white", "r": 255, "g": 255, "b": 255, "a": 255},
            {"name": "green", "family": "green", "r": 0, "g": 146, "b": 70, "a": 255},
            {"name": "blue", "family": "blue", "r": 0, "g": 56, "b": 168, "a": 255},
            {"name": "yellow", "family": "yellow", "r": 252, "g": 209, "b": 22, "a": 255}
        ],
        "greyScale": [{"r": 195, "g": 195, "b": 195, "a": 255}, {"r": 147, "g": 147, "b": 147, "a": 255}],
        "blackScale": [{"r": 74, "g": 74, "b": 74, "a": 255}, {"r": 28, "g": 28, "b": 28, "a": 255}],
        "selectedZoneColor": {"r": 220, "g": 220, "b": 220, "a": 255}
    })";
    std::string error;
    return *ColorLibrary::Parse(json, error);
}

// Has the same 96 x 64 size as Render's defaults; change both together, because AnalyzeImage
// receives the catalogue and the rendered image side by side.
FlagCatalog Catalog()
{
    FlagCatalog catalog;
    catalog.width = 96;
    catalog.height = 64;
    return catalog;
}

// A failed render is recorded as a test failure with the rasterizer's message, and an empty image
// is returned so that the optional is not dereferenced without a value.
Image Render(const std::string& svg, int width = 96, int height = 64)
{
    std::string error;
    auto image = SvgRasterizer::RenderText(svg, width, height, error);
    EXPECT_TRUE(image) << error;
    return image ? *image : Image();
}

TEST(SvgRasterizer, DrawsEachPixelInOneArtworkColourFittedAndCentred)
{
    // A square flag with a circle: no blended edge pixel, transparent margins left and right.
    const Image image = Render(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" shape-rendering="geometricPrecision">
        <rect width="10" height="10" fill="#ce1126"/><circle cx="5" cy="5" r="3" fill="#ffffff"/>
        <rect x="-50" width="50" height="10" fill="#0038a8"/></svg>)");
    std::set<std::uint32_t> colors;
    for (const Rgba& p : image.Pixels())
    {
        colors.insert(p.Key());
    }
    // The whole set is compared, so a single blended pixel on the circle's edge, or one blue pixel
    // from the rectangle left of the viewBox, would add a fourth key and fail.
    EXPECT_EQ(colors, (std::set<std::uint32_t>{Rgba{0, 0, 0, 0}.Key(), Rgba{206, 17, 38, 255}.Key(),
                                               Rgba{255, 255, 255, 255}.Key()}));
    EXPECT_EQ(image.At(10, 32).a, 0) << "the artwork drawn beyond its frame stays out of the margin";
    // The 10 x 10 viewBox scales by min(96 / 10, 64 / 10) = 6.4 to 64 x 64, leaving margins of 16:
    // the artwork covers columns 16 to 79, so 17 is inside and 10 and 85 are outside.
    EXPECT_EQ(image.At(17, 32), (Rgba{206, 17, 38, 255}));
    EXPECT_EQ(image.At(48, 32), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(image.At(85, 32).a, 0);
}

TEST(SvgRasterizer, ReportsArtworkThatIsNoSvg)
{
    std::string error;
    EXPECT_FALSE(SvgRasterizer::RenderText("<html/>", 96, 64, error));
    EXPECT_NE(error.find("not an <svg>"), std::string::npos) << error;
    EXPECT_FALSE(SvgRasterizer::RenderText("<svg", 96, 64, error));
    EXPECT_NE(error.find("not readable"), std::string::npos) << error;
    EXPECT_FALSE(SvgRasterizer::RenderFile("/nonexistent/flag.svg", 96, 64, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

TEST(FlagAnalyzer, ATricolourBecomesThreeRegionsWithEverythingTheGameNeeds)
{
    const ColorLibrary library = Library();
    FlagEntry entry;
    entry.name = "Italy";
    entry.index = 84;
    // The last stripe, #ce2b37, is (206, 43, 55) and not the library's red (206, 17, 38), so it
    // also checks that a shade is matched to a library colour.
    const Image image = Render(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 3 2">
        <rect width="1" height="2" fill="#009246"/><rect width="1" height="2" x="1" fill="#fff"/>
        <rect width="1" height="2" x="2" fill="#ce2b37"/></svg>)");
    const FlagModel model = FlagAnalyzer::AnalyzeImage(entry, image, Catalog(), library, std::nullopt);
    ASSERT_TRUE(model.errors.empty());
    ASSERT_EQ(model.regions.size(), 3u);
    const int expected[] = {library.Find("green"), library.Find("white"), library.Find("red")};
    for (int i = 0; i < 3; ++i)
    {
        const RegionModel& r = model.regions[std::size_t(i)];
        EXPECT_EQ(r.color, expected[i]);
        EXPECT_NEAR(r.canvasShare, 1.0 / 3.0, 0.01);
        EXPECT_EQ(model.map.region[model.map.Index(r.anchor.x, r.anchor.y)], i) << "anchor inside region " << i;
        // The 64 rows are numbered 0 to 63, so the middle falls between rows 31 and 32; the
        // tolerance of 0.5 accepts either.
        EXPECT_NEAR(r.anchor.y, 31.5, 0.5) << "anchor on the middle line of stripe " << i;
    }
    EXPECT_EQ(model.regions[1].neighbours, (std::vector<int>{0, 2}));
    EXPECT_EQ(model.regions[0].neighbours, (std::vector<int>{1}));
    EXPECT_EQ(model.detailShare, 0.0);
    EXPECT_EQ(model.trueColors.size(), 3u);
}

TEST(FlagAnalyzer, AGroupMemberTakesTheRegionOrderOfItsTemplate)
{
    const ColorLibrary library = Library();
    FlagEntry entry;
    entry.name = "Member";
    // The template's regions: bottom first, then middle, then top.
    LayoutShape shape;
    shape.templateName = "Template";
    shape.centreX = {0.5, 0.5, 0.5};
    shape.centreY = {0.83, 0.5, 0.17};
    shape.shares = {0.33, 0.33, 0.33};
    const Image image = Render(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 3 3">
        <rect width="3" height="1" fill="#ce1126"/><rect y="1" width="3" height="1" fill="#fff"/>
        <rect y="2" width="3" height="1" fill="#0038a8"/></svg>)",
                               96, 64);
    const FlagModel model = FlagAnalyzer::AnalyzeImage(entry, image, Catalog(), library, shape);
    ASSERT_EQ(model.regions.size(), 3u);
    // The red stripe is drawn on top, yet the shape lists the centre at 0.83 first, so region 0 is
    // the blue bottom stripe and red comes last.
    EXPECT_EQ(model.regions[0].color, library.Find("blue"));
    EXPECT_EQ(model.regions[2].color, library.Find("red"));
    EXPECT_EQ(model.map.region[model.map.Index(48, 2)], 2);
    EXPECT_EQ(model.layoutTemplate, "Template");
}
}
}
