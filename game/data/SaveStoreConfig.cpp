/*
 * Loads the texts behind the save files' keys and replaces what cannot be used. A missing asset,
 * an unreadable text or a single bad value falls back on the built-in one, so loading has no
 * failure result for the caller to handle.
 */
#include "game/data/SaveStoreConfig.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace pq
{
namespace
{
constexpr const char* resourcePath = "Config/SaveStore";

void Check(std::string& value, const std::string& fallback, size_t requiredLength, const char* name)
{
    // A required length of 0 stands for any text that is not empty. Otherwise the byte count has
    // to match exactly, so with 16 a text of 15 or 17 bytes is replaced.
    const bool usable = requiredLength == 0 ? !value.empty() : value.size() == requiredLength;
    if (!usable)
    {
        Log::Error("Save store configuration: \"", name, "\" is unusable; the built-in value is used");
        value = fallback;
    }
}
}

SaveStoreConfig SaveStoreConfig::Load(const Resources& resources)
{
    if (!resources.Exists(resourcePath))
    {
        Log::Warning("Save store configuration \"", resourcePath, "\" is missing; the built-in values are used");
        return {};
    }
    std::optional<std::string> text = resources.LoadText(resourcePath);
    return text ? FromText(*text) : SaveStoreConfig{};
}

SaveStoreConfig SaveStoreConfig::FromText(std::string_view text)
{
    const SaveStoreConfig defaults;
    SaveStoreConfig config;
    std::string problem;
    if (!json::FromText(text, config, &problem))
    {
        // The problem names a key or the syntax, never a value.
        Log::Error("Save store configuration does not read (", problem, "); the built-in values are used");
        return defaults;
    }
    Check(config.passPhrase, defaults.passPhrase, 0, "passPhrase");
    Check(config.saltKey, defaults.saltKey, 16, "saltKey");
    Check(config.viKey, defaults.viKey, 16, "viKey");
    return config;
}
}
