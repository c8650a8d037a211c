#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace pq
{
// The key-value store of settings: integers, floats and strings by key, held in memory and
// written to "settings.json" in the data folder by Flush (atomically, the previous version kept as
// "settings.json.bak"). A damaged file is moved aside under a numbered name and the previous
// version is read instead; with neither readable the store starts empty.
class SettingsStore
{
public:
    // An empty path keeps the store in memory only.
    explicit SettingsStore(std::filesystem::path file = {});

    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0) const;
    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    bool Flush();
    void Reload();
    const std::filesystem::path& File() const { return file; }

private:
    std::filesystem::path file;
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
};
}
