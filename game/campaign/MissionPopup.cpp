/*
 * Builds one mission's entry from the stage catalogue and the stored results, and answers whether
 * a mission is playable or done. At start the entry fills in its title and small flags, then takes
 * one of two forms: an active play button, or a lock with the stage to reach. Pressing play makes
 * the mission the catalogue's current level and then opens the stage popup. The two static checks
 * need no entry, so the missions map and its button use them as well.
 */
#include "game/campaign/MissionPopup.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/ui/UiImage.h"
#include "game/campaign/CampaignUi.h"
#include "game/data/LocalizationManager.h"
#include "game/data/StageDataManager.h"
#include "game/data/StorageManager.h"
#include "game/frame/PopupIdiom.h"
#include "game/stage/MiniFlagManager.h"

namespace pq
{
bool MissionPopup::IsPlayable(std::string_view missionId)
{
    const StorageManager* storage = StorageManager::Instance();
    const StageDataManager* catalogue = StageDataManager::Instance();
    const StageDO* stage = catalogue != nullptr ? catalogue->FindStage(missionId) : nullptr;
    const std::string world = CampaignUi::CurrentWorld();
    // A null catalogue needs no test here, because stage is null then too. The pointer tests must
    // stay ahead of the calls that use them.
    return stage != nullptr && storage != nullptr && CampaignUi::HasWorldProgress(world) &&
           storage->HasCompletePreviousLevel(world, stage->PreviousLevels()) && catalogue->HasCompletePreviousMission(missionId);
}

bool MissionPopup::IsDone(std::string_view missionId)
{
    const StorageManager* storage = StorageManager::Instance();
    const StageDataManager* catalogue = StageDataManager::Instance();
    if (storage == nullptr || catalogue == nullptr || catalogue->FindStage(missionId) == nullptr)
    {
        return false;
    }
    // Sizes are compared, not the flags themselves: with six flags in the mission, the sixth
    // completed one makes it done. A mission with an empty flag list counts as done at once.
    return storage->GetCompletedFlagsAtLevel(CampaignUi::CurrentWorld(), missionId).size() >=
           catalogue->GetFlagsAtStage(missionId).size();
}

void MissionPopup::AddMiniFlag(const std::shared_ptr<const Image>& sprite)
{
    if (Node* group = miniflagGroup.Get())
    {
        CampaignUi::AddMiniFlag(*group, miniFlagTemplate, sprite);
    }
}

void MissionPopup::OnStart()
{
    // The missions map finds entries by this name when it places its mark.
    GetNode().SetName(missionId);
    const StageDataManager* catalogue = StageDataManager::Instance();
    const StorageManager* storage = StorageManager::Instance();
    const MiniFlagManager* miniFlags = MiniFlagManager::Instance();
    const StageDO* stage = catalogue != nullptr ? catalogue->FindStage(missionId) : nullptr;
    // Everything below uses stage and storage without further tests, so the entry stops here with
    // its button disabled and no listener attached.
    if (stage == nullptr || storage == nullptr)
    {
        Log::Warning("MissionPopup: no stage record for the mission \"", missionId, "\"; its entry stays inert");
        if (Button* play = playButton.Get())
        {
            play->SetInteractable(false);
        }
        return;
    }
    if (const LocalizationManager* localization = LocalizationManager::Instance(); localization != nullptr)
    {
        if (Text* title = missionTitleText.Get())
        {
            title->text = localization->GetMissionName(missionId);
            CampaignUi::SetSpecialFontIfNeeded(title);
        }
    }

    const std::string world = CampaignUi::CurrentWorld();
    const size_t total = catalogue->GetFlagsAtStage(missionId).size();
    const auto& done = storage->GetCompletedFlagsAtLevel(world, missionId);
    const auto& failed = storage->GetFailedFlagsAtLevel(world, missionId);
    if (miniFlags != nullptr)
    {
        for (FLAG_TYPE flag : done)
        {
            AddMiniFlag(miniFlags->GetMiniFlagSprite(flag));
        }
        for (FLAG_TYPE flag : failed)
        {
            AddMiniFlag(miniFlags->GetMiniFlagBNSprite(flag));
        }
        // One unknown picture stands for all the flags not yet seen: with 3 done and 1 failed out
        // of 5, 4 < 5 adds a single one.
        if (CampaignUi::IsStored(world, missionId) && done.size() + failed.size() < total)
        {
            AddMiniFlag(miniFlags->unknownFlagSprite);
        }
    }
    const bool finished = done.size() >= total;
    if (finished)
    {
        SetActive(missionIconOff, true);
        SetActive(missionIconOn, true);
    }

    Button* play = playButton.Get();
    // The finished state plays no part in this choice, so a completed mission can be played again.
    if (IsPlayable(missionId))
    {
        SetActive(missionIconOff, true);
        SetActive(lockedMision, false);
        if (play != nullptr)
        {
            play->SetInteractable(true);
            play->AddListener([self = Handle<MissionPopup>(this)] {
                if (MissionPopup* live = self.Get())
                {
                    live->OnPlayButtonClick();
                }
            });
        }
        const Node* group = miniflagGroup.Get();
        // Covers a mission that has no pictures so far, so that its row is not blank. The child
        // count is only meaningful after the done and failed flags have been added above.
        if (!finished && miniFlags != nullptr && group != nullptr && group->ChildCount() == 0)
        {
            AddMiniFlag(miniFlags->unknownFlagSprite);
        }
        return;
    }
    if (play != nullptr)
    {
        play->SetInteractable(false);
        // The lock and what to reach take its place.
        play->GetNode().SetActive(false);
    }
    SetActive(lockedMision, true);
    // Only unfinished campaign stages get a text. When the lock comes solely from the previous
    // mission or the world's progress, the text is left as it was.
    if (!storage->HasCompletePreviousLevel(world, stage->PreviousLevels()) && !stage->PreviousLevels().empty())
    {
        if (Text* text = lockedMissionText.Get())
        {
            const StageDO* first = catalogue->FindStage(stage->PreviousLevels().front());
            // The first required stage is named even if several are listed. A stage whose Number()
            // is 11 is shown as 12, and an id without a record as 0.
            const int number = first != nullptr ? first->Number() + 1 : 0;
            text->text = CampaignUi::Localized(LOCALIZED_TEXT::reachLevel) + " " + std::to_string(number);
            CampaignUi::SetSpecialFontIfNeeded(text);
        }
    }
}

void MissionPopup::OnPlayButtonClick()
{
    Device& device = GetDevice();
    // A second click while the popup is open would otherwise change the current level underneath
    // it and stack another popup on top.
    if (PopupIdiom::FindOpen(device, stagePopupTemplate) != nullptr)
    {
        return;
    }
    CampaignUi::PlayTap();
    if (StageDataManager* catalogue = StageDataManager::Instance())
    {
        // Set before the popup is created, so that the chosen mission is already current when the
        // popup comes into being.
        catalogue->SetCurrentLevelId(missionId);
    }
    device.Instantiate(stagePopupTemplate, device.Find("CanvasPopups"));
}

void MissionPopup::OnCloseButtonClick()
{
    GetDevice().Destroy(&GetNode(), 0.5);
}
}
