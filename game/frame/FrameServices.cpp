#include "game/frame/FrameServices.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/data/StoredSettings.h"
#include "platform/reminders/Reminders.h"

namespace pq
{
namespace
{
bool StoredOff(const SettingsStore& store, std::string_view key)
{
    return StoredSettings::Has(store, key) && StoredSettings::GetInt(store, key) == 0;
}
}

FrameServices::FrameServices(Device& owner)
    : device(owner),
      fxMuted(StoredOff(owner.Settings(), StoredSettings::CustomFxVolume)),
      musicMuted(StoredOff(owner.Settings(), StoredSettings::CustomMusicVolume))
{
}

void FrameServices::PlayTapButtonSound() {}

void FrameServices::PlaySlideSound() {}

bool FrameServices::FxMuted() const
{
    return fxMuted;
}

void FrameServices::SetFxMuted(bool muted)
{
    fxMuted = muted;
}

bool FrameServices::MusicMuted() const
{
    return musicMuted;
}

void FrameServices::SetMusicMuted(bool muted)
{
    musicMuted = muted;
}

void FrameServices::EnableNotifications()
{
    if (auto* reminders = device.Find<platform::Reminders>())
    {
        if (!reminders->IsInitialised())
        {
            reminders->Initialise();
        }
        reminders->Enable();
    }
}

bool FrameServices::HasPlatformManager() const
{
    return false;
}

bool FrameServices::UserIsLogged() const
{
    return false;
}

void FrameServices::LoginPlatform()
{
    Log::Info("No game-services sign-in in this build");
}
}
