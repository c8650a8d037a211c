/*
 * Computes each waveform from a phase counted in cycles, which advances by frequency over sample
 * rate per sample.
 */
#include "tools/sfx/Oscillator.h"

#include "tools/sfx/Clip.h"

#include <numbers>
#include <cmath>

namespace pq::sfx
{
double Midi(double note)
{
    // Note 81 is 12 above 69, so the factor is 2 and the result 880 Hz.
    return 440.0 * std::exp2((note - 69.0) / 12.0);
}

namespace
{
// Polynomial correction of a unit step at phase 0, spread over one sample on each side.
double PolyBlep(double t, double dt)
{
    // Just after the edge the correction rises from -1 to 0; just before it, from 0 to 1.
    if (t < dt)
    {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt)
    {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
}

Oscillator::Oscillator(Wave waveform, uint32_t seed) : wave(waveform), noise(seed)
{
}

double Oscillator::Next(double frequency)
{
    // At most half a cycle per sample, so one subtraction is enough to wrap the phase.
    const double dt = std::fmin(frequency / kSampleRate, 0.5);
    double value = 0.0;
    switch (wave)
    {
    case Wave::Sine:
        value = std::sin(2.0 * std::numbers::pi * phase);
        break;
    case Wave::Triangle:
        value = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
        break;
    case Wave::Square:
    {
        value = phase < 0.5 ? 1.0 : -1.0;
        value += PolyBlep(phase, dt);
        // The falling edge at phase 0.5 is moved to 0, where PolyBlep expects it.
        double shifted = phase + 0.5;
        if (shifted >= 1.0)
        {
            shifted -= 1.0;
        }
        value -= PolyBlep(shifted, dt);
        break;
    }
    case Wave::Saw:
        value = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
        break;
    case Wave::Noise:
        value = noise.Next();
        break;
    }
    phase += dt;
    if (phase >= 1.0)
    {
        phase -= 1.0;
    }
    return value;
}
}
