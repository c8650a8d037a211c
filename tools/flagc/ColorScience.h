#pragma once

#include "tools/flagc/Rgba.h"

namespace flagc
{
// CIE L*a*b* under D65, the space in which colour differences are judged.
struct Lab
{
    double l = 0;
    double a = 0;
    double b = 0;
};

// sRGB (alpha ignored) to L*a*b*.
Lab ToLab(const Rgba& color);

// The CIEDE2000 colour difference with unit weights (kL = kC = kH = 1).
double Ciede2000(const Lab& first, const Lab& second);

double ColorDistance(const Rgba& first, const Rgba& second);

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
double Luminance(const Rgba& color);
}
