#pragma once

#include "engine/json/JsonRecord.h"
#include "platform/device/DeviceInfo.h"

#include <filesystem>
#include <optional>

namespace pq::platform
{
// Section "device" of platform.json: a name to use in place of the host name.
struct DeviceConfig
{
    std::string name;
    PQ_RECORD(name)
};

// This computer: the host name (or the configured one), an identifier made from random bytes on
// the first run and kept in "device.json" in the data folder, the build's version, the language
// of the locale (LC_ALL, then LC_MESSAGES, then LANG, read once) and the size of the game's
// window, which the app reports with SetScreenSize (until then SDL's first window, if any).
class LocalDeviceInfo : public DeviceInfo
{
public:
    LocalDeviceInfo(std::filesystem::path idFile, DeviceConfig config);

    std::string Name() const override { return name; }
    std::string UniqueId() const override { return uniqueId; }
    std::string AppVersion() const override;
    SystemLanguage Language() const override { return language; }
    ScreenSize Screen() const override;
    void SetKeepScreenOn(bool keepOn) override;

    void SetScreenSize(ScreenSize size) { screen = size; }
    bool KeepScreenOn() const { return keepScreenOn; }

    static SystemLanguage LanguageFromEnvironment();
    static std::string NewId();

private:
    std::string name;
    std::string uniqueId;
    SystemLanguage language;
    std::optional<ScreenSize> screen;
    bool keepScreenOn = false;
};
}
