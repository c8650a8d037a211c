/*
 * Builds sounds as a buffer of doubles at kSampleRate. Add renders a voice sample by sample
 * through oscillator, filter and envelope and sums it into the buffer; Echo then reworks the whole
 * buffer and Normalise rescales it. Sums may pass full scale along the way, so Normalise belongs
 * last. The looped flag decides whether sound past the end wraps round or lengthens the clip.
 */
#include "tools/sfx/Clip.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace pq::sfx
{
namespace
{
size_t ToSamples(double seconds)
{
    // Rounds to the nearest sample, so 0.11 s gives 4851 even if the product lands just below it;
    // negative times become 0.
    return static_cast<size_t>(std::llround(std::max(seconds, 0.0) * kSampleRate));
}

// Moves by equal ratios, as pitch is heard: halfway from 400 to 1600 is 800. An end value of zero
// or less means no glide.
double Glide(double from, double to, double progress)
{
    if (to <= 0.0 || to == from)
    {
        return from;
    }
    return from * std::pow(to / from, std::clamp(progress, 0.0, 1.0));
}
}

Clip Clip::Loop(double seconds)
{
    Clip clip;
    clip.samples.assign(ToSamples(seconds), 0.0);
    clip.looped = true;
    return clip;
}

Clip Clip::FromSamples(std::vector<double> values)
{
    Clip clip;
    clip.samples = std::move(values);
    return clip;
}

void Clip::Add(const Voice& voice)
{
    const size_t first = ToSamples(voice.start);
    const size_t count = ToSamples(voice.Length());
    if (looped)
    {
        // An empty loop has nowhere to wrap to, and the modulo below would divide by zero.
        if (samples.empty())
        {
            return;
        }
    }
    else if (samples.size() < first + count)
    {
        samples.resize(first + count, 0.0);
    }

    Oscillator oscillator(voice.wave, voice.seed);
    Filter filter(voice.filter, voice.resonance);
    const double glideTime = voice.glideTime > 0.0 ? voice.glideTime : voice.gate;
    const double length = voice.Length();
    for (size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / kSampleRate;
        double frequency = Glide(voice.frequency, voice.frequencyEnd, t / glideTime);
        if (voice.vibratoDepth > 0.0)
        {
            const double semitones = voice.vibratoDepth * std::sin(2.0 * std::numbers::pi * voice.vibratoRate * t);
            // Depth is in semitones, twelve to a doubling, so a depth of 0.3 swings the pitch by
            // about 1.7 percent.
            frequency *= std::exp2(semitones / 12.0);
        }
        double value = oscillator.Next(frequency);
        value = filter.Process(value, Glide(voice.cutoff, voice.cutoffEnd, t / length));
        double level = voice.gain * voice.envelope.At(t, voice.gate);
        if (voice.tremoloDepth > 0.0)
        {
            // The factor starts at 1 and dips to 1 - depth: a depth of 0.8 swings between 1 and
            // 0.2.
            level *= 1.0 - voice.tremoloDepth * 0.5 * (1.0 - std::cos(2.0 * std::numbers::pi * voice.tremoloRate * t));
        }
        samples[(first + i) % samples.size()] += value * level;
    }
}

void Clip::Echo(double delay, double feedback, double mix)
{
    // A lag of at least one sample keeps a one-shot's echo reading earlier samples, not the one
    // being written.
    const size_t lag = std::max<size_t>(ToSamples(delay), 1);
    feedback = std::clamp(feedback, 0.0, 0.95);
    if (samples.empty() || feedback <= 0.0)
    {
        return;
    }
    const std::vector<double> dry = samples;
    std::vector<double> wet;
    if (looped)
    {
        // Going round the loop several times settles the echoes into their steady state, where
        // the end of the loop feeds its start exactly as on a second play.
        wet = dry;
        const size_t n = wet.size();
        // Counts the repeats needed to fall to 1e-5, converts them to laps and adds one. Feedback
        // 0.5 with a lag of a quarter loop needs 16.6 repeats, or 4.15 laps, so 6 are run.
        const int laps = static_cast<int>(std::ceil(std::log(1e-5) / std::log(feedback) * lag / n)) + 1;
        for (int lap = 0; lap < laps; ++lap)
        {
            for (size_t i = 0; i < n; ++i)
            {
                // Adding n before subtracting keeps the unsigned index from going below zero; lag
                // % n allows a delay longer than the loop.
                wet[i] = dry[i] + feedback * wet[(i + n - lag % n) % n];
            }
        }
    }
    else
    {
        // Time for the echoes to fall to a thousandth: a delay of 0.13 with feedback 0.25 gives
        // about 0.65 s.
        const double tail = delay * std::log(1e-3) / std::log(feedback);
        wet = dry;
        wet.resize(dry.size() + ToSamples(tail), 0.0);
        for (size_t i = lag; i < wet.size(); ++i)
        {
            wet[i] += feedback * wet[i - lag];
        }
        samples.resize(wet.size(), 0.0);
    }
    for (size_t i = 0; i < samples.size(); ++i)
    {
        // The wet signal already contains the dry one, so mix changes only the echoes; the first
        // comes out at mix * feedback.
        samples[i] += mix * (wet[i] - samples[i]);
    }
    if (!looped)
    {
        // The echoes are cut where they are 60 dB down; a short fade makes the cut silent.
        const size_t fade = std::min<size_t>(ToSamples(0.02), samples.size());
        for (size_t i = 0; i < fade; ++i)
        {
            // Counts back from the end, so the last sample becomes exactly zero.
            samples[samples.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
        }
    }
}

double Clip::Peak() const
{
    double peak = 0.0;
    for (double value : samples)
    {
        peak = std::max(peak, std::fabs(value));
    }
    return peak;
}

void Clip::Normalise(double peak)
{
    const double current = Peak();
    // Silent and empty clips both have a peak of 0, which would make the scale a division by zero.
    if (current <= 0.0)
    {
        return;
    }
    const double scale = peak / current;
    for (double& value : samples)
    {
        value *= scale;
    }
}
}
