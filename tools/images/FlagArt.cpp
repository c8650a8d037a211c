/*
 * Draws flags, poles and bunting with cairo paths and gradients. DrawWaving has DrawFlat paint the
 * cloth on a temporary surface and then copies it column by column along a sine wave, so a new
 * design needs a case in DrawFlat and nothing in the wave. DrawFlat, DrawPole and DrawBunting
 * leave their last source on the caller's context, and some strokes their line width, so callers
 * set their own before drawing on.
 */
#include "tools/images/FlagArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pq::images
{
void FlagArt::DrawFlat(cairo_t* cr, const Flag& flag, double w, double h)
{
    switch (flag.design)
    {
    case Design::VerticalTricolour:
        for (int i = 0; i < 3; ++i)
        {
            (i == 0 ? flag.first : i == 1 ? flag.second : flag.third).Use(cr);
            // The extra 0.5 overlaps the next stripe and hides the seam antialiasing would leave
            // between them. After the last stripe it spills past the flag, where DrawWaving's
            // surface cuts it off.
            cairo_rectangle(cr, w * i / 3.0, 0, w / 3.0 + 0.5, h);
            cairo_fill(cr);
        }
        break;
    case Design::HorizontalTricolour:
        for (int i = 0; i < 3; ++i)
        {
            (i == 0 ? flag.first : i == 1 ? flag.second : flag.third).Use(cr);
            cairo_rectangle(cr, 0, h * i / 3.0, w, h / 3.0 + 0.5);
            cairo_fill(cr);
        }
        break;
    case Design::NordicCross:
    {
        flag.first.Use(cr);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
        // Both arms take their thickness from the height, so they match on a flag of any
        // proportions: a height of 60 gives 12, with an inner cross of 5.4.
        const double bar = h * 0.2;
        flag.second.Use(cr);
        // The upright and the crossbar are filled as one path; under cairo's default winding rule
        // their overlap is solid.
        cairo_rectangle(cr, w * 0.3, 0, bar, h);
        cairo_rectangle(cr, 0, (h - bar) / 2, w, bar);
        cairo_fill(cr);
        flag.third.Use(cr);
        const double inner = bar * 0.45;
        cairo_rectangle(cr, w * 0.3 + (bar - inner) / 2, 0, inner, h);
        cairo_rectangle(cr, 0, (h - inner) / 2, w, inner);
        cairo_fill(cr);
        break;
    }
    case Design::Disc:
        flag.first.Use(cr);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
        flag.second.Use(cr);
        cairo_arc(cr, w * 0.5, h * 0.5, h * 0.3, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
        break;
    case Design::Diagonal:
        flag.first.Use(cr);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
        flag.third.Use(cr);
        cairo_move_to(cr, w, 0);
        cairo_line_to(cr, w, h);
        cairo_line_to(cr, 0, h);
        cairo_close_path(cr);
        cairo_fill(cr);
        flag.second.Use(cr);
        cairo_set_line_width(cr, h * 0.22);
        // The line passes through two opposite corners and runs on by a tenth of each side, so its
        // square-cut ends fall outside the cloth. The surrounding surface or clip has to trim
        // them.
        cairo_move_to(cr, -w * 0.1, h * 1.1);
        cairo_line_to(cr, w * 1.1, -h * 0.1);
        cairo_stroke(cr);
        break;
    }
}

void FlagArt::DrawWaving(cairo_t* cr, const Flag& flag, double poleX, double top, double w, double h,
    double amplitude, double phase)
{
    // Draw the cloth flat once, then lay it on the wave one narrow slice at a time.
    const int width = static_cast<int>(std::ceil(w));
    const int height = static_cast<int>(std::ceil(h));
    cairo_surface_t* cloth = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* flat = cairo_create(cloth);
    DrawFlat(flat, flag, w, h);
    cairo_destroy(flat);

    // Whole-pixel slices side by side: neither gaps nor doubled shading between them.
    poleX = std::round(poleX);
    const double waves = 1.3;
    const double slice = 1.0;
    for (double x = 0.0; x < w; x += slice)
    {
        const double u = x / w;
        const double angle = 2 * std::numbers::pi * waves * u + phase;
        // The factor u is 0 at the pole, so the attached edge stays still and the swing grows
        // towards the free end. With an amplitude of 13.12 the middle moves by at most 6.56.
        const double offset = amplitude * u * std::sin(angle);
        const double slope = std::cos(angle);
        cairo_save(cr);
        // The offset is usually fractional, so the clip leaves 1 above and below for the softened
        // edges of the cloth. Clips can only shrink, which is why each slice is wrapped in save
        // and restore.
        cairo_rectangle(cr, poleX + x, top + offset - 1, slice, h + 2);
        cairo_clip(cr);
        // The cloth is anchored at the pole rather than at the slice, so each slice shows its own
        // column of the design.
        cairo_set_source_surface(cr, cloth, poleX, top + offset);
        cairo_paint(cr);
        // Folds facing the light brighten, those turned away darken.
        const double shade = 0.22 * slope * std::min(1.0, u * 4.0);
        cairo_rectangle(cr, poleX + x, top + offset, slice, h);
        if (shade > 0)
        {
            cairo_set_source_rgba(cr, 1, 1, 1, shade);
        }
        else
        {
            // The shade is zero or negative here, so it is negated to serve as an alpha.
            cairo_set_source_rgba(cr, 0, 0, 0, -shade);
        }
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_surface_destroy(cloth);
}

void FlagArt::DrawPole(cairo_t* cr, double x, double top, double length, double thickness)
{
    // The gradient runs across the pole with its brightest stop at 40% of the width, which makes a
    // flat rectangle look round.
    cairo_pattern_t* metal = cairo_pattern_create_linear(x - thickness / 2, 0, x + thickness / 2, 0);
    cairo_pattern_add_color_stop_rgb(metal, 0.0, 0.55, 0.57, 0.62);
    cairo_pattern_add_color_stop_rgb(metal, 0.4, 0.97, 0.97, 0.99);
    cairo_pattern_add_color_stop_rgb(metal, 1.0, 0.45, 0.47, 0.52);
    cairo_set_source(cr, metal);
    cairo_rectangle(cr, x - thickness / 2, top, thickness, length);
    cairo_fill(cr);
    cairo_pattern_destroy(metal);
    // A gilded knob on top.
    cairo_pattern_t* gold = cairo_pattern_create_radial(x - thickness * 0.4, top - thickness * 0.9, 0, x, top - thickness * 0.6,
        thickness * 1.2);
    cairo_pattern_add_color_stop_rgb(gold, 0.0, 1.0, 0.95, 0.7);
    cairo_pattern_add_color_stop_rgb(gold, 1.0, 0.85, 0.6, 0.1);
    cairo_set_source(cr, gold);
    // For a thickness of 8 the knob has radius 8.8 and is centred 4.8 above the pole's top, so it
    // covers the top 4 of the pole and leaves no gap.
    cairo_arc(cr, x, top - thickness * 0.6, thickness * 1.1, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_pattern_destroy(gold);
}

void FlagArt::DrawBunting(cairo_t* cr, double x0, double y0, double x1, double y1, double sag, int count,
    double pennantLength, std::span<const Colour> colours)
{
    auto pointAt = [&](double t, double& x, double& y)
    {
        x = x0 + (x1 - x0) * t;
        // The term 4t(1 - t) is 0 at both ends and 1 in the middle, so sag is the full drop below
        // the straight line. With a sag of 60, t = 0.25 hangs 45 below it.
        y = y0 + (y1 - y0) * t + sag * 4.0 * t * (1.0 - t);
    };
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_set_line_width(cr, 2.5);
    // The curve is drawn as 64 straight pieces, which takes 65 points.
    for (int i = 0; i <= 64; ++i)
    {
        double x = 0;
        double y = 0;
        pointAt(i / 64.0, x, y);
        if (i == 0)
        {
            cairo_move_to(cr, x, y);
        }
        else
        {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_stroke(cr);

    for (int i = 0; i < count; ++i)
    {
        // Each pennant takes the middle 76% of its share of the string, leaving gaps between
        // neighbours. Its corners come from pointAt, so they lie on the curve of the string.
        const double t0 = (i + 0.12) / count;
        const double t1 = (i + 0.88) / count;
        double ax = 0;
        double ay = 0;
        double bx = 0;
        double by = 0;
        pointAt(t0, ax, ay);
        pointAt(t1, bx, by);
        const double mx = (ax + bx) / 2;
        const double my = (ay + by) / 2;
        // The tip hangs straight down from the middle of the pennant's top edge.
        const double tipX = mx;
        const double tipY = my + pennantLength;
        // Colours repeat when there are more pennants than entries; the span must not be empty, as
        // the remainder would divide by zero.
        const Colour colour = colours[static_cast<size_t>(i) % colours.size()];

        // The shadow is the same triangle shifted by (3, 4), drawn first so that the pennant
        // covers most of it.
        cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
        cairo_move_to(cr, ax + 3, ay + 4);
        cairo_line_to(cr, bx + 3, by + 4);
        cairo_line_to(cr, tipX + 3, tipY + 4);
        cairo_close_path(cr);
        cairo_fill(cr);

        // The gradient follows the top edge, from a lighter tint at the first corner to a darker
        // one at the second.
        cairo_pattern_t* fill = cairo_pattern_create_linear(ax, ay, bx, by);
        const Colour light = colour.Lighter(0.2);
        const Colour dark = colour.Darker(0.15);
        cairo_pattern_add_color_stop_rgb(fill, 0.0, light.r, light.g, light.b);
        cairo_pattern_add_color_stop_rgb(fill, 1.0, dark.r, dark.g, dark.b);
        cairo_set_source(cr, fill);
        cairo_move_to(cr, ax, ay);
        cairo_line_to(cr, bx, by);
        cairo_line_to(cr, tipX, tipY);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_pattern_destroy(fill);
    }
}
}
