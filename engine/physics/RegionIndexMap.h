#pragma once

#include "engine/assets/Image.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace pq
{
// Which of a picture's regions cover each of its pixels, decided once from the regions' masks,
// so that a touch is answered without the masks' pixels: one byte a pixel names a covering region,
// and the few pixels that two regions both cover keep their further regions in a sorted list.
// Built by whoever decodes the masks; shared, read-only, by the colliders of the regions.
class RegionIndexMap
{
public:
    // Regions are numbered from 0; a byte names at most this many.
    static constexpr int maxRegions = 255;

    RegionIndexMap(int width, int height);

    // Marks the pixels of `region` whose mask alpha is above `alphaThreshold` (0 to 1, as a mask
    // collider reads it). The mask covers the map's pixels from (x0, y0) on. False, and nothing
    // marked, for a region number out of range.
    bool Add(int region, const Image& mask, int x0, int y0, float alphaThreshold);

    bool Covers(int region, int x, int y) const;
    int Width() const { return width; }
    int Height() const { return height; }
    size_t Bytes() const { return cells.size() + overlaps.size() * sizeof(overlaps[0]); }

private:
    static constexpr uint8_t none = 0;

    int width;
    int height;
    // The first region to cover a pixel, plus one; 0 where none does.
    std::vector<uint8_t> cells;
    // (pixel, region) for every further region on a pixel, sorted.
    std::vector<std::pair<uint32_t, uint8_t>> overlaps;
};
}
