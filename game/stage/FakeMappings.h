#pragma once

#include "game/stage/ColorFakeMap.h"

#include <vector>

namespace pq
{
// One prepared wrong colouring of a flag; it names only the regions it recolours.
struct FakeMappings
{
    std::vector<ColorFakeMap> colorMaps;

    const std::vector<ColorFakeMap>& ColorMaps() const { return colorMaps; }
    std::vector<ColorFakeMap>& ColorMaps() { return colorMaps; }
};
}
