#pragma once

#include "tools/flagc/ColorLibrary.h"
#include "tools/flagc/FlagDesigner.h"

#include <cstdint>
#include <vector>

namespace flagc
{
struct ColorChange
{
    int region = 0;
    int color = 0;
};

using WrongColoring = std::vector<ColorChange>;

// Prepares the wrong colourings of a flag shown as decoys by the pick-the-correct-flag
// mechanic: each recolours one or two regions in plausible flag colours, differs visibly from
// the true flag and from the other colourings, and matches none of the colourings it is told
// to avoid (the true colourings of flags of the same layout). Deterministic for a given seed.
class WrongColoringPlanner
{
public:
    struct Request
    {
        std::vector<RegionFacts> regions;
        // Pool colours a wrong colouring may use, and how plausible each is (0 to 1, by default 1):
        // colours common on flags make better decoys.
        std::vector<int> plausibleColors;
        std::vector<double> plausibility;
        // Whole colourings (one colour per region) that a wrong colouring must not equal.
        std::vector<std::vector<int>> forbidden;
        std::uint32_t seed = 0;
        int count = 4;
    };

    static std::vector<WrongColoring> Plan(const Request& request, const ColorLibrary& library);

    // The colour of every region once the wrong colouring is applied.
    static std::vector<int> Apply(const std::vector<RegionFacts>& regions, const WrongColoring& coloring);

    // Two colourings differ visibly when a region of some size shows clearly different colours.
    static bool DiffersVisibly(const std::vector<int>& first, const std::vector<int>& second,
                               const std::vector<RegionFacts>& regions, const ColorLibrary& library);
};
}
