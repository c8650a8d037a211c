/*
 * Turns sRGB colours into L*a*b* and measures how far apart two of them look. ToLab undoes the
 * sRGB curve, goes through XYZ and applies the Lab curve; Ciede2000 compares two results in
 * lightness, chroma and hue, with angles kept in degrees between the helpers. Everything is a pure
 * function without shared state.
 */
#include "tools/flagc/ColorScience.h"

#include <cmath>
#include <numbers>

namespace flagc
{
namespace
{
// Bytes up to 10 (10 / 255 = 0.0392) take the straight piece near black, and from 11 (0.0431) the
// power curve applies.
double Linear(std::uint8_t channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Both pieces meet at epsilon. The straight one gives 16 / 116 for t = 0, which makes L exactly 0
// for black up to rounding.
double LabCurve(double t)
{
    constexpr double epsilon = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    return t > epsilon ? std::cbrt(t) : (kappa * t + 16.0) / 116.0;
}

double Degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// Takes b before a, as atan2 does, and moves negative angles up by a full turn: -90 becomes 270. A
// grey has no hue and gets 0, which the mean hue in Ciede2000 relies on.
double HueAngle(double b, double a)
{
    if (a == 0 && b == 0)
    {
        return 0;
    }
    const double h = Degrees(std::atan2(b, a));
    return h < 0 ? h + 360.0 : h;
}
}

Lab ToLab(const Rgba& color)
{
    const double r = Linear(color.r);
    const double g = Linear(color.g);
    const double b = Linear(color.b);
    // sRGB primaries to XYZ, normalised by the D65 white point.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    // No division here, because the white point has Y = 1.
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const double fx = LabCurve(x);
    const double fy = LabCurve(y);
    const double fz = LabCurve(z);
    return Lab{116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double Ciede2000(const Lab& first, const Lab& second)
{
    const double pow25to7 = 6103515625.0;
    const double c1 = std::hypot(first.a, first.b);
    const double c2 = std::hypot(second.a, second.b);
    const double cMean7 = std::pow((c1 + c2) / 2.0, 7.0);
    // Close to 0.5 for greyish pairs and close to 0 for vivid ones, so a is stretched by up to
    // half near the neutral axis.
    const double g = 0.5 * (1.0 - std::sqrt(cMean7 / (cMean7 + pow25to7)));
    const double a1 = (1.0 + g) * first.a;
    const double a2 = (1.0 + g) * second.a;
    const double c1p = std::hypot(a1, first.b);
    const double c2p = std::hypot(a2, second.b);
    const double h1p = HueAngle(first.b, a1);
    const double h2p = HueAngle(second.b, a2);

    const double deltaL = second.l - first.l;
    const double deltaC = c2p - c1p;
    double deltaHue = 0;
    if (c1p * c2p != 0)
    {
        deltaHue = h2p - h1p;
        // Takes the short way round the circle: from 350 to 10 the raw difference is -340, which
        // becomes 20.
        if (deltaHue > 180.0)
        {
            deltaHue -= 360.0;
        }
        else if (deltaHue < -180.0)
        {
            deltaHue += 360.0;
        }
    }
    const double deltaH = 2.0 * std::sqrt(c1p * c2p) * std::sin(Radians(deltaHue / 2.0));

    const double lMean = (first.l + second.l) / 2.0;
    const double cMeanP = (c1p + c2p) / 2.0;
    double hMean = h1p + h2p;
    // If either colour is grey its hue is 0, so the undivided sum is already the other colour's
    // hue. Otherwise the mean lies on the shorter arc: 350 and 10 give (360 - 360) / 2 = 0, and
    // 300 and 20 give (320 + 360) / 2 = 340.
    if (c1p * c2p != 0)
    {
        if (std::fabs(h1p - h2p) <= 180.0)
        {
            hMean /= 2.0;
        }
        else if (h1p + h2p < 360.0)
        {
            hMean = (hMean + 360.0) / 2.0;
        }
        else
        {
            hMean = (hMean - 360.0) / 2.0;
        }
    }
    const double t = 1.0 - 0.17 * std::cos(Radians(hMean - 30.0)) + 0.24 * std::cos(Radians(2.0 * hMean)) +
                     0.32 * std::cos(Radians(3.0 * hMean + 6.0)) - 0.20 * std::cos(Radians(4.0 * hMean - 63.0));
    const double deltaTheta = 30.0 * std::exp(-std::pow((hMean - 275.0) / 25.0, 2.0));
    const double cMeanP7 = std::pow(cMeanP, 7.0);
    const double rc = 2.0 * std::sqrt(cMeanP7 / (cMeanP7 + pow25to7));
    const double lOffset = (lMean - 50.0) * (lMean - 50.0);
    const double sl = 1.0 + 0.015 * lOffset / std::sqrt(20.0 + lOffset);
    const double sc = 1.0 + 0.045 * cMeanP;
    const double sh = 1.0 + 0.015 * cMeanP * t;
    // Couples chroma and hue differences, noticeably only for mean hues around 275 degrees, where
    // deltaTheta peaks.
    const double rt = -std::sin(Radians(2.0 * deltaTheta)) * rc;

    const double l = deltaL / sl;
    const double c = deltaC / sc;
    const double h = deltaH / sh;
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

double ColorDistance(const Rgba& first, const Rgba& second)
{
    return Ciede2000(ToLab(first), ToLab(second));
}

double Luminance(const Rgba& color)
{
    return 0.2126 * Linear(color.r) + 0.7152 * Linear(color.g) + 0.0722 * Linear(color.b);
}
}
