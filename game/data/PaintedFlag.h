#pragma once

#include "engine/core/Math.h"
#include "game/data/GameEnumerations.h"

#include <string>
#include <vector>

namespace pq
{
// What the save store's avatar operations need of a flag on screen: the flag's own type (not the
// type of its localised data, which can be missing) and, per colourable region in region order,
// the name of the region's image and the colour last painted on it. The flag model hands one over
// when the avatar is saved or compared.
struct PaintedRegion
{
    std::string imageName;
    Color targetedColor;
};

struct PaintedFlag
{
    FLAG_TYPE flagType = FLAG_TYPE::Abkhazia;
    std::vector<PaintedRegion> regions;
};
}
