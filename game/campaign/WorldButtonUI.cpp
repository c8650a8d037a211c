/*
 * Turns a world id into a progress text and a tap that opens that world. An empty progress text
 * doubles as the sign that the id has no record, and then neither text nor listener is set. A tap
 * runs through GoToWorldScene to OpenWorld, which sets the current world before it asks for the
 * stage scene.
 */
#include "game/campaign/WorldButtonUI.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/campaign/CampaignUi.h"
#include "game/data/StorageManager.h"
#include "game/data/WorldDataManager.h"

namespace pq
{
std::string WorldButtonUI::ProgressOf(const std::string& id)
{
    const WorldDataManager* worlds = WorldDataManager::Instance();
    if (worlds == nullptr)
    {
        return {};
    }
    for (const WorldDO& world : worlds->WorldsData())
    {
        if (world.Id() == id)
        {
            const StorageManager* storage = StorageManager::Instance();
            // Without a storage manager the world still counts as found, so a total of 180 reads
            // 0/180 and the button stays usable.
            const int won = storage != nullptr ? storage->GetWorldStars(id) : 0;
            return std::to_string(won) + "/" + std::to_string(world.Stars());
        }
    }
    return {};
}

void WorldButtonUI::OnStart()
{
    const std::string progress = ProgressOf(worldId);
    if (progress.empty())
    {
        Log::Warning("WorldButtonUI: no world \"", worldId, "\"; the button stays inert");
        return;
    }
    if (Text* text = progressText.Get())
    {
        text->text = progress;
    }
    if (Button* face = button.Get())
    {
        face->AddListener([self = Handle<WorldButtonUI>(this)] {
            if (WorldButtonUI* live = self.Get())
            {
                live->GoToWorldScene(live->worldId);
            }
        });
    }
}

void WorldButtonUI::GoToWorldScene(const std::string& id)
{
    CampaignUi::PlayTap();
    OpenWorld(GetDevice(), id);
}

void WorldButtonUI::OpenWorld(Device& device, const std::string& id)
{
    if (WorldDataManager* worlds = WorldDataManager::Instance())
    {
        worlds->SetCurrentWorldId(id);
    }
    CampaignUi::ShowLoading(device, "StageSelectionScene");
}
}
