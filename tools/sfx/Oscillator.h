#pragma once

#include "tools/sfx/Noise.h"

#include <cstdint>

namespace pq::sfx
{
// The frequency (Hz) of a MIDI note number: 69 is the A of 440 Hz, 12 notes an octave.
double Midi(double note);

enum class Wave
{
    Sine,
    Triangle,
    Square,
    Saw,
    Noise,
};

// One tone generator running at the synth's sample rate. The frequency may change on every
// sample (glides, vibrato) without a jump in phase; square and saw are band-limited at their
// edges so high notes do not alias into a harsh buzz.
class Oscillator
{
public:
    explicit Oscillator(Wave wave, uint32_t seed = 1);
    // The next sample, in [-1, 1], after advancing by one sample at this frequency (Hz).
    double Next(double frequency);

private:
    Wave wave;
    double phase = 0.0;
    Noise noise;
};
}
