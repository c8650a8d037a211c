#pragma once

#include "tools/flagc/ColorLibrary.h"

#include <vector>

namespace flagc
{
// What the colour choices need to know of one region.
struct RegionFacts
{
    int color = -1;
    // Share of the flag's area covered by the region's mask.
    double share = 0;
    // Radius of the largest disc inside the region's largest part, in pixels.
    double radius = 0;
    std::vector<int> neighbours;
};

// The colour choices a flag carries for the mechanics: the colours each region must never be
// wrongly shown in, the colours never offered as decoys, and the region the lost-colour
// mechanic leaves grey.
class FlagDesigner
{
public:
    // Pool colours near the region's own colour, then the colours of the regions it touches.
    static std::vector<int> ExcludedColors(const std::vector<RegionFacts>& regions, int region,
                                           const ColorLibrary& library, double distance);

    // Pool colours near any true colour of the flag (details included), never a region colour:
    // the mechanics offer every region colour and exclude these as decoys.
    static std::vector<int> ColorExceptions(const std::vector<int>& regionColors, const std::vector<int>& trueColors,
                                            const ColorLibrary& library, double distance);

    // A region whose colour no other region shares and stands apart, with room for a marker.
    static int ChooseLostRegion(const std::vector<RegionFacts>& regions, const ColorLibrary& library);
};
}
