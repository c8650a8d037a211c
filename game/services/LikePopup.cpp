/*
 * Runs the like prompt on top of the shared popup base: it sets the texts and starts the buttons'
 * delay, then waits for a tap. The like button tries to open the page and ends in the same closing
 * path as the close button, so the popup goes away even if the page did not open.
 */
#include "game/services/LikePopup.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/data/StoredSettings.h"
#include "game/services/FacebookManager.h"
#include "game/services/SoundManager.h"

namespace pq
{
void LikePopup::OnStart()
{
    SetLocalizedText(shareAlert1, LOCALIZED_TEXT::facebookAlert1);
    SetLocalizedText(shareAlert2, LOCALIZED_TEXT::facebookAlert2);
    StartRoutine(ShowButtonsAfter(ButtonsDelay()));
}

void LikePopup::OnLikeButtonClick()
{
    // Only looks at the guard and does not take it. Taking it here would make BeginClose fail in
    // OnCloseButtonClick below, and the popup would stay open.
    if (Closing())
    {
        return;
    }
    if (SoundManager* sound = SoundManager::Instance())
    {
        sound->PlayTapButtonSoundFx();
    }
    bool opened = false;
    if (FacebookManager* social = FacebookManager::Instance())
    {
        opened = social->OpenFacebookPage();
    }
    else
    {
        Log::Warning("LikePopup: no social-network manager; the page is not opened");
    }
    // The like is counted as seen only when the page opened, so a failed link offers it again.
    if (opened)
    {
        StoredSettings::SetInt(GetDevice().Settings(), PREFSKEYS::likeView, 1);
    }
    OnCloseButtonClick();
}

void LikePopup::OnCloseButtonClick()
{
    if (!BeginClose())
    {
        return;
    }
    if (SoundManager* sound = SoundManager::Instance())
    {
        sound->PlaySlideSoundFx();
    }
    ClosePopup();
}
}
