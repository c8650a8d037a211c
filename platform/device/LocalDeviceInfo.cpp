/*
 * Answers device questions from the operating system, the environment and SDL. Construction
 * settles the name, identifier and language once, reading the identifier from its file or making
 * and storing a new one. Screen size and screen saver state are handled per call, and SDL is
 * touched only when its video part is running.
 */
#include "platform/device/LocalDeviceInfo.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Version.h"
#include "platform/core/JsonFile.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <random>

namespace pq::platform
{
namespace
{
// Accepts 36 characters with dashes at 8, 13, 18 and 23 and hex digits of either case elsewhere.
// The version and variant digits are not checked.
bool IsId(const std::string& text)
{
    if (text.size() != 36)
    {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i)
    {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
        {
            return false;
        }
    }
    return true;
}

std::string HostName()
{
    char host[256] = {};
    // One byte less than the buffer is offered, so the final zero stays and the name is terminated
    // even if it was truncated.
    if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0')
    {
        return "desktop";
    }
    return host;
}

struct DeviceFile
{
    std::string deviceId;
    PQ_RECORD(deviceId)
};

std::string LoadOrMakeId(const std::filesystem::path& file)
{
    if (file.empty())
    {
        return LocalDeviceInfo::NewId();
    }
    DeviceFile stored;
    std::string error;
    if (std::optional<json::Json> json = JsonFile::Read(file); json && json::FromJsonValue(*json, stored, error) && IsId(stored.deviceId))
    {
        return stored.deviceId;
    }
    // JsonFile::Read has already tried to move invalid JSON aside, so a file still here usually
    // parsed but held no usable identifier.
    if (std::filesystem::exists(file))
    {
        Log::Warning("Device: ", file.string(), " holds no readable identifier; a new one replaces it");
    }
    stored.deviceId = LocalDeviceInfo::NewId();
    // The result is not needed: a failed write is logged there, and the new identifier still
    // serves this run.
    JsonFile::Write(file, json::ToJson(stored));
    return stored.deviceId;
}
}

LocalDeviceInfo::LocalDeviceInfo(std::filesystem::path idFile, DeviceConfig config)
    : name(config.name.empty() ? HostName() : config.name), uniqueId(LoadOrMakeId(idFile)), language(LanguageFromEnvironment())
{
}

std::string LocalDeviceInfo::AppVersion() const
{
    return EngineVersion();
}

SystemLanguage LocalDeviceInfo::LanguageFromEnvironment()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(variable);
        // A variable set to an empty string counts as unset, so the next one is tried.
        if (value != nullptr && value[0] != '\0')
        {
            return SystemLanguageFromLocale(value);
        }
    }
    return SystemLanguage::Unknown;
}

// Random bytes from the system, not from the device's seeded source: the identifier must differ
// between installations, and drawing it must not shift the game's own random sequence.
std::string LocalDeviceInfo::NewId()
{
    std::random_device source;
    Guid guid;
    for (size_t i = 0; i < guid.bytes.size(); i += 4)
    {
        const uint32_t word = source();
        for (size_t b = 0; b < 4; ++b)
        {
            // Spreads a word over four bytes, lowest first: 0x11223344 becomes 0x44, 0x33, 0x22,
            // 0x11.
            guid.bytes[i + b] = static_cast<uint8_t>(word >> (8 * b));
        }
    }
    // Sets the UUID version to 4 and, below, the variant bits to binary 10. For example 0xab
    // becomes 0x4b here, and 0xff becomes 0xbf in byte 8.
    guid.bytes[6] = static_cast<uint8_t>((guid.bytes[6] & 0x0f) | 0x40);
    guid.bytes[8] = static_cast<uint8_t>((guid.bytes[8] & 0x3f) | 0x80);
    return guid.ToString();
}

ScreenSize LocalDeviceInfo::Screen() const
{
    // A size reported by the app wins over asking SDL.
    if (screen)
    {
        return *screen;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
    {
        if (SDL_Window* window = SDL_GetWindowFromID(1))
        {
            ScreenSize size;
            SDL_GetWindowSizeInPixels(window, &size.width, &size.height);
            return size;
        }
    }
    return {};
}

void LocalDeviceInfo::SetKeepScreenOn(bool keepOn)
{
    // Remembered even when SDL video is not running, in which case the screen saver itself is left
    // alone.
    keepScreenOn = keepOn;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        return;
    }
    if (keepOn)
    {
        SDL_DisableScreenSaver();
    }
    else
    {
        SDL_EnableScreenSaver();
    }
}
}
