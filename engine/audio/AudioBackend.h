#pragma once

#include <optional>
#include <string>

namespace pq
{
class AudioClip;

// What the sources of a device did, in order: the recorder keeps these for tests.
struct SoundEvent
{
    enum class Kind
    {
        Play,
        Stop,
        Mute,
        Unmute
    };
    Kind kind = Kind::Play;
    std::string clip;
    // Path of the source's node from its root ("Canvas/Popup/CloseButton").
    std::string node;
    double time = 0;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
};

struct VoiceSettings
{
    // Already includes mute (0 when muted).
    float volume = 1;
    float pitch = 1;
    bool loop = false;
};

// Where the audio system sends sounds: the SDL2_mixer output, or a recorder in tests. Voices are
// numbered by the back end; 0 means nothing was started.
class AudioBackend
{
public:
    virtual ~AudioBackend() = default;
    virtual int Play(const AudioClip& clip, const VoiceSettings& settings) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    // Empty when the back end cannot tell; the system then goes by the clip's length.
    virtual std::optional<bool> IsPlaying(int voice) const = 0;
    virtual void Note(const SoundEvent&) {}
};
}
