#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

namespace pq::platform
{
// The local services' own files in the data folder (profile, reminder schedule, device id,
// configuration). Reading a damaged file moves it aside as the first free "<name>.damagedN" rather
// than losing it, logs what happened, and answers none; writing is atomic, and a complete write a killed run
// left unrenamed is recovered at the next read.
class JsonFile
{
public:
    // None when the file is absent or damaged.
    static std::optional<nlohmann::ordered_json> Read(const std::filesystem::path& path);
    static bool Write(const std::filesystem::path& path, const nlohmann::ordered_json& json);
};
}
