#include "tools/sfx/Envelope.h"

#include <algorithm>
#include <cmath>

namespace pq::sfx
{
namespace
{
// The decay falls by 60 dB over its time, the usual measure of a sound dying away.
constexpr double kDecayFloor = 0.001;
}

double Envelope::HeldLevel(double t) const
{
    if (t < attack)
    {
        return t / attack;
    }
    if (decay <= 0.0)
    {
        return sustain;
    }
    const double x = (t - attack) / decay;
    return sustain + (1.0 - sustain) * std::pow(kDecayFloor, x);
}

double Envelope::At(double t, double gate) const
{
    if (t < 0.0)
    {
        return 0.0;
    }
    if (t < gate)
    {
        return HeldLevel(t);
    }
    if (release <= 0.0)
    {
        return 0.0;
    }
    const double r = (t - gate) / release;
    if (r >= 1.0)
    {
        return 0.0;
    }
    // Linear times exponential: shaped like a natural fade, yet exactly zero at the end.
    return HeldLevel(std::max(gate, 0.0)) * (1.0 - r) * std::pow(0.01, r);
}
}
