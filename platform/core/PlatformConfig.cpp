/*
 * Loads the configuration's root object from disk, falling back to an empty one.
 */
#include "platform/core/PlatformConfig.h"

#include "platform/core/JsonFile.h"

namespace pq::platform
{
PlatformConfig::PlatformConfig(json::Json rootObject)
{
    if (rootObject.is_object())
    {
        root = std::move(rootObject);
    }
    else
    {
        // The root keeps its default empty object, so section lookups still work and find nothing.
        Log::Warning("platform.json: expected an object; using the defaults");
    }
}

PlatformConfig PlatformConfig::Load(const std::filesystem::path& dataDir)
{
    if (dataDir.empty())
    {
        return {};
    }
    std::optional<nlohmann::ordered_json> json = JsonFile::Read(dataDir / "platform.json");
    return json ? PlatformConfig(std::move(*json)) : PlatformConfig();
}
}
