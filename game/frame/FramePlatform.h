#pragma once

#include <string>
#include <string_view>

namespace pq
{
class Device;

// The frame's reach into the platform services of its device (device facts, links), with the
// answers the game goes on with when a service is not installed.
class FramePlatform
{
public:
    // Web and store links; a link without an opener is logged.
    static void OpenLink(Device& device, std::string_view url);
    // Empty without device information.
    static std::string DeviceName(const Device& device);
    // The build's own version without device information.
    static std::string ApplicationVersion(const Device& device);
    // The system-language number of the device (English is 10; -1 for other languages).
    static int SystemLanguage(const Device& device);
    static void KeepScreenOn(Device& device);
};
}
