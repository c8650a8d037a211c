/*
 * Accepting stores the consent, then sets the flag the start-up routine polls, and finally closes
 * the popup. The guard makes this happen once, even if the button is tapped again during the 0.5 s
 * before destruction; the links and the back key do not consult it.
 */
#include "game/frame/PrivacyPopup.h"

#include "engine/core/Device.h"
#include "engine/input/Input.h"
#include "game/data/StoredSettings.h"
#include "game/frame/FramePlatform.h"
#include "game/frame/FrameServices.h"
#include "game/frame/LogoSceneController.h"

namespace pq
{
void PrivacyPopup::OnTermsButtonClick()
{
    FramePlatform::OpenLink(GetDevice(), termsLink);
}

void PrivacyPopup::OnPrivacyButtonClick()
{
    FramePlatform::OpenLink(GetDevice(), privacyLink);
}

void PrivacyPopup::OnContinueButtonClick()
{
    if (!closeGuard.Begin())
    {
        return;
    }
    Device& device = GetDevice();
    device.Get<FrameServices>().PlaySlideSound();
    // The next launch looks only for the presence of this key, so storing it is what keeps the
    // popup from being shown again.
    StoredSettings::SetInt(device.Settings(), PREFSKEYS::privacyPolicy, 1);
    if (auto* controller = device.FindObjectOfType<LogoSceneController>())
    {
        controller->continePlaying = true;
    }
    PopupIdiom::DetachButtonsGroup(buttonsGroup.Get(), popupBgImage.Get());
    PopupIdiom::CloseAndDestroy(GetNode(), closeDelay);
}

void PrivacyPopup::OnFrame()
{
    if (GetDevice().Get<Input>().BackPressed())
    {
        GetDevice().RequestQuit();
    }
}
}
