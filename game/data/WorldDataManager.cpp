/*
 * Builds the list of worlds from a JSON text and hands out the registered manager that holds it.
 * Creation registers first and loads only when that succeeds, so a rejected copy never parses the
 * list.
 */
#include "game/data/WorldDataManager.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Manager.h"
#include "game/data/JsonClassParser.h"

#include <set>

namespace pq
{
WorldDataManager* WorldDataManager::Instance()
{
    return CurrentInstance<WorldDataManager>();
}

void WorldDataManager::OnCreate()
{
    if (!RegisterManager(*this))
    {
        return;
    }
    if (!worldsDataTextAsset)
    {
        Log::Error("The world list is not set; the game has no worlds");
        return;
    }
    LoadData(*worldsDataTextAsset);
}

void WorldDataManager::LoadData(std::string_view text)
{
    std::vector<WorldDO> read;
    std::string error;
    // A failed read is logged but does not return: whatever entries reached the vector still
    // replace the old list.
    if (!JsonClassParser::ReadDataFromString(text, read, &error))
    {
        Log::Error("World list cannot be read completely (", error, ")");
    }
    worldsDO.clear();
    std::set<std::string, std::less<>> seen;
    for (WorldDO& world : read)
    {
        if (world.id.empty())
        {
            Log::Error("World list: an entry has an empty id; skipped");
            continue;
        }
        // The set takes its own copy of the id, which stays valid when the entry is moved into the
        // list below.
        if (!seen.insert(world.id).second)
        {
            Log::Warning("World list: ", world.id, " is listed again; the first entry stays");
            continue;
        }
        worldsDO.push_back(std::move(world));
    }
}
}
