#pragma once

#include "tools/flagc/AnchorFinder.h"
#include "tools/flagc/RegionSplitter.h"
#include "tools/flagc/WrongColoringPlanner.h"

#include <string>
#include <vector>

namespace flagc
{
struct RegionModel
{
    int color = -1;
    // Share of the canvas covered by the region's mask.
    double canvasShare = 0;
    // Share of the flag (its opaque pixels) covered by the region's mask.
    double flagShare = 0;
    int partCount = 0;
    double centreX = 0;
    double centreY = 0;
    Anchor anchor;
    std::vector<int> neighbours;
    std::vector<int> excludedColors;
};

// Everything the compiler decided about one flag. Colours are indices into the colour library.
// The pixel maps are kept only until the flag's pictures are written.
struct FlagModel
{
    std::string name;
    int index = 0;
    std::string layoutTemplate;
    int width = 0;
    int height = 0;
    std::vector<RegionModel> regions;
    // Every distinct visible colour, largest area first, and the area of each.
    std::vector<int> trueColors;
    std::vector<int> trueColorAreas;
    std::vector<int> detailColors;
    std::vector<int> exceptions;
    int lostRegion = 0;
    std::vector<WrongColoring> wrongColorings;
    double detailShare = 0;
    // The worst CIEDE2000 distance between an artwork colour covering 0.3 % of the flag or more
    // and the pool colour it was snapped to.
    double worstSnap = 0;
    std::vector<std::string> notes;
    std::vector<std::string> errors;

    ColorGrid grid;
    RegionMap map;
};
}
