#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/core/DeviceSystem.h"
#include "engine/core/Object.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace pq
{
class AudioClip;
class AudioRecorder;
class AudioSource;
class Device;

// The device's sound output: it starts and stops the voices of audio sources on its back end and
// knows which still play. A device made with Get uses a recorder (silent); the app installs the
// SDL2_mixer back end. Clips are loaded once per path.
class AudioSystem : public DeviceSystem
{
public:
    explicit AudioSystem(Device& device);
    AudioSystem(Device& device, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    void BeginFrame() override;

    AudioBackend& Backend() { return *backend; }
    // The recorder when it is the back end, else null.
    AudioRecorder* Recorder();
    std::shared_ptr<const AudioClip> LoadClip(std::string_view path);

    // For AudioSource.
    int Start(const AudioSource& source, const std::shared_ptr<const AudioClip>& clip, const VoiceSettings& settings);
    void Stop(int voice);
    void SetVolume(int voice, float volume);
    bool IsPlaying(int voice) const;
    void Note(SoundEvent::Kind kind, const AudioSource& source);

private:
    struct Voice
    {
        std::shared_ptr<const AudioClip> clip;
        double startedAt = 0;
        bool loop = false;
        float pitch = 1;
    };

    Device& device;
    std::unique_ptr<AudioBackend> backend;
    std::map<int, Voice> voices;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
};
}
