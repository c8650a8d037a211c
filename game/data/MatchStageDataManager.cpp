/*
 * Fills a match catalogue in a fixed order: stage records, then difficulty buckets, then the extra
 * flags the player owns, which need the buckets loaded and the save store present.
 */
#include "game/data/MatchStageDataManager.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/data/StorageManager.h"

namespace pq
{
void MatchStageDataManager::LoadData(std::string_view text)
{
    stageDAO.LoadDificultMap(text, dificultMapData);
}

void MatchStageDataManager::LoadCatalogue(std::string_view worldId)
{
    Device& device = GetDevice();
    if (GetNode().Parent() == nullptr)
    {
        device.DontDestroyOnLoad(&GetNode());
    }
    Log::Info("Loading World: ", worldId);
    stageDAO.LoadData(device.GetResources(), worldId, stagesData);
    if (!dificultyMapTextAsset)
    {
        return;
    }
    LoadData(*dificultyMapTextAsset);
    // The buckets are already usable here; without a store they only lack the extra flags, so the
    // store has to exist before the catalogue.
    const StorageManager* store = StorageManager::Instance();
    if (store == nullptr)
    {
        Log::Warning("No save store at the creation of the ", worldId, " catalogue: no extra flags join its buckets");
        return;
    }
    stageDAO.AddOwnedExtraFlags(dificultMapData,
        [store](FLAG_TYPE flag) { return store->FlagsStorage().Contains(EnumName(flag)); });
}
}
