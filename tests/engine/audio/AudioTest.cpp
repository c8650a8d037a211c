/*
 * Checks sound playback at two levels. The AudioSource tests play a clip with a stated length on a
 * default device and read back what the audio system's recorder noted, while time moves only
 * through device steps. The clip and mixer tests write a short WAV tone into a scratch folder and
 * load it by resource path. The mixer tests also swap in an audio system with a MixerBackend, and
 * the SDL driver is picked through the environment before that backend is built.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MixerBackend.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace pq
{
namespace
{
constexpr float frame = 1.0f / 60;

// WAV numbers are little-endian; shifting out one byte at a time gives that order whatever the
// host's own is.
void Put32(std::ofstream& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
    {
        out.put(static_cast<char>((v >> (8 * i)) & 0xff));
    }
}

void Put16(std::ofstream& out, uint16_t v)
{
    out.put(static_cast<char>(v & 0xff));
    out.put(static_cast<char>(v >> 8));
}

// A 16-bit mono tone of the given length.
void WriteWav(const std::filesystem::path& file, double seconds)
{
    const uint32_t rate = 22050;
    // The cast drops a partial frame: 0.25 s gives 5512.5, so 5512 frames and 11024 bytes of
    // samples.
    const auto frames = static_cast<uint32_t>(seconds * rate);
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8 bytes: 36 for the rest of the header plus the samples,
    // 11060 for 5512 frames.
    Put32(out, 36 + frames * 2);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    // Format 1 is uncompressed PCM; the next 1 is the channel count.
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, rate);
    Put32(out, rate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, frames * 2);
    for (uint32_t i = 0; i < frames; ++i)
    {
        // The sign flips every 25 frames, so a cycle takes 50 and the square wave sounds at 22050
        // / 50 = 441 Hz. The cast turns -8000 into 57536, which has the same 16 bits.
        Put16(out, static_cast<uint16_t>((i / 25) % 2 ? 8000 : -8000));
    }
}

// Tests declare this before their Device, so the folder is deleted only after the device is gone.
// The process id keeps test programs that run side by side apart.
struct TempAssets
{
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("pq-audio-" + std::to_string(::getpid()));
    TempAssets()
    {
        std::filesystem::create_directories(root / "Sounds");
        WriteWav(root / "Sounds/Click.wav", 0.25);
    }
    ~TempAssets() { std::filesystem::remove_all(root); }
};

struct SourceScene
{
    // Must stay first: the node below is made from it, and members are initialised in this order.
    Device device{DeviceOptions{.seed = 1}};
    Node* node = device.CreateNode("Canvas");
    AudioSource* source = nullptr;
    SourceScene()
    {
        source = node->CreateChild("Button")->AddComponent<AudioSource>();
        // The length of 0.5 s is given outright, so no sound file has to be written.
        source->clip = std::make_shared<AudioClip>("Sounds/Click", "unused.wav", 0.5);
    }
    AudioRecorder& Recorder() { return *device.Get<AudioSystem>().Recorder(); }
    void RunFor(double seconds)
    {
        // Adding 0.5 rounds to the nearest frame; a bare cast would lose one when the product
        // lands just under a whole number. 0.4 s is 24 steps.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i)
        {
            device.Step(frame);
        }
    }
};
}

TEST(AudioSource, RecorderKeepsPlaysStopsAndMutesWithNodeAndTime)
{
    SourceScene s;
    // Sixty steps bring the clock to 1.0 s and none follow, so all the events below carry that
    // time.
    s.RunFor(1);
    s.source->Play();
    s.source->SetMute(true);
    EXPECT_TRUE(s.source->IsPlaying());
    s.source->SetMute(false);
    s.source->Stop();
    // The second stop finds nothing playing and must leave no event, hence four and not five.
    s.source->Stop();
    EXPECT_FALSE(s.source->IsPlaying());

    const auto& events = s.Recorder().Events();
    ASSERT_EQ(events.size(), 4u);
    const SoundEvent::Kind kinds[] = {SoundEvent::Kind::Play, SoundEvent::Kind::Mute, SoundEvent::Kind::Unmute, SoundEvent::Kind::Stop};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(events[i].kind, kinds[i]) << i;
        EXPECT_EQ(events[i].clip, "Click");
        EXPECT_EQ(events[i].node, "Canvas/Button");
        EXPECT_NEAR(events[i].time, 1.0, 1e-6);
    }
    EXPECT_EQ(s.Recorder().PlayCount("Click"), 1u);
}

TEST(AudioSource, PlaysForTheClipsLengthUnlessItLoops)
{
    SourceScene s;
    s.source->Play();
    // 24 frames stay inside the 0.5 s clip; the 12 after them make 0.6 s, past its end.
    s.RunFor(0.4);
    EXPECT_TRUE(s.source->IsPlaying());
    s.RunFor(0.2);
    EXPECT_FALSE(s.source->IsPlaying());

    s.source->loop = true;
    s.source->Play();
    s.RunFor(3);
    EXPECT_TRUE(s.source->IsPlaying());
    EXPECT_EQ(s.Recorder().PlayCount("Click"), 2u);
    EXPECT_TRUE(s.Recorder().Plays().back().loop);
}

TEST(AudioSource, DeactivationStopsTheSoundAndADisabledSourceDoesNotPlay)
{
    SourceScene s;
    s.source->loop = true;
    s.source->Play();
    // The source sits on the child Button, so it is stopped through its parent.
    s.node->SetActive(false);
    EXPECT_FALSE(s.source->IsPlaying());
    ASSERT_EQ(s.Recorder().Events().size(), 2u);
    EXPECT_EQ(s.Recorder().Events().back().kind, SoundEvent::Kind::Stop);

    LogCapture log;
    log.Silence();
    s.source->Play();
    EXPECT_EQ(s.Recorder().PlayCount("Click"), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "disabled"));

    // With the node active again, the missing clip is the only reason left to refuse the play.
    s.node->SetActive(true);
    s.source->clip.reset();
    s.source->Play();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "has no clip"));
    // Still the first play alone: reactivating the node did not restart the looped sound.
    EXPECT_EQ(s.Recorder().Plays().size(), 1u);
}

TEST(AudioClip, LoadsByResourcePathAndMeasuresWavFiles)
{
    TempAssets assets;
    Device device(DeviceOptions{.assetsDir = assets.root, .seed = 1});
    auto clip = device.Get<AudioSystem>().LoadClip("Sounds/Click");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "Click");
    EXPECT_NEAR(clip->Length(), 0.25, 0.01);
    // Asking again gives the same clip object, not an equal copy.
    EXPECT_EQ(device.Get<AudioSystem>().LoadClip("Sounds/Click"), clip);

    LogCapture log;
    log.Silence();
    EXPECT_EQ(device.Get<AudioSystem>().LoadClip("Sounds/Missing"), nullptr);
    EXPECT_TRUE(log.Contains("Sounds/Missing"));
}

TEST(MixerBackend, PlaysAndStopsOnTheDummyDevice)
{
    TempAssets assets;
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    Device device(DeviceOptions{.assetsDir = assets.root, .seed = 1});
    auto& audio = device.Set<AudioSystem>(std::make_unique<AudioSystem>(device, std::make_unique<MixerBackend>()));
    ASSERT_TRUE(static_cast<MixerBackend&>(audio.Backend()).Open());
    auto* source = device.CreateNode("Music")->AddComponent<AudioSource>();
    source->clip = audio.LoadClip("Sounds/Click");
    source->loop = true;
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());

    // Both are changed while nothing plays, so the next play has to start with them.
    source->pitch = 1.5f;
    source->SetVolume(0.5f);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
}

TEST(MixerBackend, LongLoopedMusicIsStreamedNotDecodedWhole)
{
    TempAssets assets;
    // 30 s of 22 kHz mono: 1.3 MB on disk, 11 MB once decoded for the output.
    WriteWav(assets.root / "Sounds/Music.wav", 30);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    Device device(DeviceOptions{.assetsDir = assets.root, .seed = 1});
    auto& audio = device.Set<AudioSystem>(std::make_unique<AudioSystem>(device, std::make_unique<MixerBackend>()));
    auto& mixer = static_cast<MixerBackend&>(audio.Backend());
    ASSERT_TRUE(mixer.Open());
    auto* music = device.CreateNode("Music")->AddComponent<AudioSource>();
    music->clip = audio.LoadClip("Sounds/Music");
    music->loop = true;
    music->Play();
    EXPECT_TRUE(music->IsPlaying());
    // The 30 s loop plays without a decoded clip being held; the 0.25 s click below raises the
    // count to 1.
    EXPECT_EQ(mixer.DecodedCount(), 0u);

    // An effect beside it is decoded and plays on its own channel.
    auto* click = device.CreateNode("Click")->AddComponent<AudioSource>();
    click->clip = audio.LoadClip("Sounds/Click");
    click->Play();
    EXPECT_TRUE(click->IsPlaying());
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(mixer.DecodedCount(), 1u);
    music->SetVolume(0.3f);
    music->Stop();
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_TRUE(click->IsPlaying());
}

// The game opens the device after its first frame: what was played before then starts when it
// opens, in order, unless it was stopped meanwhile.
TEST(MixerBackend, SoundsPlayedBeforeALateOpenStartWhenItOpens)
{
    TempAssets assets;
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    Device device(DeviceOptions{.assetsDir = assets.root, .seed = 1});
    auto& audio = device.Set<AudioSystem>(
        std::make_unique<AudioSystem>(device, std::make_unique<MixerBackend>(MixerBackend::Opening::Later)));
    auto& mixer = static_cast<MixerBackend&>(audio.Backend());
    // With Opening::Later this stays false until OpenDevice() is called.
    EXPECT_FALSE(mixer.Open());
    auto* music = device.CreateNode("Music")->AddComponent<AudioSource>();
    music->clip = audio.LoadClip("Sounds/Click");
    music->loop = true;
    music->Play();
    auto* stopped = device.CreateNode("Stopped")->AddComponent<AudioSource>();
    stopped->clip = audio.LoadClip("Sounds/Click");
    stopped->loop = true;
    stopped->Play();
    stopped->Stop();
    // A source waiting for the device already counts as playing, though nothing is decoded yet.
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(mixer.DecodedCount(), 0u);

    mixer.OpenDevice();
    ASSERT_TRUE(mixer.Open());
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_FALSE(stopped->IsPlaying());
    EXPECT_EQ(mixer.DecodedCount(), 1u);
    // Opening a second time must leave the running sound alone.
    mixer.OpenDevice();
    EXPECT_TRUE(music->IsPlaying());
    music->Stop();
    EXPECT_FALSE(music->IsPlaying());
}

TEST(MixerBackend, WithoutADeviceItIsSilentAndSaysSoOnce)
{
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied, because setenv may change the storage that getenv pointed to.
    const std::string saved = before != nullptr ? before : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    log.Silence();
    {
        // Two backends meet the unknown driver, yet the message is expected once for both
        // together.
        MixerBackend first;
        MixerBackend second;
        EXPECT_FALSE(first.Open());
        AudioClip clip("Sounds/Click", "unused.wav", 0.5);
        // Play still returns a nonzero id, while IsPlaying answers with no value instead of false.
        EXPECT_NE(first.Play(clip, {}), 0);
        EXPECT_FALSE(first.IsPlaying(1).has_value());
    }
    EXPECT_EQ(log.Count("No audio device"), 1u);
    ::setenv("SDL_AUDIODRIVER", saved.empty() ? "dummy" : saved.c_str(), 1);
}
}
