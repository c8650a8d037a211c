/*
 * Passes requests for sound, reminders and sign-in to the managers registered on the device. Each
 * call looks its manager up anew and checks it for null, so the order in which managers appear
 * does not matter and no pointer outlives a call. The mute flags live in the audio sources
 * themselves, not here.
 */
#include "game/frame/FrameServices.h"

#include "engine/core/Device.h"
#include "game/services/NotificationManager.h"
#include "game/services/PlatformManager.h"
#include "game/services/SoundManager.h"
#include "platform/reminders/Reminders.h"

namespace pq
{
namespace
{
SoundManager* Sound(const Device& device)
{
    return device.Instance<SoundManager>();
}

bool Muted(const Handle<AudioSource>& source)
{
    // The source can be gone while its manager is still there, so the handle is checked as well; a
    // missing source reads as unmuted.
    const AudioSource* live = source.Get();
    return live != nullptr && live->Mute();
}

void SetMuted(const Handle<AudioSource>& source, bool muted)
{
    if (AudioSource* live = source.Get())
    {
        live->SetMute(muted);
    }
}
}

void FrameServices::PlayTapButtonSound()
{
    if (SoundManager* sound = Sound(device))
    {
        sound->PlayTapButtonSoundFx();
    }
}

void FrameServices::PlaySlideSound()
{
    if (SoundManager* sound = Sound(device))
    {
        sound->PlaySlideSoundFx();
    }
}

bool FrameServices::FxMuted() const
{
    const SoundManager* sound = Sound(device);
    // Reads one of the two effect sources to answer for both, which holds as long as they are
    // muted together, as SetFxMuted does.
    return sound != nullptr && Muted(sound->audioSourceFx);
}

void FrameServices::SetFxMuted(bool muted)
{
    if (SoundManager* sound = Sound(device))
    {
        SetMuted(sound->audioSourceFx, muted);
        SetMuted(sound->audioSourceUIFx, muted);
    }
}

bool FrameServices::MusicMuted() const
{
    const SoundManager* sound = Sound(device);
    return sound != nullptr && Muted(sound->musicSource);
}

void FrameServices::SetMusicMuted(bool muted)
{
    if (SoundManager* sound = Sound(device))
    {
        SetMuted(sound->musicSource, muted);
    }
}

void FrameServices::EnableNotifications()
{
    if (auto* service = device.Find<platform::Reminders>())
    {
        // Initialisation comes before enabling and is skipped when already done, so this can be
        // called repeatedly.
        if (!service->IsInitialised())
        {
            service->Initialise();
        }
        service->Enable();
    }
    // Comes after the service is enabled, so that scheduling finds it switched on. The two lookups
    // are independent: a missing service does not keep the manager from being asked.
    if (NotificationManager* reminders = device.Instance<NotificationManager>())
    {
        reminders->EnableNotifications();
    }
}

bool FrameServices::HasPlatformManager() const
{
    // Lets a caller tell a missing manager from a signed-out user, since UserIsLogged answers
    // false for both.
    return device.Instance<PlatformManager>() != nullptr;
}

bool FrameServices::UserIsLogged() const
{
    const PlatformManager* platform = device.Instance<PlatformManager>();
    return platform != nullptr && platform->UserIsLogged();
}

void FrameServices::LoginPlatform()
{
    if (PlatformManager* platform = device.Instance<PlatformManager>())
    {
        platform->LoginPlatform();
    }
}
}
