#pragma once

#include "tools/sfx/Envelope.h"
#include "tools/sfx/Filter.h"
#include "tools/sfx/Oscillator.h"

#include <cstdint>

namespace pq::sfx
{
// One note of a recipe: an oscillator with its pitch path, an envelope, an optional moving
// filter and slow modulations. A clip is the sum of its voices.
struct Voice
{
    double start = 0.0;
    double gate = 0.1;
    Wave wave = Wave::Sine;
    double frequency = 440.0;
    // 0 keeps the pitch; otherwise the pitch glides exponentially to it over glideTime (or over
    // the gate when glideTime is 0) and stays there.
    double frequencyEnd = 0.0;
    double glideTime = 0.0;
    double vibratoRate = 0.0;
    double vibratoDepth = 0.0; // semitones
    double tremoloRate = 0.0;
    double tremoloDepth = 0.0; // 0..1 of the level
    double gain = 1.0;
    Envelope envelope;
    FilterMode filter = FilterMode::None;
    double cutoff = 1000.0;
    // 0 keeps the cutoff; otherwise it moves exponentially to it over the note's whole length.
    double cutoffEnd = 0.0;
    double resonance = 0.707;
    uint32_t seed = 1;

    double Length() const { return envelope.Length(gate); }
};
}
