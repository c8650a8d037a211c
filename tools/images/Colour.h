/*
 * Carries a colour from a hex constant to the cairo source; the blends return new values, so
 * palette constants stay unchanged.
 */
#pragma once

#include <cairo.h>
#include <cstdint>

namespace pq::images
{
// An opaque colour in 0..1 channels, with the few blends the artwork uses.
struct Colour
{
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;

    // 0xF57C1F becomes 245/255, 124/255 and 31/255; bits above the lower 24 are ignored.
    static constexpr Colour Hex(uint32_t rgb)
    {
        return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
    }
    // Amount 0 keeps this colour and 1 gives the other; values outside that range are not clamped.
    Colour Mix(Colour other, double amount) const
    {
        return {r + (other.r - r) * amount, g + (other.g - g) * amount, b + (other.b - b) * amount};
    }
    Colour Lighter(double amount) const { return Mix({1.0, 1.0, 1.0}, amount); }
    Colour Darker(double amount) const { return Mix({0.0, 0.0, 0.0}, amount); }
    void Use(cairo_t* cr, double alpha = 1.0) const { cairo_set_source_rgba(cr, r, g, b, alpha); }
};
}
