/*
 * Opens and closes the missions map through one click handler, which decides by whether a map is
 * found open. The handler keeps mapIsActive and the button's picture in step with the outcome, and
 * the per-frame pinch check calls it too, but only while mapIsActive is set. At start the button
 * is wired up and the badge is shown if some mission is playable but has no stored result.
 */
#include "game/campaign/MissionController.h"

#include "engine/core/Device.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "game/campaign/CampaignUi.h"
#include "game/campaign/MissionPopup.h"
#include "game/data/StageDataManager.h"
#include "game/frame/PopupIdiom.h"
#include "game/services/SoundManager.h"

namespace pq
{
bool MissionController::AnyNewMission()
{
    const StageDataManager* catalogue = StageDataManager::Instance();
    const std::string world = CampaignUi::CurrentWorld();
    if (catalogue == nullptr || !CampaignUi::HasWorldProgress(world))
    {
        return false;
    }
    for (const SpecialMissionsMapDO& mission : catalogue->SpecialMissionMapData())
    {
        if (!CampaignUi::IsStored(world, mission.LevelId()) && MissionPopup::IsPlayable(mission.LevelId()))
        {
            return true;
        }
    }
    return false;
}

void MissionController::OnStart()
{
    if (Node* main = missionButtonMain.Get())
    {
        if (auto* button = main->GetComponent<Button>())
        {
            // The listener keeps a handle instead of a raw pointer, so a click after this
            // component is gone does nothing.
            button->AddListener([self = Handle<MissionController>(this)] {
                if (MissionController* live = self.Get())
                {
                    live->OnMissionMapButtonClick();
                }
            });
        }
    }
    if (AnyNewMission())
    {
        if (Node* alert = missionAlert.Get())
        {
            alert->SetActive(true);
        }
    }
}

void MissionController::ShowSprite(const std::shared_ptr<const Image>& sprite)
{
    Node* main = missionButtonMain.Get();
    auto* image = main != nullptr ? main->GetComponent<UiImage>() : nullptr;
    if (image != nullptr && sprite)
    {
        image->sprite = sprite;
    }
}

void MissionController::OnMissionMapButtonClick()
{
    if (SoundManager* sound = SoundManager::Instance())
    {
        sound->PlayTurnPageSoundFx();
    }
    Device& device = GetDevice();
    if (Node* open = PopupIdiom::FindOpen(device, missionMapTemplate))
    {
        // Cleared at once although the node lives on for closeDelay, so a pinch that continues
        // over the next frames does not run the handler again.
        mapIsActive = false;
        PopupIdiom::SetTrigger(*open, "Close");
        ShowSprite(mapInactiveSprite);
        device.Destroy(open, closeDelay);
        return;
    }
    if (device.Instantiate(missionMapTemplate, device.Find("CanvasPopups")) != nullptr)
    {
        ShowSprite(mapActiveSprite);
        mapIsActive = true;
    }
}

void MissionController::OnFrame()
{
    const std::vector<Touch>& touches = GetDevice().Get<Input>().Touches();
    if (!mapIsActive || touches.size() != 2)
    {
        return;
    }
    const Vec2 p0 = touches[0].position;
    const Vec2 p1 = touches[1].position;
    // Taking each touch's delta away gives the previous positions. Fingers 300 apart that are now
    // 250 apart closed by 50, above the 40.5 limit; spreading them gives a negative difference.
    const float before = ((p0 - touches[0].delta) - (p1 - touches[1].delta)).Length();
    const float now = (p0 - p1).Length();
    if (before - now > pinchDistance)
    {
        OnMissionMapButtonClick();
    }
}
}
