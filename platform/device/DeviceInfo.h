#pragma once

#include <string>
#include <string_view>

namespace pq::platform
{
// The platform's system-language numbers, which the stored "Language" setting also holds. Only
// the game's nine languages have a number here; every other language is Unknown.
enum class SystemLanguage : int
{
    Unknown = -1,
    English = 10,
    French = 14,
    German = 15,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Norwegian = 26,
    Portuguese = 28,
    Spanish = 34
};

// A POSIX locale name ("es_ES.UTF-8", "nb_NO", "C") to its language; "C" and "POSIX" are English.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

struct ScreenSize
{
    int width = 0;
    int height = 0;
};

// What the game asks of the device it runs on.
class DeviceInfo
{
public:
    virtual ~DeviceInfo() = default;

    // Compared with the white list of the update gate.
    virtual std::string Name() const = 0;
    // A random identifier made once and kept: no hardware id.
    virtual std::string UniqueId() const = 0;
    virtual std::string AppVersion() const = 0;
    virtual SystemLanguage Language() const = 0;
    // In pixels; zero until known.
    virtual ScreenSize Screen() const = 0;
    // Keeps the screen from dimming or sleeping while the game runs.
    virtual void SetKeepScreenOn(bool keepOn) = 0;
};
}
