/*
 * Passes text keys straight to the caller's SettingsStore and keeps nothing itself, so the store
 * holds all the state. A stored 0 and an absent key read alike through GetInt; Has tells them
 * apart.
 */
#include "game/data/StoredSettings.h"

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"

namespace pq
{
std::string StoredSettings::LevelReachKey(int stageNumber)
{
    return "LevelReach" + std::to_string(stageNumber);
}

bool StoredSettings::Has(const SettingsStore& store, std::string_view key)
{
    return store.HasKey(key);
}

int StoredSettings::GetInt(const SettingsStore& store, std::string_view key)
{
    return store.GetInt(key, 0);
}

void StoredSettings::SetInt(SettingsStore& store, std::string_view key, int value)
{
    store.SetInt(key, value);
    if (!store.Flush())
    {
        Log::Error("Could not write the stored settings after setting \"", key, "\"; the value is kept in memory");
    }
}
}
