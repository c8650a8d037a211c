/*
 * Paints the banner in layers on one cairo context, from back to front: sky, bunting, hills,
 * flags, splashes, title and ribbon. Later layers cover earlier ones, so the order of calls in
 * Paint is part of the picture. The helpers share nothing but the context, and each sets the
 * colours it needs. Scenery sits at fixed pixel positions on the canvas, while the two lines of
 * text are centred by their measured widths.
 */
#include "tools/images/BannerPainter.h"

#include "tools/images/Colour.h"
#include "tools/images/FlagArt.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

namespace pq::images
{
namespace
{
constexpr std::string_view kTitle = "Pennaquil";
constexpr std::string_view kInvitation = "Paint the flags of the world!";

// One colour per letter of the title, the ninth repeating the first. PaintSplashes also indexes
// this palette, up to entry 7, so reordering it recolours the drops and shortening it below eight
// entries would break them.
constexpr std::array<Colour, 9> kLetterColours = {
    Colour::Hex(0xE53935), Colour::Hex(0xF57C1F), Colour::Hex(0xF5B800), Colour::Hex(0x43B549),
    Colour::Hex(0x1ABC9C), Colour::Hex(0x2F80ED), Colour::Hex(0x8E44AD), Colour::Hex(0xEC5A9B),
    Colour::Hex(0xE53935),
};

constexpr std::array<Colour, 6> kBuntingColours = {
    Colour::Hex(0xE53935), Colour::Hex(0xFFFFFF), Colour::Hex(0xF5B800), Colour::Hex(0x43B549),
    Colour::Hex(0x2F80ED), Colour::Hex(0xF57C1F),
};

void PaintSky(cairo_t* cr)
{
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, BannerPainter::kHeight);
    cairo_pattern_add_color_stop_rgb(sky, 0.0, 0.24, 0.63, 0.96);
    cairo_pattern_add_color_stop_rgb(sky, 1.0, 0.10, 0.33, 0.75);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    // The context holds its own reference to the pattern, so releasing ours right after painting
    // is fine.
    cairo_pattern_destroy(sky);

    // Soft rays from behind the title.
    const double cx = BannerPainter::kWidth / 2.0;
    const double cy = 200;
    cairo_set_source_rgba(cr, 1, 1, 1, 0.07);
    // Sixteen steps of 22.5 degrees each hold a wedge of 11.25, leaving equal gaps between rays.
    // The length of 900 carries them past the canvas, whose farthest corner is about 593 from the
    // centre.
    for (int i = 0; i < 16; ++i)
    {
        const double a0 = 2 * std::numbers::pi * i / 16.0;
        const double a1 = a0 + std::numbers::pi / 16.0;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + 900 * std::cos(a0), cy + 900 * std::sin(a0));
        cairo_line_to(cr, cx + 900 * std::cos(a1), cy + 900 * std::sin(a1));
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, 420);
    cairo_pattern_add_color_stop_rgba(glow, 0.0, 1, 1, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(glow, 1.0, 1, 1, 1, 0.0);
    cairo_set_source(cr, glow);
    // Painting the whole canvas is harmless: past the radius of 420 the gradient continues its
    // last stop, which is fully transparent.
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
}

void PaintHills(cairo_t* cr)
{
    const double w = BannerPainter::kWidth;
    const double h = BannerPainter::kHeight;
    Colour::Hex(0x5CC46A).Use(cr);
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, 0, h - 70);
    cairo_curve_to(cr, w * 0.25, h - 120, w * 0.45, h - 40, w * 0.7, h - 80);
    cairo_curve_to(cr, w * 0.85, h - 105, w * 0.95, h - 90, w, h - 95);
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The nearer, darker hill overlaps the foot of the first, so it has to be painted second.
    Colour::Hex(0x3E9E4F).Use(cr);
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, 0, h - 35);
    cairo_curve_to(cr, w * 0.3, h - 10, w * 0.6, h - 75, w, h - 30);
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Paint drops in the palette colours, splashed at the foot of the flags.
void PaintSplashes(cairo_t* cr)
{
    struct Drop
    {
        double x;
        double y;
        double r;
        // Index into kLetterColours.
        int colour;
    };
    constexpr std::array<Drop, 12> drops = {{
        {330, 452, 16, 0}, {358, 468, 8, 0}, {312, 476, 6, 0},
        {690, 456, 18, 5}, {718, 438, 7, 5}, {725, 472, 9, 5},
        {440, 476, 10, 2}, {460, 462, 5, 2},
        {575, 474, 11, 3}, {555, 460, 6, 3},
        {630, 486, 7, 7}, {395, 488, 7, 6},
    }};
    for (const Drop& drop : drops)
    {
        const Colour c = kLetterColours[static_cast<size_t>(drop.colour)];
        // Each drop is a shadow shifted by (2, 3), then the body, then a highlight up and to the
        // left. For the first drop, of radius 16, the highlight has radius 4.8 and is centred at
        // (324.4, 446.4).
        c.Darker(0.25).Use(cr, 0.35);
        cairo_arc(cr, drop.x + 2, drop.y + 3, drop.r, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
        c.Use(cr);
        cairo_arc(cr, drop.x, drop.y, drop.r, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
        cairo_arc(cr, drop.x - drop.r * 0.35, drop.y - drop.r * 0.35, drop.r * 0.3, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
    }
}

void PaintFlags(cairo_t* cr)
{
    const auto white = Colour::Hex(0xFFFFFF);
    // Two flags in each lower corner, clear of the title: pole x, top, width, height, phase.
    const std::array<std::pair<FlagArt::Flag, std::array<double, 5>>, 4> flags = {{
        {{FlagArt::Design::VerticalTricolour, Colour::Hex(0x2F80ED), white, Colour::Hex(0xE53935)},
            {44, 344, 124, 82, 0.3}},
        {{FlagArt::Design::NordicCross, Colour::Hex(0xE53935), white, white}, {186, 392, 92, 60, 1.4}},
        {{FlagArt::Design::Diagonal, Colour::Hex(0x43B549), Colour::Hex(0xF5B800), Colour::Hex(0x2F80ED)},
            {838, 392, 92, 60, 2.2}},
        {{FlagArt::Design::HorizontalTricolour, Colour::Hex(0xF57C1F), white, Colour::Hex(0x43B549)},
            {980, 344, 124, 82, 0.9}},
    }};
    for (const auto& [flag, place] : flags)
    {
        const auto [poleX, top, w, h, phase] = place;
        const bool facingLeft = poleX > BannerPainter::kWidth / 2.0;
        cairo_save(cr);
        if (facingLeft)
        {
            // Mirrors x about the pole: x becomes 2 * poleX - x, so the pole stays put and the
            // cloth flies towards the middle. Without this the flag at 980 would run to 1108,
            // beyond the canvas width of 1024.
            cairo_translate(cr, 2 * poleX, 0);
            cairo_scale(cr, -1, 1);
        }
        // The length makes every pole end 20 above the bottom edge: a top of 344 gives 136, a top
        // of 392 gives 88, and both end at 480.
        FlagArt::DrawPole(cr, poleX, top, BannerPainter::kHeight - top - 20, 8);
        FlagArt::DrawWaving(cr, flag, poleX + 4, top + 4, w, h, h * 0.16, phase);
        cairo_restore(cr);
    }
}

void PaintTitle(cairo_t* cr, const FontFace& font)
{
    font.Use(cr, 140);
    cairo_text_extents_t extents;
    // Measuring uses the font and size currently set on the context, so font.Use has to come
    // first.
    cairo_text_extents(cr, std::string(kTitle).c_str(), &extents);
    const double startX = (BannerPainter::kWidth - extents.x_advance) / 2.0;
    const double baseline = 232;

    // Each letter on its own, so it can take its own colour and a slight bounce.
    std::array<double, kTitle.size()> xs{};
    double penX = startX;
    for (size_t i = 0; i < kTitle.size(); ++i)
    {
        xs[i] = penX;
        cairo_text_extents_t letter;
        // One byte per letter works because the title is plain ASCII; a character of several UTF-8
        // bytes would be cut apart here and in letterPath.
        const char text[2] = {kTitle[i], '\0'};
        cairo_text_extents(cr, text, &letter);
        penX += letter.x_advance;
    }
    auto letterPath = [&](size_t i, double dx, double dy)
    {
        const char text[2] = {kTitle[i], '\0'};
        // The bounce depends on the index alone, so shadow, outlines and fill of a letter line up.
        // Letter 2 sits about 7.8 lower and letter 5 about 7.8 higher.
        const double bounce = 8 * std::sin(i * 0.9);
        cairo_move_to(cr, xs[i] + dx, baseline + bounce + dy);
        cairo_text_path(cr, text);
    };

    // With strokes this wide, mitred joins would throw spikes from the sharp corners of letters.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Shadow, dark outer outline, white inner outline, then the coloured letters.
    for (size_t i = 0; i < kTitle.size(); ++i)
    {
        // All letters go into one path, so where the wide outlines of neighbours overlap the
        // translucent stroke is laid down once. Stroking letter by letter would darken those
        // places.
        letterPath(i, 6, 9);
    }
    cairo_set_source_rgba(cr, 0.03, 0.12, 0.3, 0.45);
    cairo_set_line_width(cr, 26);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    for (size_t i = 0; i < kTitle.size(); ++i)
    {
        letterPath(i, 0, 0);
    }
    Colour::Hex(0x0D2B5E).Use(cr);
    cairo_set_line_width(cr, 26);
    // The stroke is centred on the letter's edge, so 26 reaches 13 outwards and the white 12
    // reaches 6, leaving a dark rim of 7. The path must be preserved for the white stroke.
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 12);
    cairo_stroke(cr);
    // The fills come after all outlines, so no letter's outline covers its neighbour's face. Each
    // letter is filled separately because each has its own gradient.
    for (size_t i = 0; i < kTitle.size(); ++i)
    {
        letterPath(i, 0, 0);
        const Colour c = kLetterColours[i % kLetterColours.size()];
        // The gradient is fixed to the canvas, from y = 122 to 242, so light falls at the same
        // height on every letter whatever its bounce.
        cairo_pattern_t* fill = cairo_pattern_create_linear(0, baseline - 110, 0, baseline + 10);
        const Colour light = c.Lighter(0.3);
        const Colour dark = c.Darker(0.1);
        cairo_pattern_add_color_stop_rgb(fill, 0.0, light.r, light.g, light.b);
        cairo_pattern_add_color_stop_rgb(fill, 0.55, c.r, c.g, c.b);
        cairo_pattern_add_color_stop_rgb(fill, 1.0, dark.r, dark.g, dark.b);
        cairo_set_source(cr, fill);
        cairo_fill(cr);
        cairo_pattern_destroy(fill);
    }
}

void PaintInvitation(cairo_t* cr, const FontFace& font)
{
    font.Use(cr, 40);
    cairo_text_extents_t extents;
    const std::string text(kInvitation);
    cairo_text_extents(cr, text.c_str(), &extents);
    const double x = (BannerPainter::kWidth - extents.x_advance) / 2.0;
    const double y = 318;
    const double padX = 30;
    // A ribbon behind the line keeps it readable over the rays.
    const double left = x - padX;
    const double right = x + extents.x_advance + padX;
    const double top = y - 44;
    const double bottom = y + 16;
    cairo_set_source_rgba(cr, 0.05, 0.17, 0.37, 0.75);
    cairo_move_to(cr, left, top);
    cairo_line_to(cr, right, top);
    // Both ends are notched 14 inwards at mid-height, giving the swallowtail of a ribbon.
    cairo_line_to(cr, right - 14, (top + bottom) / 2);
    cairo_line_to(cr, right, bottom);
    cairo_line_to(cr, left, bottom);
    cairo_line_to(cr, left + 14, (top + bottom) / 2);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The fill cleared the path and its current point, so the text start is set after the ribbon
    // is drawn.
    cairo_move_to(cr, x, y);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_show_text(cr, text.c_str());
}
}

bool BannerPainter::Paint(const FontFace& font, const std::string& path, std::string& error)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    PaintSky(cr);
    // The two strings meet at the middle of the banner, and their outer ends lie 20 beyond the
    // edges so that they run out of view.
    FlagArt::DrawBunting(cr, -20, 18, kWidth * 0.5, 30, 60, 9, 46, kBuntingColours);
    FlagArt::DrawBunting(cr, kWidth * 0.5, 30, kWidth + 20, 18, 60, 9, 46, kBuntingColours);
    PaintHills(cr);
    PaintFlags(cr);
    PaintSplashes(cr);
    PaintTitle(cr, font);
    PaintInvitation(cr, font);
    cairo_destroy(cr);
    // The context is gone by now, but the surface lives on through our own reference until it is
    // written.
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
    {
        error = "cannot write " + path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}
}
