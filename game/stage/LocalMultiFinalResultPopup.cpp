/*
 * Fills the final ranking from the match controller and turns a button press into one closing
 * action. The controller computes its totals before it makes this popup, so OnStart can read them
 * as they are. Both buttons share one close guard, so pressing either also blocks the other while
 * the popup fades.
 */
#include "game/stage/LocalMultiFinalResultPopup.h"

#include "engine/core/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/stage/MultiLocalManager.h"
#include "game/stage/MultiLocalText.h"
#include "game/stage/PlayerResultUI.h"
#include "game/stage/StageManagerServices.h"

namespace pq
{
void LocalMultiFinalResultPopup::SetupPopup(std::function<void()> retryAction)
{
    onClickRetryButton = std::move(retryAction);
}

void LocalMultiFinalResultPopup::OnStart()
{
    const MultiLocalManager* manager = GetDevice().FindObjectOfType<MultiLocalManager>();
    if (manager == nullptr)
    {
        // Without a match controller in the scene the popup keeps its authored texts and shows no
        // rows.
        return;
    }
    for (const Handle<Node>& fireworks : {manager->fireworks0, manager->fireworks1})
    {
        if (Node* node = fireworks.Get())
        {
            node->SetActive(true);
        }
    }
    const std::vector<LocalMultiPlayerResult>& totals = manager->FinalResult();
    PlayerResultUI::AddRows(playerResultParent.Get(), totals, [manager](int player) { return manager->GetPlayerSprite(player); });
    if (Text* caption = finalResultText.Get())
    {
        caption->text = MultiLocalText::Localized(LOCALIZED_TEXT::finalResult);
        MultiLocalText::ApplySpecialFont(caption);
    }
    if (Text* winner = winnerPlayerText.Get(); winner != nullptr && !totals.empty())
    {
        // The totals arrive ranked, so the first entry is the winner; with no totals the text is
        // left alone.
        winner->text = MultiLocalText::PlayerName(totals.front().playerId);
        MultiLocalText::ApplySpecialFont(winner);
    }
}

void LocalMultiFinalResultPopup::DisableButtons()
{
    for (const Handle<Button>& button : {retryButton, menuButton})
    {
        if (Button* b = button.Get())
        {
            b->SetInteractable(false);
        }
    }
}

void LocalMultiFinalResultPopup::OnRetryButtonClick()
{
    if (!closeGuard.Begin())
    {
        return;
    }
    DisableButtons();
    if (onClickRetryButton)
    {
        // The action runs while this popup is still open, so the new match can put up its turn
        // popup before this one is gone.
        onClickRetryButton();
    }
    GetDevice().Get<StageManagerServices>().PlaySlideSound();
    PopupIdiom::DetachButtonsGroup(buttonsGroup.Get(), popupBgImage.Get());
    PopupIdiom::CloseAndDestroy(GetNode(), closeDelay);
}

void LocalMultiFinalResultPopup::OnBackMenuButtonClick()
{
    if (!closeGuard.Begin())
    {
        return;
    }
    DisableButtons();
    // The scene change is asked for first; the sound and the closing steps still run in this same
    // call.
    GetDevice().LoadScene(MultiLocalManager::menuScene);
    GetDevice().Get<StageManagerServices>().PlaySlideSound();
    PopupIdiom::DetachButtonsGroup(buttonsGroup.Get(), popupBgImage.Get());
    PopupIdiom::CloseAndDestroy(GetNode(), closeDelay);
}
}
