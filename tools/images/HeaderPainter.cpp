/*
 * Draws one header with cairo on an in-memory ARGB surface and writes it out as a PNG. Layers go
 * on back to front: dark lower edge, gradient body, bands and gloss clipped to the body, light
 * outline, then the two flags. The helpers work on the same cairo context, so the order of calls
 * decides what covers what.
 */
#include "tools/images/HeaderPainter.h"

#include "tools/images/FlagArt.h"

#include <cmath>
#include <numbers>

namespace pq::images
{
namespace
{
// Only appends a closed path; the caller fills, strokes or clips it. Keep r within half the
// shorter side, or the corner arcs overlap.
void RoundedRectangle(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -std::numbers::pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, std::numbers::pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(cr, x + r, y + r, r, std::numbers::pi, 3 * std::numbers::pi / 2);
    cairo_close_path(cr);
}

// A white flag with a disc of the header's colour, waving on a short pole, at each end.
void PaintEndFlag(cairo_t* cr, Colour base, double poleX, double top, bool facingLeft, double phase)
{
    cairo_save(cr);
    if (facingLeft)
    {
        // Mirrors about the pole: x becomes 2 * poleX - x, so with poleX at 932 that line stays
        // put and the cloth's start at 935 moves to 929.
        cairo_translate(cr, 2 * poleX, 0);
        cairo_scale(cr, -1, 1);
    }
    FlagArt::DrawPole(cr, poleX, top, 112, 7);
    const Colour white{1.0, 1.0, 1.0};
    const FlagArt::Flag cloth{FlagArt::Design::Disc, white, base.Lighter(0.15), white};
    // Grouping the cloth lets the 0.92 alpha apply once to the finished drawing, so overlapping
    // parts inside it do not show through one another.
    cairo_push_group(cr);
    FlagArt::DrawWaving(cr, cloth, poleX + 3, top + 2, 74, 50, 7, phase);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.92);
    cairo_restore(cr);
}
}

bool HeaderPainter::Paint(Colour base, const std::string& path, std::string& error)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);

    const double x = 10;
    const double y = 8;
    const double w = kWidth - 20;
    const double h = kHeight - 30;
    const double radius = 48;

    // The darker edge under the button gives it depth, as a pressed-in game button.
    RoundedRectangle(cr, x, y + 12, w, h, radius);
    base.Darker(0.35).Use(cr);
    cairo_fill(cr);

    RoundedRectangle(cr, x, y, w, h, radius);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, y, 0, y + h);
    const Colour top = base.Lighter(0.22);
    const Colour bottom = base.Darker(0.08);
    cairo_pattern_add_color_stop_rgb(body, 0.0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(body, 1.0, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, body);
    // The path is kept because the clip below uses it; cairo_save does not store or clear the
    // path.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);

    // Inside the shape: faint waving bands, like cloth in the wind, and a gloss on the top half.
    cairo_save(cr);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.07);
    for (int band = 0; band < 4; ++band)
    {
        const double centre = y + h * (0.15 + 0.25 * band);
        cairo_move_to(cr, x, centre);
        for (int i = 0; i <= 100; ++i)
        {
            const double bx = x + w * i / 100.0;
            cairo_line_to(cr, bx, centre + 10 * std::sin(2 * std::numbers::pi * i / 100.0 * 2 + band));
        }
        for (int i = 100; i >= 0; --i)
        {
            // The lower edge runs back from right to left, 22 pixels down, so the outline does not
            // cross itself. The last band starts at 179 and would pass the body's bottom at 198
            // without the clip.
            const double bx = x + w * i / 100.0;
            cairo_line_to(cr, bx, centre + 22 + 10 * std::sin(2 * std::numbers::pi * i / 100.0 * 2 + band));
        }
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    RoundedRectangle(cr, x + 14, y + 8, w - 28, h * 0.45, radius - 12);
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, y + 8, 0, y + 8 + h * 0.45);
    cairo_pattern_add_color_stop_rgba(gloss, 0.0, 1, 1, 1, 0.42);
    cairo_pattern_add_color_stop_rgba(gloss, 1.0, 1, 1, 1, 0.04);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    cairo_restore(cr);

    // The 4-pixel line is centred 3 pixels in, so it covers 1 to 5 pixels inside the edge; the
    // radius shrinks by the same 3 to keep the corners concentric.
    RoundedRectangle(cr, x + 3, y + 3, w - 6, h - 6, radius - 3);
    base.Lighter(0.45).Use(cr, 0.8);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);

    PaintEndFlag(cr, base, x + 58, y + 40, false, 0.0);
    PaintEndFlag(cr, base, x + w - 58, y + 40, true, 0.0);

    cairo_destroy(cr);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    // A surface that could not be created also ends up here, because cairo returns an error
    // surface and the write reports its status.
    if (status != CAIRO_STATUS_SUCCESS)
    {
        error = "cannot write " + path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}
}
