#include "engine/store/SettingsStore.h"

#include "engine/core/Log.h"
#include "engine/store/AtomicFile.h"

#include <utility>

namespace pq
{
SettingsStore::SettingsStore(std::filesystem::path settingsFile) : file(std::move(settingsFile))
{
    Reload();
}

void SettingsStore::Reload()
{
    values = nlohmann::ordered_json::object();
    if (file.empty())
    {
        return;
    }
    std::optional<std::string> text = AtomicFile::Read(file);
    if (!text)
    {
        return;
    }
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (parsed.is_object())
    {
        values = std::move(parsed);
        return;
    }
    std::filesystem::path aside = file.string() + ".damaged";
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec)
    {
        Log::Warning("Settings file ", file.string(), " is damaged and could not be moved aside (", ec.message(),
            "); started with defaults");
        return;
    }
    Log::Warning("Settings file ", file.string(), " is damaged; moved it to ", aside.string(), " and started with defaults");
}

bool SettingsStore::HasKey(std::string_view key) const
{
    return values.contains(key);
}

int SettingsStore::GetInt(std::string_view key, int fallback) const
{
    auto it = values.find(key);
    if (it == values.end() || !it->is_number_integer())
    {
        return fallback;
    }
    const bool fits = it->is_number_unsigned() ? std::in_range<int>(it->get<uint64_t>()) : std::in_range<int>(it->get<int64_t>());
    return fits ? static_cast<int>(it->get<int64_t>()) : fallback;
}

float SettingsStore::GetFloat(std::string_view key, float fallback) const
{
    auto it = values.find(key);
    if (it == values.end() || !it->is_number())
    {
        return fallback;
    }
    return it->get<float>();
}

std::string SettingsStore::GetString(std::string_view key, std::string_view fallback) const
{
    auto it = values.find(key);
    if (it == values.end() || !it->is_string())
    {
        return std::string(fallback);
    }
    return it->get<std::string>();
}

void SettingsStore::SetInt(std::string_view key, int value)
{
    values[std::string(key)] = value;
}

void SettingsStore::SetFloat(std::string_view key, float value)
{
    values[std::string(key)] = static_cast<double>(value);
}

void SettingsStore::SetString(std::string_view key, std::string_view value)
{
    values[std::string(key)] = std::string(value);
}

void SettingsStore::DeleteKey(std::string_view key)
{
    values.erase(std::string(key));
}

void SettingsStore::DeleteAll()
{
    values = nlohmann::ordered_json::object();
}

bool SettingsStore::Flush()
{
    if (file.empty())
    {
        return true;
    }
    std::string error;
    const std::string text = values.dump(1, '\t', false, nlohmann::ordered_json::error_handler_t::replace);
    if (!AtomicFile::Write(file, text, AtomicFile::Backup::None, &error))
    {
        Log::Error("Settings were not saved: ", error);
        return false;
    }
    return true;
}
}
