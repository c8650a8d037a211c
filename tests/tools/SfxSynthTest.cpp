// The synth's building blocks: envelope shapes, oscillator pitch and range, reproducible noise,
// and what each filter mode lets through.

#include "tools/sfx/Clip.h"
#include "tools/sfx/Envelope.h"
#include "tools/sfx/Filter.h"
#include "tools/sfx/Noise.h"
#include "tools/sfx/Oscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace pq::sfx
{
namespace
{
// One envelope with the time in seconds its key is held. The label only names the case in failure
// messages.
struct EnvelopeCase
{
    const char* label;
    Envelope envelope;
    double gate;
};

TEST(SfxEnvelope, RisesToFullDecaysTowardsSustainAndEndsSilentAtTheEndOfTheRelease)
{
    // The third case lets go a quarter of the way through its attack and so never reaches full
    // level. The last has nothing after the gate and must end right at 0.3 s.
    const std::vector<EnvelopeCase> cases = {
        {"pluck", {.attack = 0.002, .decay = 0.1, .sustain = 0.0, .release = 0.05}, 0.1},
        {"pad", {.attack = 0.5, .decay = 1.0, .sustain = 0.7, .release = 1.2}, 2.0},
        {"gate inside the attack", {.attack = 0.2, .decay = 0.1, .sustain = 0.5, .release = 0.1}, 0.05},
        {"no release", {.attack = 0.01, .decay = 0.1, .sustain = 0.4, .release = 0.0}, 0.3},
    };
    for (const auto& [label, envelope, gate] : cases)
    {
        SCOPED_TRACE(label);
        EXPECT_EQ(envelope.At(-0.01, gate), 0.0);
        EXPECT_EQ(envelope.At(0.0, gate), 0.0);
        // Full level is reached only if the key is still held when the attack ends.
        if (envelope.attack < gate)
        {
            EXPECT_NEAR(envelope.At(envelope.attack, gate), 1.0, 1e-9);
        }
        double previous = 0.0;
        double peak = 0.0;
        // The walk stops short of this time, and the checks after the loop demand exact silence
        // from here on.
        const double end = envelope.Length(gate);
        for (double t = 0.0; t < end; t += 1e-4)
        {
            const double level = envelope.At(t, gate);
            ASSERT_GE(level, 0.0) << "t=" << t;
            ASSERT_LE(level, 1.0 + 1e-12) << "t=" << t;
            // The margin equals one step of the walk, so the previous sample also lies past the
            // peak. Without it, a sample taken just before the peak could be lower than the one
            // just after. The second condition covers a key let go during the attack, where the
            // fall begins at the gate.
            if (t > envelope.attack + 1e-4 || t > gate + 1e-4)
            {
                ASSERT_LE(level, previous + 1e-12) << "the level must only fall after the attack, t=" << t;
            }
            peak = std::max(peak, level);
            previous = level;
        }
        EXPECT_GT(peak, 0.2);
        EXPECT_EQ(envelope.At(end, gate), 0.0);
        EXPECT_EQ(envelope.At(end + 1.0, gate), 0.0);
    }
}

TEST(SfxEnvelope, HoldsItsSustainLevelAndReleasesFromWhereTheNoteWas)
{
    const Envelope organ{.attack = 0.01, .decay = 0.05, .sustain = 0.6, .release = 0.2};
    // Attack and decay take 0.06 s together, so by 1.99 s the level has long settled on the
    // sustain.
    EXPECT_NEAR(organ.At(1.99, 2.0), 0.6, 1e-6);
    // No jump when the key is let go: the release starts at the held level.
    EXPECT_NEAR(organ.At(2.0, 2.0), organ.At(2.0 - 1e-6, 2.0), 1e-4);
    // 2.1 s is halfway through the 0.2 s release, so the level must be strictly between the held
    // level and silence.
    EXPECT_LT(organ.At(2.1, 2.0), 0.6);
    EXPECT_GT(organ.At(2.1, 2.0), 0.0);
}

// Counts steps from below zero to zero or above, one per cycle, so one second yields about the
// frequency. The first sample only primes the comparison, so a rise at the very start goes
// uncounted; callers therefore allow a difference of one.
int UpwardZeroCrossings(Wave wave, double frequency, double seconds)
{
    Oscillator oscillator(wave);
    int crossings = 0;
    double previous = oscillator.Next(frequency);
    const int count = static_cast<int>(seconds * kSampleRate);
    for (int i = 1; i < count; ++i)
    {
        const double value = oscillator.Next(frequency);
        if (previous < 0.0 && value >= 0.0)
        {
            ++crossings;
        }
        previous = value;
    }
    return crossings;
}

TEST(SfxOscillator, EveryWaveformPlaysItsPitchWithinFullScaleAndCentredOnZero)
{
    for (Wave wave : {Wave::Sine, Wave::Triangle, Wave::Square, Wave::Saw})
    {
        SCOPED_TRACE(static_cast<int>(wave));
        // 441 Hz takes exactly 100 samples per cycle, while 3000 Hz takes 14.7, so there the cycle
        // boundaries fall between samples.
        EXPECT_NEAR(UpwardZeroCrossings(wave, 441.0, 1.0), 441, 1);
        EXPECT_NEAR(UpwardZeroCrossings(wave, 3000.0, 1.0), 3000, 1);

        Oscillator oscillator(wave);
        double sum = 0.0;
        double peak = 0.0;
        // One second at 1234 Hz holds a whole number of cycles, so a centred wave sums to nearly
        // zero.
        for (int i = 0; i < kSampleRate; ++i)
        {
            const double value = oscillator.Next(1234.0);
            sum += value;
            peak = std::max(peak, std::fabs(value));
        }
        EXPECT_LE(peak, 1.0 + 1e-9);
        EXPECT_GT(peak, 0.9);
        EXPECT_NEAR(sum / kSampleRate, 0.0, 0.01);
    }
}

TEST(SfxOscillator, ChangesPitchWithoutAJumpInTheWave)
{
    Oscillator oscillator(Wave::Sine);
    double previous = oscillator.Next(200.0);
    double largestStep = 0.0;
    for (int i = 0; i < 4410; ++i)
    {
        // The pitch changes halfway, at sample 2205, on the same oscillator, which must carry its
        // phase over.
        const double value = oscillator.Next(i < 2205 ? 200.0 : 400.0);
        largestStep = std::max(largestStep, std::fabs(value - previous));
        previous = value;
    }
    // A 400 Hz sine moves at most 2 pi 400 / 44100 per sample; a phase reset would jump further.
    EXPECT_LE(largestStep, 2.0 * std::numbers::pi * 400.0 / kSampleRate + 1e-9);
}

TEST(SfxNoise, TheSameSeedGivesTheSameSamplesAndOtherSeedsOthers)
{
    Noise first(7);
    Noise again(7);
    Noise other(8);
    int differing = 0;
    double sum = 0.0;
    const int count = 10000;
    for (int i = 0; i < count; ++i)
    {
        const double value = first.Next();
        // Each generator is drawn from exactly once per round, which keeps the three sequences in
        // step.
        ASSERT_EQ(value, again.Next());
        ASSERT_GE(value, -1.0);
        ASSERT_LT(value, 1.0);
        differing += value != other.Next() ? 1 : 0;
        sum += value;
    }
    EXPECT_GT(differing, count - 10);
    // For values spread evenly over this range, the mean of 10000 has a standard deviation near
    // 0.006, so the tolerance is about five of them.
    EXPECT_NEAR(sum / count, 0.0, 0.03);
    // A zero xorshift state would stay zero for ever.
    Noise zero(0);
    EXPECT_NE(zero.Next(), zero.Next());
}

// Measures gain as the root of output energy over input energy, which cancels the sine's own
// level. The filter runs for half a second but only the second quarter second counts, so the
// start-up transient does not colour the result.
double SteadyGain(FilterMode mode, double cutoff, double frequency)
{
    Filter filter(mode);
    Oscillator oscillator(Wave::Sine);
    double in = 0.0;
    double out = 0.0;
    for (int i = 0; i < kSampleRate / 2; ++i)
    {
        const double value = oscillator.Next(frequency);
        const double filtered = filter.Process(value, cutoff);
        if (i >= kSampleRate / 4)
        {
            in += value * value;
            out += filtered * filtered;
        }
    }
    return std::sqrt(out / in);
}

TEST(SfxFilter, EachModePassesItsBandAndCutsTheRest)
{
    struct Case
    {
        FilterMode mode;
        double frequency;
        double minGain;
        double maxGain;
    };
    // Every case runs with the cutoff at 1000 Hz. The 0.03 limits call for a steep slope: a
    // single-pole low-pass would still let through about 0.12 at 8000 Hz. The band-pass is
    // expected to pass its centre at 0.6 to 0.8, not at full level.
    const std::vector<Case> cases = {
        {FilterMode::None, 8000.0, 0.999, 1.001},
        {FilterMode::LowPass, 100.0, 0.95, 1.01},
        {FilterMode::LowPass, 8000.0, 0.0, 0.03},
        {FilterMode::HighPass, 8000.0, 0.95, 1.01},
        {FilterMode::HighPass, 100.0, 0.0, 0.03},
        {FilterMode::BandPass, 1000.0, 0.6, 0.8},
        {FilterMode::BandPass, 100.0, 0.0, 0.1},
        {FilterMode::BandPass, 10000.0, 0.0, 0.1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " at " << c.frequency << " Hz");
        const double gain = SteadyGain(c.mode, 1000.0, c.frequency);
        EXPECT_GE(gain, c.minGain);
        EXPECT_LE(gain, c.maxGain);
    }
}

TEST(SfxFilter, StaysStableForCutoffsOutsideTheAudibleRange)
{
    // Zero, a negative value and one far above half the sample rate. Noise excites the filter
    // across the spectrum, and a full second gives growing feedback time to overflow into infinity
    // or NaN.
    for (double cutoff : {0.0, -50.0, 1e6})
    {
        Filter filter(FilterMode::LowPass, 5.0);
        Noise noise(3);
        for (int i = 0; i < kSampleRate; ++i)
        {
            ASSERT_TRUE(std::isfinite(filter.Process(noise.Next(), cutoff))) << "cutoff " << cutoff;
        }
    }
}
}
}
