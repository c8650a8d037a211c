#pragma once

#include "engine/assets/Image.h"

#include <memory>
#include <string>

namespace pq
{
// The templates of the stage's heads-up widgets ("Hud/...") and of the palettes ("Palettes/"
// plus each PALETTE_TYPE name).
void RegisterHudTemplates();
void RegisterPaletteTemplates();

// White shapes painted once per process for the interface templates; graphics tint them.
namespace HudSprites
{
std::shared_ptr<const Image> Disc();
// The outer rim of a disc, a sixth of its radius wide.
std::shared_ptr<const Image> Ring();
// The light and shadow over a round colour button: a sheen at the top, a darker rim below.
std::shared_ptr<const Image> ButtonSheen();
std::shared_ptr<const Image> Heart();
// A soft round glow, opaque in the middle and fading to nothing at the edge.
std::shared_ptr<const Image> Glow();
// A rounded rectangle of that many canvas units (painted at half resolution), filled or as an
// outline `border` units wide.
std::shared_ptr<const Image> RoundedBox(int width, int height, int radius, int border = 0);
}

// The UTF-8 text of one glyph of the icon font ("Fonts/Icons").
std::string IconGlyph(char32_t codepoint);
}
