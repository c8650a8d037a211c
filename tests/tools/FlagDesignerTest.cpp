/*
 * Checks the choices made for a flag once its regions are known: which colours to leave out, which
 * region to lose, and which wrong colourings to show. Colours are handled as indices into the
 * library from SmallLibrary, and the Pool enumerators name those indices. Tricolour supplies the
 * regions for most tests, and TricolourRequest wraps them for the planner. Planner tests call Plan
 * for lists of changes, and several pass each list through Apply to get one colour per region, the
 * form in which colourings are compared with the truth, with each other and with forbidden ones.
 */
#include "tools/flagc/FlagDesigner.h"
#include "tools/flagc/WrongColoringPlanner.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace flagc
{
namespace
{
// A small pool: two reds close to each other, and colours far from both and from each other.
ColorLibrary SmallLibrary()
{
    const char* json = R"({
        "colors": [
            {"name": "red", "family": "red", "r": 206, "g": 17, "b": 38, "a": 255},
            {"name": "scarlet", "family": "red", "r": 237, "g": 41, "b": 57, "a": 255},
            {"name": "white", "family": "white", "r": 255, "g": 255, "b": 255, "a": 255},
            {"name": "green", "family": "green", "r": 0, "g": 146, "b": 70, "a": 255},
            {"name": "blue", "family": "blue", "r": 0, "g": 56, "b": 168, "a": 255},
            {"name": "yellow", "family": "yellow", "r": 252, "g": 209, "b": 22, "a": 255},
            {"name": "black", "family": "black", "r": 0, "g": 0, "b": 0, "a": 255},
            {"name": "orange", "family": "orange", "r": 255, "g": 130, "b": 0, "a": 255}
        ],
        "greyScale": [{"r": 195, "g": 195, "b": 195, "a": 255}, {"r": 147, "g": 147, "b": 147, "a": 255}],
        "blackScale": [{"r": 74, "g": 74, "b": 74, "a": 255}, {"r": 28, "g": 28, "b": 28, "a": 255}],
        "selectedZoneColor": {"r": 220, "g": 220, "b": 220, "a": 255}
    })";
    std::string error;
    auto library = ColorLibrary::Parse(json, error);
    EXPECT_TRUE(library) << error;
    return *library;
}

// The order must match the colours array in SmallLibrary, since the enumerators are passed as
// library indices: red is 0, scarlet 1, and orange 7. A colour inserted in one place only would
// shift the meaning of every later index.
enum Pool
{
    red,
    scarlet,
    white,
    green,
    blue,
    yellow,
    black,
    orange
};

// Green, white and red stripes side by side, like a vertical tricolour.
std::vector<RegionFacts> Tricolour()
{
    // The last field lists neighbours by position in this vector: green (0) and red (2) both touch
    // white (1) but not each other.
    return {RegionFacts{green, 0.33, 40, {1}}, RegionFacts{white, 0.34, 40, {0, 2}},
            RegionFacts{red, 0.33, 40, {1}}};
}

TEST(FlagDesigner, ExcludedColoursAreNearShadesThenTheNeighboursColours)
{
    const ColorLibrary library = SmallLibrary();
    const auto regions = Tricolour();
    // The order is part of the expectation. For red, the near shade scarlet precedes white, the
    // colour of its neighbour; white has no near shade in the pool, so the next check finds just
    // its two neighbours, green and red.
    EXPECT_EQ(FlagDesigner::ExcludedColors(regions, 2, library, 20), (std::vector<int>{scarlet, white}));
    EXPECT_EQ(FlagDesigner::ExcludedColors(regions, 1, library, 20), (std::vector<int>{green, red}));
}

TEST(FlagDesigner, ExceptionsAreNearColoursButNeverARegionColour)
{
    const ColorLibrary library = SmallLibrary();
    // The flag shows green, white and red in regions and black in a detail.
    const auto exceptions = FlagDesigner::ColorExceptions({green, white, red}, {white, green, red, black}, library, 15);
    EXPECT_EQ(exceptions, (std::vector<int>{scarlet, black}));
}

TEST(FlagDesigner, TheLostRegionHasAColourOfItsOwnAndRoomForItsMarker)
{
    const ColorLibrary library = SmallLibrary();
    // Two red stripes around a thin white one and a broad blue canton: the canton is chosen,
    // the reds share their colour and the white stripe is narrow.
    const std::vector<RegionFacts> regions = {RegionFacts{red, 0.4, 60, {1}}, RegionFacts{white, 0.1, 10, {0, 2}},
                                              RegionFacts{red, 0.4, 60, {1}}, RegionFacts{blue, 0.1, 30, {0}}};
    // The blue canton and the white stripe have the same share, 0.1, so the share cannot separate
    // them; the third field does, 30 against 10.
    EXPECT_EQ(FlagDesigner::ChooseLostRegion(regions, library), 3);
}

WrongColoringPlanner::Request TricolourRequest()
{
    WrongColoringPlanner::Request request;
    request.regions = Tricolour();
    // Scarlet is left out on purpose, so a plan that used it would fail the check that each change
    // takes a colour from this list. Positions here differ from the Pool values.
    request.plausibleColors = {red, white, green, blue, yellow, black, orange};
    request.seed = 42;
    request.count = 4;
    return request;
}

TEST(WrongColoringPlanner, ColouringsChangeOneOrTwoRegionsAndDifferVisibly)
{
    const ColorLibrary library = SmallLibrary();
    const auto request = TricolourRequest();
    const auto colorings = WrongColoringPlanner::Plan(request, library);
    ASSERT_EQ(colorings.size(), 4u);
    // Lists the colours in the region order of Tricolour, which is also the order Apply's result
    // is compared in.
    std::vector<int> truth = {green, white, red};
    std::vector<std::vector<int>> seen;
    for (const auto& coloring : colorings)
    {
        EXPECT_GE(coloring.size(), 1u);
        EXPECT_LE(coloring.size(), 2u);
        const auto colors = WrongColoringPlanner::Apply(request.regions, coloring);
        EXPECT_TRUE(WrongColoringPlanner::DiffersVisibly(colors, truth, request.regions, library));
        // Only earlier colourings are in seen, so each pair is compared once: four colourings make
        // six comparisons.
        for (const auto& other : seen)
        {
            EXPECT_TRUE(WrongColoringPlanner::DiffersVisibly(colors, other, request.regions, library));
        }
        for (const auto& change : coloring)
        {
            EXPECT_NE(std::find(request.plausibleColors.begin(), request.plausibleColors.end(), change.color),
                      request.plausibleColors.end());
        }
        seen.push_back(colors);
    }
}

TEST(WrongColoringPlanner, TheSameSeedPlansTheSameColourings)
{
    const ColorLibrary library = SmallLibrary();
    auto request = TricolourRequest();
    const auto first = WrongColoringPlanner::Plan(request, library);
    const auto second = WrongColoringPlanner::Plan(request, library);
    // The size checks are fatal because the loops below index both plans with the first one's
    // sizes.
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i)
    {
        ASSERT_EQ(first[i].size(), second[i].size());
        for (std::size_t j = 0; j < first[i].size(); ++j)
        {
            EXPECT_EQ(first[i][j].region, second[i][j].region);
            EXPECT_EQ(first[i][j].color, second[i][j].color);
        }
    }
}

TEST(WrongColoringPlanner, AColouringNeverCopiesAnotherFlagOfTheSameLayout)
{
    const ColorLibrary library = SmallLibrary();
    auto request = TricolourRequest();
    // Forbid every colouring a first plan made: the second plan must find others.
    for (const auto& coloring : WrongColoringPlanner::Plan(request, library))
    {
        request.forbidden.push_back(WrongColoringPlanner::Apply(request.regions, coloring));
    }
    const auto colorings = WrongColoringPlanner::Plan(request, library);
    // One fewer than the four requested is accepted, since the first plan's colourings are no
    // longer available.
    EXPECT_GE(colorings.size(), 3u);
    for (const auto& coloring : colorings)
    {
        const auto colors = WrongColoringPlanner::Apply(request.regions, coloring);
        EXPECT_EQ(std::find(request.forbidden.begin(), request.forbidden.end(), colors), request.forbidden.end());
    }
}

TEST(WrongColoringPlanner, ColoursRareOnFlagsMakeNoDecoysWhileCommonOnesRemain)
{
    const ColorLibrary library = SmallLibrary();
    auto request = TricolourRequest();
    // Weights run parallel to plausibleColors, one per entry. Position 6 there is orange, whereas
    // the Pool value of orange is 7, so the enumerator must not be used as the index here.
    request.plausibility.assign(request.plausibleColors.size(), 1.0);
    request.plausibility[6] = 0.01;
    for (const auto& coloring : WrongColoringPlanner::Plan(request, library))
    {
        for (const auto& change : coloring)
        {
            EXPECT_NE(change.color, orange);
        }
    }
}

TEST(WrongColoringPlanner, AOneRegionFlagStillGetsItsColourings)
{
    const ColorLibrary library = SmallLibrary();
    WrongColoringPlanner::Request request;
    request.regions = {RegionFacts{red, 1.0, 100, {}}};
    request.plausibleColors = {red, white, green, blue, yellow, black, orange};
    request.count = 3;
    const auto colorings = WrongColoringPlanner::Plan(request, library);
    ASSERT_EQ(colorings.size(), 3u);
    for (const auto& coloring : colorings)
    {
        // With a single region there is nothing for a second change to alter, so each colouring
        // holds exactly one. Six of the seven plausible colours differ from red, enough for the
        // three requested.
        ASSERT_EQ(coloring.size(), 1u);
        EXPECT_NE(coloring[0].color, red);
    }
}
}
}
