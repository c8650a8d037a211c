/*
 * Looks up the platform service on the given device at each call and falls back when the lookup
 * finds none. Nothing is cached, so a service installed later is used from the next call on.
 */
#include "game/frame/FramePlatform.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Version.h"
#include "platform/device/DeviceInfo.h"
#include "platform/links/LinkOpener.h"

namespace pq
{
void FramePlatform::OpenLink(Device& device, std::string_view url)
{
    if (auto* opener = device.Find<platform::LinkOpener>())
    {
        opener->Open(std::string(url));
        return;
    }
    // The link is dropped, not queued for a later opener.
    Log::Warning("No link opener; \"", url, "\" is not opened");
}

std::string FramePlatform::DeviceName(const Device& device)
{
    const auto* info = device.Find<platform::DeviceInfo>();
    return info == nullptr ? std::string() : info->Name();
}

std::string FramePlatform::ApplicationVersion(const Device& device)
{
    const auto* info = device.Find<platform::DeviceInfo>();
    return info == nullptr ? std::string(EngineVersion()) : info->AppVersion();
}

int FramePlatform::SystemLanguage(const Device& device)
{
    const auto* info = device.Find<platform::DeviceInfo>();
    // English is the fallback, so callers get a real language number even without device
    // information.
    return info == nullptr ? static_cast<int>(platform::SystemLanguage::English) : static_cast<int>(info->Language());
}

void FramePlatform::KeepScreenOn(Device& device)
{
    if (auto* info = device.Find<platform::DeviceInfo>())
    {
        info->SetKeepScreenOn(true);
    }
}
}
