#pragma once

#include "tools/sfx/Voice.h"

#include <cstddef>
#include <vector>

namespace pq::sfx
{
constexpr int kSampleRate = 44100;

// A mono sound being built: voices are mixed into it, effects applied, then it is scaled to its
// peak level and written out. A one-shot clip grows to hold what is added; a loop has a fixed
// length and wraps whatever runs past its end round to its start, so it repeats without a seam.
class Clip
{
public:
    Clip() = default;
    static Clip Loop(double seconds);
    static Clip FromSamples(std::vector<double> samples);

    void Add(const Voice& voice);
    // Feedback echo. A one-shot grows until the echoes have died away; a loop echoes round its
    // end into its start, as it would sound after playing for a while.
    void Echo(double delay, double feedback, double mix);
    // Scales the clip so its loudest sample reaches peak; a silent clip stays silent.
    void Normalise(double peak);

    double Peak() const;
    double Seconds() const { return static_cast<double>(samples.size()) / kSampleRate; }
    bool Looped() const { return looped; }
    const std::vector<double>& Samples() const { return samples; }

private:
    std::vector<double> samples;
    bool looped = false;
};
}
