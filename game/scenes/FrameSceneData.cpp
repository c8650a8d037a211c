/*
 * Reads the startup and credits records from text resources, falling back to the structs' own
 * defaults with a logged warning when a text is missing or unreadable. The startup timings are
 * range-checked afterwards.
 */
#include "game/scenes/FrameSceneData.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <cmath>

namespace pq
{
namespace
{
template <class T>
T LoadRecord(const Resources& resources, std::string_view path)
{
    T record{};
    std::optional<std::string> text = resources.LoadText(path);
    if (!text)
    {
        Log::Warning("Scene data \"", path, "\" is missing; using the defaults");
        return record;
    }
    std::string error;
    if (!json::FromText(*text, record, &error))
    {
        Log::Warning("Scene data \"", path, "\" cannot be read (", error, "); using the defaults");
        // A failed parse may already have filled some fields, so a fresh record is returned, not
        // the half-read one.
        return T{};
    }
    return record;
}

double Bounded(double value, double fallback, double most, std::string_view name)
{
    // Zero and the limit itself pass; NaN and infinity fail. A sceneDuration of 45 exceeds 30 and
    // becomes 1.5.
    if (std::isfinite(value) && value >= 0 && value <= most)
    {
        return value;
    }
    Log::Warning("Scene data \"Scenes/Startup\": ", name, " ", value, " is out of range; using ", fallback);
    return fallback;
}
}

StartupSceneData StartupSceneData::Load(const Resources& resources)
{
    StartupSceneData data = LoadRecord<StartupSceneData>(resources, "Scenes/Startup");
    const StartupSceneData defaults;
    data.sceneDuration = Bounded(data.sceneDuration, defaults.sceneDuration, 30, "sceneDuration");
    data.fetchTimeoutSeconds = Bounded(data.fetchTimeoutSeconds, defaults.fetchTimeoutSeconds, 120, "fetchTimeoutSeconds");
    return data;
}

CreditsData CreditsData::Load(const Resources& resources)
{
    return LoadRecord<CreditsData>(resources, "Scenes/Credits");
}
}
