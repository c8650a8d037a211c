#pragma once

#include "tools/images/Colour.h"

#include <cairo.h>
#include <span>

namespace pq::images
{
// The flag motifs of the game's artwork: simple flag designs, drawn flat or waving on a pole,
// and strings of pennant bunting. Everything draws into the caller's cairo context at the given
// place; nothing is kept between calls.
class FlagArt
{
public:
    enum class Design
    {
        VerticalTricolour,
        HorizontalTricolour,
        NordicCross,
        Disc,
        Diagonal,
    };

    struct Flag
    {
        Design design;
        Colour first;
        Colour second;
        Colour third;
    };

    static void DrawFlat(cairo_t* cr, const Flag& flag, double width, double height);
    // A flag on a pole whose top is at (poleX, top): the cloth hangs from the pole and waves
    // harder away from it, with light and shade following the folds.
    static void DrawWaving(cairo_t* cr, const Flag& flag, double poleX, double top, double width, double height,
        double amplitude, double phase);
    static void DrawPole(cairo_t* cr, double x, double top, double length, double thickness);
    // Triangular pennants hung on a sagging string from (x0, y0) to (x1, y1).
    static void DrawBunting(cairo_t* cr, double x0, double y0, double x1, double y1, double sag, int count,
        double pennantLength, std::span<const Colour> colours);
};
}
