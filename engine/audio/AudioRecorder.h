#pragma once

#include "engine/audio/AudioBackend.h"

#include <string_view>
#include <vector>

namespace pq
{
// A silent back end that keeps every play, stop and mute of the device's sources, for tests. It
// is also what a device uses until the app installs the mixer, so tests never open a device.
class AudioRecorder : public AudioBackend
{
public:
    int Play(const AudioClip& clip, const VoiceSettings& settings) override;
    void Stop(int) override {}
    void SetVolume(int, float) override {}
    std::optional<bool> IsPlaying(int) const override { return std::nullopt; }
    void Note(const SoundEvent& event) override { events.push_back(event); }

    const std::vector<SoundEvent>& Events() const { return events; }
    std::vector<SoundEvent> Plays() const;
    size_t PlayCount(std::string_view clipName) const;
    bool WasPlayed(std::string_view clipName) const { return PlayCount(clipName) > 0; }
    void Clear() { events.clear(); }

private:
    std::vector<SoundEvent> events;
    int nextVoice = 1;
};
}
