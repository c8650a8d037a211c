#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace flagc
{
// A picture reduced to colour indices, one per pixel, -1 where it is transparent.
struct ColorGrid
{
    int width = 0;
    int height = 0;
    std::vector<int> colors;

    int At(int x, int y) const { return colors[std::size_t(y) * width + x]; }
};

// A rectangle in shares of the canvas (0 to 1), y down.
struct ShareBox
{
    double left = 0;
    double top = 0;
    double right = 1;
    double bottom = 1;
};

struct SplitOptions
{
    // A colour whose whole area is below this share of the flag draws details only.
    double detailColorShare = 0.01;
    // A connected part below this share of the flag is small: small parts are grouped per colour.
    double smallPartShare = 0.005;
    // A part below both fragmentRatio of its colour's largest part and fragmentShare of the flag
    // is a piece of that part's field cut off by an emblem, and joins its region.
    double fragmentRatio = 0.25;
    double fragmentShare = 0.03;
    // Small parts of a colour that together stay below this share join the colour's largest
    // region, or the details when the colour has no region of its own.
    double groupShare = 0.02;
    // A small part whose border lies mostly against details is emblem material and a detail.
    double emblemBorderShare = 0.5;
    int maxRegions = 8;
    // A colour whose large parts make more regions than this becomes one region.
    int maxRegionsPerColor = 4;
    // When set (a member of a layout group), the flag must end with exactly this many regions.
    std::optional<int> exactRegions;
    std::vector<int> detailColors;
    std::vector<int> regionColors;
    std::vector<int> wholeColors;
    // Every part lying wholly inside one of these boxes is emblem material, hence detail.
    std::vector<ShareBox> emblemBoxes;
};

struct SplitRegion
{
    int color = -1;
    int partCount = 0;
    int visibleArea = 0;
    // The visible area plus the details it lies under.
    int area = 0;
    double centreX = 0;
    double centreY = 0;
    // Made of small parts grouped together rather than of one or more large ones.
    bool grouped = false;
};

// The outcome of a split: the region under every pixel (details included, -1 where the flag is
// transparent) and whether the pixel is drawn by the detail layer instead.
struct RegionMap
{
    int width = 0;
    int height = 0;
    std::vector<std::int8_t> region;
    std::vector<std::uint8_t> detail;
    std::vector<SplitRegion> regions;
    int flagArea = 0;
    int detailArea = 0;
    std::vector<std::string> notes;

    std::size_t Index(int x, int y) const { return std::size_t(y) * width + x; }
};

// Turns a colour grid into the colourable regions of a flag: connected parts of one colour,
// with small parts grouped, tiny colours and emblem material moved to a detail layer that the
// regions extend under, at most a given number of regions, ordered top to bottom then left to
// right. Pure and deterministic.
class RegionSplitter
{
public:
    static RegionMap Split(const ColorGrid& grid, const SplitOptions& options);

    // Renumbers the regions: region i of the result is region order[i] of the map.
    static void Reorder(RegionMap& map, const std::vector<int>& order);
};
}
