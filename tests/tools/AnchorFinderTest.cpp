#include "tools/flagc/AnchorFinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace flagc
{
namespace
{
std::vector<std::uint8_t> Mask(const std::vector<std::string>& rows)
{
    std::vector<std::uint8_t> mask;
    for (const auto& row : rows)
    {
        for (const char c : row)
        {
            mask.push_back(c == '#');
        }
    }
    return mask;
}

TEST(AnchorFinder, TheAnchorIsTheInnermostPointOfTheLargestPart)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> rows;
        int x;
        int y;
        double radius;
    };
    const Case cases[] = {
        // A stripe: its whole middle line is farthest from the edges; the centre wins.
        {"stripe", {"...........", "###########", "###########", "###########", "..........."}, 5, 2, 2.0},
        // A cross: its crossing is the thickest place.
        {"cross", {"..###..", "..###..", "#######", "#######", "#######", "..###..", "..###.."}, 3, 3, std::sqrt(8.0)},
        // Two parts: only the larger one counts, however near the other lies to the centre.
        {"two parts", {"#.#####", "#.#####", "..#####", "..#####", "..#####"}, 4, 2, 3.0},
        // The canvas border is an edge like any other.
        {"full canvas", {"#####", "#####", "#####"}, 2, 1, 2.0},
    };
    for (const auto& c : cases)
    {
        const int width = int(c.rows.front().size());
        const int height = int(c.rows.size());
        const Anchor anchor = AnchorFinder::Find(Mask(c.rows), width, height);
        EXPECT_EQ(anchor.x, c.x) << c.name;
        EXPECT_EQ(anchor.y, c.y) << c.name;
        EXPECT_NEAR(anchor.radius, c.radius, 1e-12) << c.name;
    }
}

TEST(AnchorFinder, DistancesAreExactlyEuclidean)
{
    // One hole in a field: the distance of every pixel is its Euclidean distance to the hole or
    // to the pixels beyond the border, whichever is nearer.
    const int width = 9;
    const int height = 7;
    std::vector<std::uint8_t> mask(std::size_t(width) * height, 1);
    mask[3 * width + 4] = 0;
    const auto distances = AnchorFinder::SquaredDistances(mask, width, height);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const double toHole = (x - 4) * (x - 4) + (y - 3) * (y - 3);
            const double toBorder = std::pow(std::min({x + 1, y + 1, width - x, height - y}), 2);
            EXPECT_DOUBLE_EQ(distances[std::size_t(y) * width + x], std::min(toHole, toBorder)) << x << "," << y;
        }
    }
}

TEST(AnchorFinder, AnEmptyMaskGivesTheOrigin)
{
    const Anchor anchor = AnchorFinder::Find(std::vector<std::uint8_t>(12, 0), 4, 3);
    EXPECT_EQ(anchor.x, 0);
    EXPECT_EQ(anchor.y, 0);
    EXPECT_EQ(anchor.radius, 0);
}
}
}
