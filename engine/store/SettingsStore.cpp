/*
 * Keeps settings as one JSON object in memory and moves it to and from disk through AtomicFile.
 * The constructor loads it with Reload, the getters and setters work on memory alone, and only
 * Flush writes. Getters give the fallback for a missing key or a value of the wrong kind. Whatever
 * is read or reset, `values` stays an object, which the key lookups rely on.
 */
#include "engine/store/SettingsStore.h"

#include "engine/core/Log.h"
#include "engine/json/OutsideText.h"
#include "engine/store/AtomicFile.h"

#include <utility>

namespace pq
{
SettingsStore::SettingsStore(std::filesystem::path settingsFile) : file(std::move(settingsFile))
{
    Reload();
}

namespace
{
// Valid JSON with another top level, such as [1, 2], is refused as well, since it has no keys to
// look up.
std::optional<nlohmann::ordered_json> ReadObject(const std::string& text)
{
    std::optional<nlohmann::ordered_json> parsed = json::ParseOutsideText(text);
    if (!parsed || !parsed->is_object())
    {
        return std::nullopt;
    }
    return parsed;
}

// The values of one file, or none when it is missing; a damaged file is moved aside.
std::optional<nlohmann::ordered_json> ReadOrSetAside(const std::filesystem::path& file, bool& damaged)
{
    damaged = false;
    std::optional<std::string> text = AtomicFile::Read(file);
    if (!text)
    {
        // A file that exists but cannot be opened lands here too: it counts as missing and is not
        // moved.
        return std::nullopt;
    }
    if (std::optional<nlohmann::ordered_json> values = ReadObject(*text))
    {
        return values;
    }
    damaged = true;
    std::string error;
    if (std::optional<std::filesystem::path> aside = AtomicFile::MoveAside(file, &error))
    {
        Log::Warning("Settings file ", file.string(), " is damaged; moved it to ", aside->string());
    }
    else
    {
        Log::Warning("Settings file ", file.string(), " is damaged and could not be moved aside (", error, ")");
    }
    return std::nullopt;
}
}

// Changes not yet flushed are lost, and a store without a path comes out empty.
void SettingsStore::Reload()
{
    values = nlohmann::ordered_json::object();
    if (file.empty())
    {
        return;
    }
    // Runs before the first read, so a complete newer version left by a stopped run is what gets
    // loaded. The check is the same parse the load uses, so a recovered file is also a readable
    // one.
    AtomicFile::RecoverLeftovers(file, AtomicFile::Backup::KeepPrevious,
        [](std::string_view text) { return ReadObject(std::string(text)).has_value(); });
    bool mainDamaged = false;
    if (std::optional<nlohmann::ordered_json> read = ReadOrSetAside(file, mainDamaged))
    {
        values = std::move(*read);
        return;
    }
    // A damaged main file has normally been moved aside by now, so the next Flush finds nothing to
    // back up and leaves this good backup in place.
    bool backupDamaged = false;
    const std::filesystem::path backup = AtomicFile::BackupPath(file);
    if (std::optional<nlohmann::ordered_json> read = ReadOrSetAside(backup, backupDamaged))
    {
        Log::Warning("Settings file ", file.string(), " was ", mainDamaged ? "damaged" : "missing",
            "; its previous version was read instead");
        values = std::move(*read);
        return;
    }
    // With both files merely missing, as on a first start, nothing is logged.
    if (mainDamaged || backupDamaged)
    {
        Log::Warning("Settings file ", file.string(), " could not be read; started with defaults");
    }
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
    // The parser stores non-negative integers as unsigned and SetInt stores signed ones, so each
    // is range-checked in its own type. A stored 3000000000 exceeds the int maximum of 2147483647
    // and gives the fallback instead of a wrapped number.
    const bool fits = it->is_number_unsigned() ? std::in_range<int>(it->get<uint64_t>()) : std::in_range<int>(it->get<int64_t>());
    return fits ? static_cast<int>(it->get<int64_t>()) : fallback;
}

float SettingsStore::GetFloat(std::string_view key, float fallback) const
{
    auto it = values.find(key);
    // Integers are accepted too, so a stored 2 reads as 2.0.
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
    // The widening is exact, so the same float comes back, though 0.1f appears in the file as
    // about 0.100000001.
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
    // Bytes that are not valid UTF-8 become replacement characters; the default handler would
    // throw and nothing would be saved.
    const std::string text = values.dump(1, '\t', false, nlohmann::ordered_json::error_handler_t::replace);
    if (!AtomicFile::Write(file, text, AtomicFile::Backup::KeepPrevious, &error))
    {
        Log::Error("Settings were not saved: ", error);
        return false;
    }
    return true;
}
}
