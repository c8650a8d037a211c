// Clips and their files: how voices are mixed into one-shots and loops, levels, echoes, the WAV
// encoding, and that the table of recipes builds the same sounds every time.

#include "tools/sfx/Clip.h"
#include "tools/sfx/ClipBook.h"
#include "tools/sfx/WavWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace pq::sfx
{
namespace
{
// The release adds 0.05 s after the gate, so Beep(0.5, 0.2) sounds from 0.5 to 0.75 s. The lengths
// and silent windows in the tests below are worked out from this value and must move with it.
Voice Beep(double start, double gate)
{
    return Voice{.start = start, .gate = gate, .wave = Wave::Sine, .frequency = 500.0, .gain = 0.5,
        .envelope = {.attack = 0.01, .decay = 0.1, .sustain = 0.5, .release = 0.05}};
}

// Sums squared samples from the first time up to, but not including, the second. Times are cut
// down to whole sample indices and not checked against the clip, so the window must lie inside it.
// A result of exactly 0.0 is used as proof of silence.
double EnergyBetween(const Clip& clip, double from, double to)
{
    const auto& samples = clip.Samples();
    double energy = 0.0;
    for (size_t i = static_cast<size_t>(from * kSampleRate); i < static_cast<size_t>(to * kSampleRate); ++i)
    {
        energy += samples[i] * samples[i];
    }
    return energy;
}

TEST(SfxClip, AOneShotGrowsToHoldEachVoiceWithItsRelease)
{
    Clip clip;
    clip.Add(Beep(0.0, 0.1));
    EXPECT_NEAR(clip.Seconds(), 0.15, 1e-4);
    clip.Add(Beep(0.5, 0.2));
    EXPECT_NEAR(clip.Seconds(), 0.75, 1e-4);
    clip.Add(Beep(0.1, 0.1));
    EXPECT_NEAR(clip.Seconds(), 0.75, 1e-4) << "a voice inside the clip does not lengthen it";
    // The voices end at 0.15, 0.25 and 0.75 s, and the last one starts at 0.5 s, so this window
    // falls in the gap between them.
    EXPECT_EQ(EnergyBetween(clip, 0.26, 0.49), 0.0);
    EXPECT_GT(EnergyBetween(clip, 0.5, 0.7), 0.0);
}

TEST(SfxClip, ALoopKeepsItsLengthAndWrapsAVoiceRunningPastItsEndToItsStart)
{
    Clip loop = Clip::Loop(1.0);
    // The voice runs from 0.9 to 1.25 s, so its last 0.25 s lands at the loop's start, and 0.3 to
    // 0.85 s stays untouched.
    loop.Add(Beep(0.9, 0.3));
    EXPECT_EQ(loop.Samples().size(), static_cast<size_t>(kSampleRate));
    EXPECT_GT(EnergyBetween(loop, 0.0, 0.2), 0.0);
    EXPECT_EQ(EnergyBetween(loop, 0.3, 0.85), 0.0);

    // Played twice in a row, the wrapped note reads as one continuous note across the seam.
    Clip straight;
    straight.Add(Beep(0.9, 0.3));
    const auto& wrapped = loop.Samples();
    // Walks from the note's onset to the end of the unwrapped clip. The modulo folds the index
    // back, so sample 44100 of the straight clip is compared with sample 0 of the loop.
    for (size_t i = 0; i < straight.Samples().size() - static_cast<size_t>(0.9 * kSampleRate); ++i)
    {
        const size_t at = static_cast<size_t>(0.9 * kSampleRate) + i;
        ASSERT_NEAR(wrapped[at % wrapped.size()], straight.Samples()[at], 1e-12) << at;
    }
}

TEST(SfxClip, NormaliseSetsThePeakAndLeavesSilenceAlone)
{
    // The largest magnitude belongs to the negative sample, so the factor is 0.8 / 0.4 = 2 and the
    // 0.2 becomes 0.4.
    Clip clip = Clip::FromSamples({0.0, 0.2, -0.4, 0.1});
    clip.Normalise(0.8);
    EXPECT_NEAR(clip.Peak(), 0.8, 1e-12);
    EXPECT_NEAR(clip.Samples()[1], 0.4, 1e-12);

    // A peak of zero gives no usable scale factor, so the samples have to stay as they are.
    Clip silent = Clip::FromSamples(std::vector<double>(100, 0.0));
    silent.Normalise(0.8);
    EXPECT_EQ(silent.Peak(), 0.0);
}

TEST(SfxClip, EchoRepeatsASoundAndDiesAwayWithoutACutAtTheEnd)
{
    Clip clip;
    clip.Add(Beep(0.0, 0.05));
    const double dry = clip.Seconds();
    clip.Echo(0.2, 0.5, 0.5);
    EXPECT_GT(clip.Seconds(), dry + 0.2 * 5) << "a one-shot grows until its echoes have faded";
    // The dry beep is over at 0.1 s, so sound in this window can only come from the echo.
    EXPECT_GT(EnergyBetween(clip, 0.2, 0.3), 0.0) << "the first echo";
    EXPECT_EQ(clip.Samples().back(), 0.0);

    Clip loop = Clip::Loop(1.0);
    loop.Add(Beep(0.8, 0.05));
    loop.Echo(0.3, 0.5, 0.5);
    EXPECT_EQ(loop.Samples().size(), static_cast<size_t>(kSampleRate));
    // The echo 0.3 s after a note at 0.8 s sounds at 0.1 s, as on the second time round.
    EXPECT_GT(EnergyBetween(loop, 0.1, 0.2), 0.0);
}

uint32_t Read32(const std::vector<uint8_t>& bytes, size_t at)
{
    // The bytes are little-endian. The top one is widened to unsigned before the shift, since a
    // value of 128 or more would otherwise reach the sign bit of an int.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

int16_t ReadSample(const std::vector<uint8_t>& bytes, size_t index)
{
    // Samples follow the 44-byte header at two bytes each, so index 1 starts at byte 50 - 4 = 46.
    const size_t at = 44 + 2 * index;
    return static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8);
}

TEST(SfxWavWriter, WritesA16BitMonoPcmHeaderAndRoundedClampedSamples)
{
    const Clip clip = Clip::FromSamples({0.0, 0.5, 1.0, 1.5, -1.0, -3.0, 1e-6, -0.25});
    const std::vector<uint8_t> bytes = WavWriter::Encode(clip);
    ASSERT_EQ(bytes.size(), 44u + 2u * 8u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // The RIFF size leaves out its own eight-byte preamble: 60 bytes in total gives 52.
    EXPECT_EQ(Read32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Read32(bytes, 16), 16u);
    EXPECT_EQ(bytes[20] | bytes[21] << 8, 1) << "PCM";
    EXPECT_EQ(bytes[22] | bytes[23] << 8, 1) << "mono";
    EXPECT_EQ(Read32(bytes, 24), 44100u);
    // Bytes per second: 44100 samples of two bytes each.
    EXPECT_EQ(Read32(bytes, 28), 88200u);
    EXPECT_EQ(bytes[32] | bytes[33] << 8, 2);
    EXPECT_EQ(bytes[34] | bytes[35] << 8, 16);
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    EXPECT_EQ(Read32(bytes, 40), 16u);

    // Full scale is 32767 on both sides. 0.5 gives 16383.5, which rounds to 16384, and -0.25 gives
    // -8191.75, which rounds to -8192. Values beyond 1 or -1 are clamped rather than wrapped, and
    // 1e-6 rounds to 0.
    const std::vector<int16_t> expected = {0, 16384, 32767, 32767, -32767, -32767, 0, -8192};
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(ReadSample(bytes, i), expected[i]) << "sample " << i;
    }
}

TEST(SfxWavWriter, WritesTheWholeFileOrReportsWhyNot)
{
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("sfx-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    Clip clip;
    clip.Add(Beep(0.0, 0.1));
    std::string error;
    ASSERT_TRUE(WavWriter::Write(clip, folder / "beep.wav", error)) << error;
    std::ifstream file(folder / "beep.wav", std::ios::binary);
    const std::vector<uint8_t> written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, WavWriter::Encode(clip));
    EXPECT_FALSE(std::filesystem::exists(folder / "beep.wav.tmp"));

    // The folder "missing" is never created, so the write has to fail and its message has to
    // contain the path.
    EXPECT_FALSE(WavWriter::Write(clip, folder / "missing" / "beep.wav", error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    std::filesystem::remove_all(folder);
}

TEST(SfxClipBook, EveryRecipeBuildsTheSameSoundEachTimeWithinFullScale)
{
    std::set<std::string_view> names;
    for (const ClipRecipe& recipe : ClipBook::Recipes())
    {
        SCOPED_TRACE(std::string(recipe.name));
        EXPECT_TRUE(names.insert(recipe.name).second) << "listed twice";
        // Building twice in one process exposes a recipe that depends on state left over from an
        // earlier build. The comparison is made on the encoded 16-bit bytes.
        const Clip first = recipe.build();
        const Clip second = recipe.build();
        EXPECT_EQ(WavWriter::Encode(first), WavWriter::Encode(second));
        EXPECT_GT(first.Peak(), 0.1);
        EXPECT_LE(first.Peak(), 0.9) << "leave headroom: the game mixes several sources";
    }
}
}
}
