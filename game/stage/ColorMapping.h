#pragma once

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/ui/UiImage.h"

#include <vector>

namespace pq
{
// One colourable region of a flag: its image (whose node carries the region's colliders), its
// true colour, the anchor that effects and markers aim at, the colour last painted on it
// ((0, 0, 0, 0) until painted) and the colours never used as its wrong colour.
struct ColorMapping
{
    Handle<UiImage> image;
    Color color = Color::Clear();
    Handle<Node> target3d;
    Color targetedColor = Color::Clear();
    std::vector<Color> excludedColors;
};
}
