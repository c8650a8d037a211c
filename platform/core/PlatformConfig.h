#pragma once

#include "engine/core/Log.h"
#include "engine/json/JsonRecord.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace pq::platform
{
// How the local services behave on this machine: "platform.json" in the data folder, one
// section per service ("ads", "remoteSettings", "installedApps", ...). A missing file or section
// means defaults; a section that does not read as its record is logged and ignored as a whole.
class PlatformConfig
{
public:
    PlatformConfig() = default;
    explicit PlatformConfig(json::Json root);
    static PlatformConfig Load(const std::filesystem::path& dataDir);

    template <class T>
    T Section(std::string_view name) const;

private:
    json::Json root = json::Json::object();
};

template <class T>
T PlatformConfig::Section(std::string_view name) const
{
    T value{};
    auto it = root.find(name);
    if (it == root.end())
    {
        return value;
    }
    std::string error;
    if (!json::FromJsonValue(*it, value, error))
    {
        Log::Warning("platform.json: section \"", name, "\": ", error, "; using the defaults");
        return T{};
    }
    return value;
}
}
