/*
 * Announces the next turn of a local match and starts it when Play is pressed. SetupPopup fills
 * the texts and stores the action; the press leads to StartPlayerRound, which runs that action and
 * then closes the popup. The close guard lets only the first press through.
 */
#include "game/stage/PlayerTurnPopup.h"

#include "engine/core/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/stage/MultiLocalText.h"
#include "game/stage/StageManagerServices.h"

namespace pq
{
void PlayerTurnPopup::SetupPopup(int challengeNumber, LEVELTYPE levelType, int playerNumber,
    std::shared_ptr<const Image> sprite, std::function<void()> action)
{
    if (Text* title = challengeNameText.Get())
    {
        title->text = MultiLocalText::ChallengeTitle(challengeNumber, MultiLocalText::DynamicName(levelType));
    }
    if (Text* player = playerNameText.Get())
    {
        player->text = MultiLocalText::PlayerName(playerNumber);
    }
    OnClickButton = std::move(action);
    if (Button* play = playButton.Get())
    {
        // The listener holds a handle instead of `this`, so a press that arrives after the popup
        // is gone does nothing.
        play->AddListener([self = Handle<PlayerTurnPopup>(this)] {
            if (PlayerTurnPopup* popup = self.Get())
            {
                popup->StartPlayerRound();
            }
        });
    }
    if (UiImage* image = playerColorImage.Get())
    {
        image->sprite = std::move(sprite);
        image->color = Color::White();
    }
}

void PlayerTurnPopup::OnStart()
{
    GetDevice().Get<StageManagerServices>().PlaySlideSound();
    MultiLocalText::ApplySpecialFont(challengeNameText.Get());
    MultiLocalText::ApplySpecialFont(playerNameText.Get());
}

void PlayerTurnPopup::StartPlayerRound()
{
    if (!closeGuard.Begin())
    {
        return;
    }
    if (Button* play = playButton.Get())
    {
        play->SetInteractable(false);
    }
    if (OnClickButton)
    {
        // The turn's action runs before the popup begins to close, so the turn is set up behind it
        // during the 0.5 s close.
        OnClickButton();
    }
    GetDevice().Get<StageManagerServices>().PlaySlideSound();
    PopupIdiom::DetachButtonsGroup(buttonsGroup.Get(), popupBgImage.Get());
    PopupIdiom::CloseAndDestroy(GetNode(), closeDelay);
}
}
