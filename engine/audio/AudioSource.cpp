/*
 * Drives one voice of the device's AudioSystem for a component. Play stores the voice number it
 * gets back, and the other methods act on the sound through it; 0 stands for no voice.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace pq
{
void AudioSource::Play()
{
    if (!clip)
    {
        Log::Warning("Audio source on \"", GetNode().Name(), "\" has no clip to play");
        return;
    }
    if (!IsActiveAndEnabled())
    {
        Log::Warning("Audio source on \"", GetNode().Name(), "\" is disabled and cannot play \"", clip->Name(), "\"");
        return;
    }
    AudioSystem& audio = GetDevice().Get<AudioSystem>();
    if (voice != 0)
    {
        // Goes straight to the system, so a restart leaves no Stop event, just a second Play.
        audio.Stop(voice);
    }
    voice = audio.Start(*this, clip, VoiceSettings{EffectiveVolume(), pitch, loop});
}

void AudioSource::Stop()
{
    if (voice == 0)
    {
        return;
    }
    if (AudioSystem* audio = GetDevice().Find<AudioSystem>())
    {
        // A clip that has already ended by itself gets no Stop event.
        if (audio->IsPlaying(voice))
        {
            audio->Note(SoundEvent::Kind::Stop, *this);
        }
        audio->Stop(voice);
    }
    voice = 0;
}

bool AudioSource::IsPlaying() const
{
    const AudioSystem* audio = GetDevice().Find<AudioSystem>();
    return voice != 0 && audio != nullptr && audio->IsPlaying(voice);
}

void AudioSource::SetMute(bool value)
{
    if (value == mute)
    {
        return;
    }
    mute = value;
    AudioSystem& audio = GetDevice().Get<AudioSystem>();
    audio.Note(mute ? SoundEvent::Kind::Mute : SoundEvent::Kind::Unmute, *this);
    // The stored volume is untouched by muting: at 0.6, muting sends 0 and unmuting sends 0.6
    // again.
    audio.SetVolume(voice, EffectiveVolume());
}

void AudioSource::SetVolume(float value)
{
    volume = std::clamp(value, 0.0f, 1.0f);
    if (AudioSystem* audio = GetDevice().Find<AudioSystem>())
    {
        audio->SetVolume(voice, EffectiveVolume());
    }
}

void AudioSource::OnDisable()
{
    Stop();
}
}
