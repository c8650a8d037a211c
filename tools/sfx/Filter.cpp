/*
 * Runs samples one at a time through a two-integrator filter. The integrator state carries over
 * between calls, so one Filter serves one stream, fed in order.
 */
#include "tools/sfx/Filter.h"

#include "tools/sfx/Clip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pq::sfx
{
Filter::Filter(FilterMode filterMode, double resonance)
    : mode(filterMode), damping(1.0 / std::max(resonance, 0.1))
{
}

double Filter::Process(double input, double cutoff)
{
    if (mode == FilterMode::None)
    {
        return input;
    }
    // The starting -1.0 differs from every positive cutoff, so the first such call computes the
    // coefficients; a steady cutoff then skips the tangent.
    if (cutoff != lastCutoff)
    {
        lastCutoff = cutoff;
        const double clamped = std::clamp(cutoff, 10.0, 0.45 * kSampleRate);
        g = std::tan(std::numbers::pi * clamped / kSampleRate);
        a1 = 1.0 / (1.0 + g * (g + damping));
        a2 = g * a1;
        a3 = g * a2;
    }
    const double v3 = input - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    switch (mode)
    {
    case FilterMode::LowPass:
        return v2;
    case FilterMode::HighPass:
        // Removing the damped band and the low part leaves the highs.
        return input - damping * v1 - v2;
    case FilterMode::BandPass:
        return v1;
    case FilterMode::None:
        break;
    }
    return input;
}
}
