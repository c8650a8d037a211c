#include "game/frame/FrameServices.h"

#include "engine/app/EventRecorder.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Version.h"
#include "game/data/StoredSettings.h"

#include <SDL.h>
#include <unistd.h>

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

void FrameServices::PlayTapButtonSound()
{
    device.Get<EventRecorder>().Record("sound", "tapButtonSoundFx");
}

void FrameServices::PlaySlideSound()
{
    device.Get<EventRecorder>().Record("sound", "slideSoundFx");
}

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

void FrameServices::OpenLink(std::string_view url)
{
    Log::Info("Link: ", url);
    device.Get<EventRecorder>().Record("link", url);
}

void FrameServices::EnableNotifications()
{
    device.Get<EventRecorder>().Record("reminders", "schedule");
}

void FrameServices::CancelAllReminders()
{
    device.Get<EventRecorder>().Record("reminders", "cancel");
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

std::string FrameServices::LocalizedText(std::string_view key) const
{
    if (key == "popupSettings")
    {
        return "Settings";
    }
    return "Localized text not found";
}

std::string FrameServices::SpecialFont() const
{
    return {};
}

int FrameServices::SystemLanguage() const
{
    return 10;
}

std::string FrameServices::DeviceName() const
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
    {
        return "pennaquil";
    }
    return name;
}

std::string FrameServices::ApplicationVersion() const
{
    return EngineVersion();
}

void FrameServices::KeepScreenAwake()
{
    // Harmless without a window: SDL ignores it until video is up.
    SDL_DisableScreenSaver();
}
}
