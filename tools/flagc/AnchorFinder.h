#pragma once

#include <cstdint>
#include <vector>

namespace flagc
{
struct Anchor
{
    int x = 0;
    int y = 0;
    // Distance in pixels from the anchor to the nearest pixel outside the part.
    double radius = 0;
};

// Finds where effects and markers aimed at a region go: inside the region's largest connected
// part, at the point farthest from the part's edges (an exact Euclidean distance transform),
// the one nearest the part's centre among equals.
class AnchorFinder
{
public:
    // mask: one byte per pixel, non-zero inside the region. Returns nothing useful for an empty mask.
    static Anchor Find(const std::vector<std::uint8_t>& mask, int width, int height);

    // Squared distance of every pixel to the nearest pixel outside the mask (the canvas border
    // counts as outside).
    static std::vector<double> SquaredDistances(const std::vector<std::uint8_t>& mask, int width, int height);
};
}
