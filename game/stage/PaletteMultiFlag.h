#pragma once

#include "game/stage/Palette.h"

namespace pq
{
// A colour palette laid out as two groups of buttons; `colorButtons` holds the buttons of
// `group1` and then those of `group2`. Nothing reads the groups but the template's layout.
class PaletteMultiFlag : public Palette
{
public:
    Handle<Node> group1;
    Handle<Node> group2;
};
}
