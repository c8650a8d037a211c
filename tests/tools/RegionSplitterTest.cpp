#include "tools/flagc/RegionSplitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace flagc
{
namespace
{
// A grid drawn in text: each character is a block of scale x scale pixels, a digit its colour
// index, '.' transparent.
ColorGrid Draw(const std::vector<std::string>& rows, int scale = 4)
{
    ColorGrid grid;
    grid.width = int(rows.front().size()) * scale;
    grid.height = int(rows.size()) * scale;
    grid.colors.resize(std::size_t(grid.width) * grid.height);
    for (int y = 0; y < grid.height; ++y)
    {
        for (int x = 0; x < grid.width; ++x)
        {
            const char c = rows[std::size_t(y / scale)][std::size_t(x / scale)];
            grid.colors[std::size_t(y) * grid.width + x] = c == '.' ? -1 : c - '0';
        }
    }
    return grid;
}

std::vector<int> RegionColors(const RegionMap& map)
{
    std::vector<int> colors;
    for (const auto& r : map.regions)
    {
        colors.push_back(r.color);
    }
    return colors;
}

// The region under the centre of a text block.
int RegionAt(const RegionMap& map, int column, int row, int scale = 4)
{
    return map.region[map.Index(column * scale + scale / 2, row * scale + scale / 2)];
}

bool DetailAt(const RegionMap& map, int column, int row, int scale = 4)
{
    return map.detail[map.Index(column * scale + scale / 2, row * scale + scale / 2)] != 0;
}

TEST(RegionSplitter, RegionsReadTopToBottomThenLeftToRight)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> rows;
        std::vector<int> colors;
    };
    const Case cases[] = {
        {"horizontal tricolour", {"000000", "111111", "222222"}, {0, 1, 2}},
        {"vertical tricolour", {"210", "210", "210"}, {2, 1, 0}},
        {"canton over two stripes", {"221111", "220000", "000000"}, {1, 2, 0}},
    };
    for (const auto& c : cases)
    {
        const RegionMap map = RegionSplitter::Split(Draw(c.rows), SplitOptions{});
        EXPECT_EQ(RegionColors(map), c.colors) << c.name;
        EXPECT_TRUE(map.notes.empty()) << c.name;
    }
}

TEST(RegionSplitter, StripesOfOneColourAreTreatedAlike)
{
    // Five stripes of colour 0 exceed four pieces a colour may keep: they become one region,
    // while the four stripes of colour 1 stay apart.
    const ColorGrid nine = Draw({"0000", "1111", "0000", "1111", "0000", "1111", "0000", "1111", "0000"});
    const RegionMap cut = RegionSplitter::Split(nine, SplitOptions{});
    ASSERT_EQ(cut.regions.size(), 5u);
    const int collapsed = RegionAt(cut, 0, 0);
    EXPECT_EQ(cut.regions[std::size_t(collapsed)].color, 0);
    EXPECT_EQ(cut.regions[std::size_t(collapsed)].partCount, 5);
    for (int row : {2, 4, 6, 8})
    {
        EXPECT_EQ(RegionAt(cut, 0, row), collapsed) << "stripe " << row;
    }
    for (int row : {1, 3, 5, 7})
    {
        EXPECT_EQ(cut.regions[std::size_t(RegionAt(cut, 0, row))].partCount, 1) << "stripe " << row;
    }

    // A Nordic cross with a bordered cross has nine regions; the two colours split four times
    // each collapse together, so the flag keeps three.
    const ColorGrid nordic = Draw({"000121000000", "000121000000", "111121111111", "222222222222",
                                   "111121111111", "000121000000", "000121000000"});
    SplitOptions options;
    options.maxRegionsPerColor = 8;
    const RegionMap cross = RegionSplitter::Split(nordic, options);
    ASSERT_EQ(cross.regions.size(), 3u);
    for (const auto& r : cross.regions)
    {
        EXPECT_EQ(r.partCount, r.color == 2 ? 1 : 4) << "colour " << r.color;
    }
}

TEST(RegionSplitter, SmallStarsStayApartWhenTheirStripesCollapse)
{
    // Seven stripes of 0 and six of 1, a canton of 2 with stars of 1: the stripes collapse by
    // colour, the stars are one region of several parts.
    std::vector<std::string> rows;
    for (int i = 0; i < 13; ++i)
    {
        rows.push_back(i % 2 ? "111111111111111111111111111111" : "000000000000000000000000000000");
    }
    for (int i = 0; i < 7; ++i)
    {
        rows[std::size_t(i)].replace(0, 12, i % 2 ? "212121212122" : "222222222222");
    }
    SplitOptions options;
    options.groupShare = 0.0;
    const RegionMap map = RegionSplitter::Split(Draw(rows, 2), options);
    ASSERT_EQ(map.regions.size(), 4u);
    int stars = -1;
    for (std::size_t i = 0; i < map.regions.size(); ++i)
    {
        if (map.regions[i].grouped)
        {
            stars = int(i);
        }
    }
    ASSERT_GE(stars, 0);
    EXPECT_EQ(map.regions[std::size_t(stars)].color, 1);
    EXPECT_EQ(map.regions[std::size_t(stars)].partCount, 15);
}

TEST(RegionSplitter, TinyColoursBecomeDetailsThatTheRegionsExtendUnder)
{
    // Colour 5 covers well under a hundredth of the flag: it is drawn by the detail layer and
    // its pixels belong to the stripe around it.
    std::vector<std::string> rows(12, std::string(30, '0'));
    rows.resize(24, std::string(30, '1'));
    rows[4][10] = '5';
    rows[18][20] = '5';
    const RegionMap map = RegionSplitter::Split(Draw(rows), SplitOptions{});
    ASSERT_EQ(RegionColors(map), (std::vector<int>{0, 1}));
    EXPECT_TRUE(DetailAt(map, 10, 4));
    EXPECT_EQ(RegionAt(map, 10, 4), 0);
    EXPECT_EQ(RegionAt(map, 20, 18), 1);
    EXPECT_FALSE(DetailAt(map, 11, 4));
    EXPECT_EQ(map.detailArea, 2 * 16);
    EXPECT_EQ(map.regions[0].area - map.regions[0].visibleArea, 16);
}

TEST(RegionSplitter, EmblemMaterialAmongDetailsIsDetailToo)
{
    // A small piece of the stripe colour 1 sits inside an emblem of tiny colours 7 and 8: it is
    // emblem material, not a region.
    std::vector<std::string> rows(20, std::string(40, '0'));
    rows.resize(32, std::string(40, '1'));
    rows[6].replace(18, 3, "787");
    rows[7].replace(18, 3, "717");
    rows[8].replace(18, 3, "787");
    const RegionMap map = RegionSplitter::Split(Draw(rows), SplitOptions{});
    ASSERT_EQ(RegionColors(map), (std::vector<int>{0, 1}));
    EXPECT_TRUE(DetailAt(map, 19, 7));
    EXPECT_EQ(RegionAt(map, 19, 7), 0);
}

TEST(RegionSplitter, FragmentsJoinADominantFieldButNotOneOfEqualStripes)
{
    // A ring of 2 cuts a small piece out of the field of 0: it joins the field's region.
    const ColorGrid ring = Draw({"0000000000", "0002220000", "0002020000", "0002220000", "0000000000",
                                 "1111111111", "1111111111", "1111111111", "1111111111", "1111111111"});
    SplitOptions loose;
    loose.smallPartShare = 0.001;
    loose.groupShare = 0.0;
    loose.fragmentShare = 0.2;
    const RegionMap joined = RegionSplitter::Split(ring, loose);
    EXPECT_EQ(joined.regions.size(), 3u);
    EXPECT_EQ(RegionAt(joined, 4, 2), RegionAt(joined, 0, 0));
    EXPECT_EQ(joined.regions[std::size_t(RegionAt(joined, 0, 0))].partCount, 2);

    // Two equal stripes of 0 and a star of 0 on the middle stripe: the star is a region of its
    // own rather than a piece of one stripe.
    const ColorGrid star = Draw({"0000000000", "0000000000", "1111111111", "1110111111", "1111111111",
                                 "0000000000", "0000000000"});
    const RegionMap apart = RegionSplitter::Split(star, loose);
    ASSERT_EQ(apart.regions.size(), 4u);
    EXPECT_NE(RegionAt(apart, 3, 3), RegionAt(apart, 0, 0));
    EXPECT_NE(RegionAt(apart, 3, 3), RegionAt(apart, 0, 6));
    EXPECT_TRUE(apart.regions[std::size_t(RegionAt(apart, 3, 3))].grouped);
}

TEST(RegionSplitter, LikePiecesWithoutAFieldMakeOneRegion)
{
    // Four stars of 1 on a field of 0, none larger than the others: one region of four parts.
    const ColorGrid stars = Draw({"0000000000", "0100000010", "0000000000", "0000000000", "0100000010",
                                  "0000000000"});
    SplitOptions options;
    options.smallPartShare = 0.001;
    options.detailColorShare = 0.0;
    const RegionMap map = RegionSplitter::Split(stars, options);
    ASSERT_EQ(map.regions.size(), 2u);
    EXPECT_EQ(map.regions[1].partCount, 4);
}

TEST(RegionSplitter, OverridesMakeColoursWholeAndEmblemsDetail)
{
    const std::vector<std::string> rows = {"000000000", "111111111", "000000000", "111111111", "000000000"};
    SplitOptions whole;
    whole.wholeColors = {0, 1};
    EXPECT_EQ(RegionSplitter::Split(Draw(rows), whole).regions.size(), 2u);

    // Everything wholly inside the box is emblem material; the stripe it lies on is not.
    const std::vector<std::string> badge = {"000000000", "000000000", "001110000", "001210000", "001110000",
                                            "000000000"};
    SplitOptions box;
    box.detailColorShare = 0.0;
    box.emblemBoxes = {ShareBox{0.2, 0.3, 0.6, 0.9}};
    const RegionMap map = RegionSplitter::Split(Draw(badge), box);
    ASSERT_EQ(map.regions.size(), 1u);
    EXPECT_TRUE(DetailAt(map, 3, 3));
    EXPECT_TRUE(DetailAt(map, 2, 2));
    EXPECT_EQ(RegionAt(map, 3, 3), 0);
}

TEST(RegionSplitter, ALayoutGroupMemberGivesUpSmallRegionsToMatchItsTemplate)
{
    // A tricolour with a badge of 3 on the middle stripe, where the template has three regions.
    std::vector<std::string> rows(10, std::string(30, '0'));
    rows.resize(20, std::string(30, '1'));
    rows.resize(30, std::string(30, '2'));
    for (int row = 13; row < 17; ++row)
    {
        rows[std::size_t(row)].replace(13, 4, "3333");
    }
    SplitOptions options;
    options.detailColorShare = 0.0;
    options.exactRegions = 3;
    const RegionMap map = RegionSplitter::Split(Draw(rows), options);
    EXPECT_EQ(RegionColors(map), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(DetailAt(map, 14, 14));
    EXPECT_EQ(RegionAt(map, 14, 14), 1);
    EXPECT_EQ(map.notes.size(), 1u);

    options.exactRegions = 4;
    const RegionMap fewer = RegionSplitter::Split(Draw({"000", "111", "222"}), options);
    ASSERT_EQ(fewer.notes.size(), 1u);
    EXPECT_NE(fewer.notes[0].find("has 3 regions"), std::string::npos);
}

TEST(RegionSplitter, TransparencyIsNoRegionAndAnEmptyPictureIsReported)
{
    const RegionMap margin = RegionSplitter::Split(Draw({"..000..", "..111.."}), SplitOptions{});
    EXPECT_EQ(margin.regions.size(), 2u);
    EXPECT_EQ(RegionAt(margin, 0, 0), -1);
    EXPECT_EQ(margin.flagArea, 2 * 3 * 16);

    const RegionMap empty = RegionSplitter::Split(Draw({"...", "..."}), SplitOptions{});
    EXPECT_TRUE(empty.regions.empty());
    ASSERT_EQ(empty.notes.size(), 1u);
}

TEST(RegionSplitter, ReorderRenumbersRegionsAndPixels)
{
    RegionMap map = RegionSplitter::Split(Draw({"000", "111", "222"}), SplitOptions{});
    RegionSplitter::Reorder(map, {2, 0, 1});
    EXPECT_EQ(RegionColors(map), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(RegionAt(map, 0, 0), 1);
    EXPECT_EQ(RegionAt(map, 0, 2), 0);
}
}
}
