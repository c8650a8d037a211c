/*
 * Stores which region covers each pixel of a shared map, one byte per cell, with a side list for
 * pixels claimed by more than one region. Add stamps a mask's opaque pixels into the map, and
 * Covers looks a pixel up in the cell first and then in the list. The list must stay sorted
 * between calls.
 */
#include "engine/physics/RegionIndexMap.h"

#include <algorithm>

namespace pq
{
// Negative sizes become 0, which gives an empty map that covers nothing.
RegionIndexMap::RegionIndexMap(int w, int h)
    : width(std::max(0, w)), height(std::max(0, h)), cells(static_cast<size_t>(width) * static_cast<size_t>(height), none)
{
}

bool RegionIndexMap::Add(int region, const Image& mask, int x0, int y0, float alphaThreshold)
{
    if (region < 0 || region >= maxRegions)
    {
        return false;
    }
    // Cells hold the region plus one, while the overlap list holds the plain region number.
    const auto label = static_cast<uint8_t>(region + 1);
    const float threshold = alphaThreshold * 255.0f;
    const std::vector<uint8_t>& pixels = mask.Pixels();
    const size_t before = overlaps.size();
    // Clips the mask to the map: with y0 at -3, reading starts at mask row 3.
    for (int y = std::max(0, -y0); y < mask.Height() && y0 + y < height; ++y)
    {
        for (int x = std::max(0, -x0); x < mask.Width() && x0 + x < width; ++x)
        {
            // Four bytes per pixel, alpha last.
            const uint8_t alpha = pixels[(static_cast<size_t>(y) * static_cast<size_t>(mask.Width()) + static_cast<size_t>(x)) * 4 + 3];
            if (static_cast<float>(alpha) <= threshold)
            {
                continue;
            }
            const size_t at = static_cast<size_t>(y0 + y) * static_cast<size_t>(width) + static_cast<size_t>(x0 + x);
            if (cells[at] == none)
            {
                cells[at] = label;
            }
            else if (cells[at] != label)
            {
                // The first region added keeps the cell; later ones are listed here.
                overlaps.emplace_back(static_cast<uint32_t>(at), static_cast<uint8_t>(region));
            }
        }
    }
    if (overlaps.size() != before)
    {
        // Covers relies on this order for its binary search; adding a region twice leaves
        // duplicates, which are dropped.
        std::sort(overlaps.begin(), overlaps.end());
        overlaps.erase(std::unique(overlaps.begin(), overlaps.end()), overlaps.end());
    }
    return true;
}

bool RegionIndexMap::Covers(int region, int x, int y) const
{
    if (region < 0 || region >= maxRegions || x < 0 || y < 0 || x >= width || y >= height)
    {
        return false;
    }
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    if (cells[at] == none)
    {
        return false;
    }
    if (cells[at] == region + 1)
    {
        return true;
    }
    return std::binary_search(overlaps.begin(), overlaps.end(), std::pair{static_cast<uint32_t>(at), static_cast<uint8_t>(region)});
}
}
