/*
 * Shows the flags seen in a failed attempt and leads to a retry or to the home screen. Both
 * buttons end in Leave, which acts once and then takes one of two closing paths: a mission waits
 * for its closing animation before acting, while other stages start closing and act at once.
 */
#include "game/stage/LosePopup.h"

#include "engine/core/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "game/stage/Dynamic.h"
#include "game/stage/MiniFlagManager.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageManagerServices.h"

namespace pq
{
namespace
{
constexpr double closeDelay = 0.25;
constexpr double missionDelay = 0.3;
}

void LosePopup::OnStart()
{
    GetDevice().Get<StageManagerServices>().PlayLoseSound();
    SetLocalizedText(popupNameText.Get(), LOCALIZED_TEXT::popupFailed);
    const MiniFlagManager* minis = MiniFlagManager::Instance();
    if (const Dynamic* mechanic = Mechanic(); mechanic != nullptr && memoryFlagsGroup)
    {
        // Completed flags are grey here as well: the attempt was lost.
        for (FLAG_TYPE flag : mechanic->ViewedFlags())
        {
            Node* mini = GetDevice().Instantiate(miniFlagTemplate, memoryFlagsGroup.Get());
            if (UiImage* image = mini != nullptr ? mini->GetComponent<UiImage>() : nullptr)
            {
                // Without the picture manager the mini flag is still made, with no sprite, so the
                // row keeps its length.
                image->sprite = minis != nullptr ? minis->GetMiniFlagBNSprite(flag) : nullptr;
            }
        }
    }
    SetInteractable(retryButton, true);
    SetInteractable(homeButton, true);
}

void LosePopup::OnClickRetryButton()
{
    Leave(true);
}

void LosePopup::OnClickHomeButton()
{
    Leave(false);
}

void LosePopup::Leave(bool retry)
{
    if (closing)
    {
        return;
    }
    // Set before anything else, so a second press during the closing delay changes nothing.
    closing = true;
    SetInteractable(retryButton, false);
    SetInteractable(homeButton, false);
    if (StageManager* manager = Manager())
    {
        manager->StopWarningAura();
    }
    // The stage controller is looked up when the action runs, since a mission runs it 0.3 seconds
    // after the press.
    auto act = [this, retry] {
        if (StageManager* manager = Manager())
        {
            if (retry)
            {
                manager->ResetStage();
            }
            else
            {
                manager->GoHome();
            }
        }
    };
    if (IsMission())
    {
        DetachButtonsGroup();
        SetTrigger(GetNode(), "Close");
        RunAfter(missionDelay, [this, act] {
            act();
            // The popup goes after the action, because the delayed call still uses it.
            DestroyAfter(0);
        });
        return;
    }
    Close(closeDelay);
    act();
}
}
