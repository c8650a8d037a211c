/*
 * Fills the popup's texts, starts one share at a time and closes through BeginClose, which both
 * closing paths ask first so that ClosePopup is not run twice.
 */
#include "game/services/SharePopup.h"

#include "engine/core/Device.h"
#include "game/services/GameShare.h"
#include "game/services/SoundManager.h"

namespace pq
{
void SharePopup::OnStart()
{
    SetLocalizedText(shareAlert1, LOCALIZED_TEXT::shareAlert1);
    SetLocalizedText(shareAlert2, LOCALIZED_TEXT::shareAlert2);
    SetLocalizedText(popupName, LOCALIZED_TEXT::sharePopup, true);
    StartRoutine(ShowButtonsAfter(ButtonsDelay()));
}

void SharePopup::OnShareButtonClick()
{
    if (sharing || Closing())
    {
        return;
    }
    // The callback may run after the popup is destroyed, so it holds a handle and looks the popup
    // up again instead of capturing this.
    Handle<SharePopup> self(this);
    sharing = GameShare::Share(GetDevice(), [self](bool result) {
        if (SharePopup* popup = self.Get())
        {
            popup->OnShareCompleted(result);
        }
    });
}

void SharePopup::OnShareCompleted(bool)
{
    GameShare::PayFirstShare(sceneUIHandler);
    sharing = false;
    if (BeginClose())
    {
        ClosePopup();
    }
}

void SharePopup::OnCloseButtonClick()
{
    if (!BeginClose())
    {
        return;
    }
    if (SoundManager* sound = SoundManager::Instance())
    {
        sound->PlaySlideSoundFx();
    }
    // The opener's close handler runs only on this path; a completed share closes without it.
    onCloseUIHandler.Invoke("share popup's close handler");
    ClosePopup();
}
}
