/*
 * Hands out voice numbers without making a sound, and answers queries by filtering the events that
 * AudioSystem passes to Note.
 */
#include "engine/audio/AudioRecorder.h"

#include <algorithm>

namespace pq
{
int AudioRecorder::Play(const AudioClip&, const VoiceSettings&)
{
    // Counting from 1 keeps clear of 0, which would mean nothing was started.
    return nextVoice++;
}

std::vector<SoundEvent> AudioRecorder::Plays() const
{
    std::vector<SoundEvent> plays;
    std::copy_if(events.begin(), events.end(), std::back_inserter(plays), [](const SoundEvent& e) { return e.kind == SoundEvent::Kind::Play; });
    return plays;
}

size_t AudioRecorder::PlayCount(std::string_view clipName) const
{
    return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](const SoundEvent& e) {
        return e.kind == SoundEvent::Kind::Play && e.clip == clipName;
    }));
}
}
