#pragma once

#include "engine/core/Component.h"

#include <memory>

namespace pq
{
class AudioClip;

// Plays one clip at a time on its node, through the device's audio system. Play while playing
// starts the clip again; a muted source keeps playing silently. The sound stops when the
// component is disabled or its node deactivated or destroyed.
class AudioSource : public Component
{
public:
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    // Read at Play: 1 is the clip's own pitch, 2 an octave up (best effort on the mixer).
    float pitch = 1;

    void Play();
    void Stop();
    bool IsPlaying() const;
    bool Mute() const { return mute; }
    void SetMute(bool value);
    float Volume() const { return volume; }
    void SetVolume(float value);

    void OnDisable() override;

private:
    float EffectiveVolume() const { return mute ? 0.0f : volume; }

    bool mute = false;
    float volume = 1;
    int voice = 0;
};
}
