// Content checks of the synthesised sounds in the build's assets folder: every clip the game
// plays is there as a 16-bit mono WAV of a fitting length, audible, free of clipping and of
// clicks at its ends, and the music joins its end to its start without a seam.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path kSounds = std::filesystem::path(PENNAQUIL_BUILD_ASSETS) / "Sounds";
constexpr int kSampleRate = 44100;
constexpr double kFullScale = 32768.0;

struct ClipRule
{
    const char* name;
    double minSeconds;
    double maxSeconds;
};

// The sound manager's clips, the timer's alarm and the music, with the lengths they must keep:
// the wild-card sound waits as long as the tap clip lasts, the timer stops its alarm after 5 s.
const std::vector<ClipRule> kClips = {
    {"succesSoundFx", 0.05, 1.0},
    {"wrongSoundFx", 0.1, 1.0},
    {"hintBoosterSoundFx", 0.2, 2.0},
    {"pirateAlertSoundFx", 0.3, 2.0},
    {"colorButtonSoundFx", 0.03, 0.5},
    {"wildFlagSoundFx", 0.3, 2.0},
    {"eraserSoundFx", 0.1, 1.0},
    {"superEraserSoundFx", 0.2, 1.5},
    {"tapButtonSoundFx", 0.02, 0.2},
    {"tapLanguajeSoundFx", 0.03, 0.5},
    {"slideSoundFx", 0.1, 0.8},
    {"loseSoundFx", 0.5, 3.0},
    {"winSoundFx", 0.8, 3.0},
    {"starSound", 0.2, 1.5},
    {"turnPageSoundFx", 0.1, 0.8},
    {"countDownSoundFx", 0.05, 0.8},
    {"getBoosterSoundFx", 0.2, 1.5},
    {"coinDropSoundFx", 0.2, 1.5},
    {"alarmSoundFx", 3.0, 5.5},
    {"music", 20.0, 40.0},
};

struct Wav
{
    int format = 0;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<int16_t> samples;
};

uint32_t Read32(const std::vector<uint8_t>& bytes, size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

uint16_t Read16(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Walks the RIFF chunks; nullopt with a reason when the file is not a WAV the mixer can read.
std::optional<Wav> ReadWav(const std::filesystem::path& path, std::string& why)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF"
        || std::string(bytes.begin() + 8, bytes.begin() + 12) != "WAVE")
    {
        why = "no RIFF/WAVE header";
        return std::nullopt;
    }
    if (Read32(bytes, 4) != bytes.size() - 8)
    {
        why = "RIFF size does not match the file";
        return std::nullopt;
    }
    Wav wav;
    bool haveFormat = false;
    bool haveData = false;
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        const std::string id(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4);
        const uint32_t size = Read32(bytes, at + 4);
        const size_t body = at + 8;
        if (body + size > bytes.size())
        {
            why = "chunk " + id + " runs past the end";
            return std::nullopt;
        }
        if (id == "fmt " && size >= 16)
        {
            wav.format = Read16(bytes, body);
            wav.channels = Read16(bytes, body + 2);
            wav.sampleRate = static_cast<int>(Read32(bytes, body + 4));
            wav.bitsPerSample = Read16(bytes, body + 14);
            haveFormat = true;
        }
        else if (id == "data")
        {
            for (size_t i = 0; i + 1 < size; i += 2)
            {
                wav.samples.push_back(static_cast<int16_t>(Read16(bytes, body + i)));
            }
            haveData = true;
        }
        at = body + size + (size % 2);
    }
    if (!haveFormat || !haveData)
    {
        why = haveFormat ? "no data chunk" : "no fmt chunk";
        return std::nullopt;
    }
    return wav;
}

double Rms(const std::vector<int16_t>& samples)
{
    double sum = 0.0;
    for (int16_t s : samples)
    {
        sum += static_cast<double>(s) * s;
    }
    return std::sqrt(sum / static_cast<double>(std::max<size_t>(samples.size(), 1))) / kFullScale;
}

TEST(SoundsContent, EveryClipIsAnAudibleUnclippedMonoWavOfAFittingLength)
{
    std::vector<std::vector<int16_t>> seen;
    for (const ClipRule& rule : kClips)
    {
        SCOPED_TRACE(rule.name);
        const auto path = kSounds / (std::string(rule.name) + ".wav");
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        std::string why;
        const auto wav = ReadWav(path, why);
        ASSERT_TRUE(wav) << why;
        EXPECT_EQ(wav->format, 1) << "PCM";
        EXPECT_EQ(wav->channels, 1);
        EXPECT_EQ(wav->sampleRate, kSampleRate);
        EXPECT_EQ(wav->bitsPerSample, 16);

        const double seconds = static_cast<double>(wav->samples.size()) / kSampleRate;
        EXPECT_GE(seconds, rule.minSeconds);
        EXPECT_LE(seconds, rule.maxSeconds);

        int peak = 0;
        for (int16_t s : wav->samples)
        {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        EXPECT_LT(peak, 0.95 * kFullScale) << "too close to full scale: it clips when mixed";
        EXPECT_GT(peak, 0.2 * kFullScale) << "too quiet";
        EXPECT_GT(Rms(wav->samples), 0.01) << "nearly silent";

        EXPECT_EQ(std::find(seen.begin(), seen.end(), wav->samples), seen.end()) << "the same as another clip";
        seen.push_back(wav->samples);
    }
}

TEST(SoundsContent, EffectsStartAndEndInSilenceSoTheyDoNotClick)
{
    for (const ClipRule& rule : kClips)
    {
        if (std::string(rule.name) == "music")
        {
            continue;
        }
        SCOPED_TRACE(rule.name);
        std::string why;
        const auto wav = ReadWav(kSounds / (std::string(rule.name) + ".wav"), why);
        ASSERT_TRUE(wav && !wav->samples.empty()) << why;
        EXPECT_LT(std::abs(wav->samples.front()), 0.01 * kFullScale);
        EXPECT_LT(std::abs(wav->samples.back()), 0.01 * kFullScale);
    }
}

TEST(SoundsContent, TheMusicLoopsWithoutASeamAndStaysGentle)
{
    std::string why;
    const auto wav = ReadWav(kSounds / "music.wav", why);
    ASSERT_TRUE(wav && wav->samples.size() > static_cast<size_t>(kSampleRate)) << why;
    const auto& s = wav->samples;

    // Across the loop point the wave moves no more than it does from one sample to the next
    // anywhere inside the loop.
    double meanStep = 0.0;
    int largestStep = 0;
    for (size_t i = 1; i < s.size(); ++i)
    {
        const int step = std::abs(s[i] - s[i - 1]);
        meanStep += step;
        largestStep = std::max(largestStep, step);
    }
    meanStep /= static_cast<double>(s.size() - 1);
    const int seam = std::abs(s.front() - s.back());
    EXPECT_LE(seam, std::max(4.0 * meanStep, 64.0)) << "mean step " << meanStep;
    EXPECT_LE(seam, largestStep);

    // Level over the first and the last second agree: no fade in or out at the seam.
    const std::vector<int16_t> head(s.begin(), s.begin() + kSampleRate);
    const std::vector<int16_t> tail(s.end() - kSampleRate, s.end());
    EXPECT_NEAR(Rms(head), Rms(tail), 0.5 * Rms(tail));
    EXPECT_LT(Rms(s), 0.25) << "background music should sit under the effects";
}

// The scene data names each clip the sound manager holds; every one must have been synthesised.
TEST(SoundsContent, EveryClipTheSceneDataNamesExists)
{
    const auto table = std::filesystem::path(PENNAQUIL_BUILD_ASSETS) / "Scenes" / "SoundClips.json";
    if (!std::filesystem::exists(table))
    {
        GTEST_SKIP() << "no " << table;
    }
    std::ifstream file(table);
    const auto clips = nlohmann::json::parse(file, nullptr, false);
    ASSERT_TRUE(clips.is_object()) << table << " is not a JSON object";
    for (const auto& [field, value] : clips.items())
    {
        ASSERT_TRUE(value.is_string()) << field;
        const auto path = std::filesystem::path(PENNAQUIL_BUILD_ASSETS) / (value.get<std::string>() + ".wav");
        EXPECT_TRUE(std::filesystem::exists(path)) << field << ": " << path;
    }
}
}
