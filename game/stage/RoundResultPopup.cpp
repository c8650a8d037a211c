/*
 * Shows the ranking after a challenge and moves the match on when Play is pressed. SetupPopup
 * stores the controller's action, and OnStart reads the latest challenge's results from the match
 * controller. StartNextChallenge passes the close guard once and starts CloseRoutine, which waits,
 * runs the action and removes the popup.
 */
#include "game/stage/RoundResultPopup.h"

#include "engine/core/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frame/AlphaZigZagUI.h"
#include "game/stage/LifesUIController.h"
#include "game/stage/MultiLocalManager.h"
#include "game/stage/MultiLocalText.h"
#include "game/stage/PlayerResultUI.h"
#include "game/stage/StageManagerServices.h"

namespace pq
{
void RoundResultPopup::SetupPopup(int challengeNumber, const std::string&, std::function<void()> action)
{
    OnClickButton = std::move(action);
    if (Button* play = playButton.Get())
    {
        // The handle makes a press harmless once the popup has been destroyed.
        play->AddListener([self = Handle<RoundResultPopup>(this)] {
            if (RoundResultPopup* popup = self.Get())
            {
                popup->StartNextChallenge();
            }
        });
    }
    if (Text* title = challengeNameText.Get())
    {
        title->text = MultiLocalText::ChallengeTitle(challengeNumber, MultiLocalText::Localized(LOCALIZED_TEXT::result));
    }
}

void RoundResultPopup::OnStart()
{
    GetDevice().Get<StageManagerServices>().PlaySlideSound();
    MultiLocalText::ApplySpecialFont(challengeNameText.Get());
    const MultiLocalManager* manager = GetDevice().FindObjectOfType<MultiLocalManager>();
    if (manager != nullptr)
    {
        if (const LifesUIController* row = manager->lifesUIController.Get())
        {
            // A pulse left over from the last turn is stopped, so the lives warning does not go on
            // behind the results.
            if (Node* aura = row->warningAura.Get(); aura != nullptr && aura->ActiveSelf())
            {
                if (auto* pulse = aura->GetComponent<AlphaZigZagUI>())
                {
                    pulse->StopAlphaZigZag();
                }
            }
        }
        const int count = manager->ChallengeCount();
        const auto& results = manager->ChallengesResults();
        // The count starts at 1 and the list at 0: after challenge 3 the rows come from
        // results[2]. A count of 0, or one ahead of the stored results, leaves the list empty
        // instead of reading out of range.
        if (count >= 1 && results.size() >= static_cast<size_t>(count))
        {
            PlayerResultUI::AddRows(playerResultParent.Get(), results[static_cast<size_t>(count) - 1].playersResults,
                [manager](int player) { return manager->GetPlayerSprite(player); });
        }
    }
    if (Button* play = playButton.Get())
    {
        // Play is enabled last, once the rows stand.
        play->SetInteractable(true);
    }
}

void RoundResultPopup::StartNextChallenge()
{
    if (!closeGuard.Begin())
    {
        return;
    }
    StartRoutine(CloseRoutine());
}

Routine RoundResultPopup::CloseRoutine()
{
    if (Button* play = playButton.Get())
    {
        play->SetInteractable(false);
    }
    GetDevice().Get<StageManagerServices>().PlaySlideSound();
    PopupIdiom::DetachButtonsGroup(buttonsGroup.Get(), popupBgImage.Get());
    PopupIdiom::SetTrigger(GetNode(), "Close");
    // Gives the close animation 0.3 s before the next popup or scene can appear.
    co_await Seconds(actionDelay);
    if (OnClickButton)
    {
        OnClickButton();
    }
    // Destruction comes last because the routine still reads `OnClickButton` from this popup after
    // the wait.
    GetDevice().Destroy(&GetNode());
}
}
