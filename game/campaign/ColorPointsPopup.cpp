/*
 * Explains colour points in a popup whose close button acts once, and records in the settings that
 * it was opened.
 */
#include "game/campaign/ColorPointsPopup.h"

#include "engine/core/Device.h"
#include "game/campaign/CampaignUi.h"
#include "game/data/StoredSettings.h"

namespace pq
{
void ColorPointsPopup::OnStart()
{
    CampaignUi::SetLocalized(popupTitleText.Get(), LOCALIZED_TEXT::colorPointsPopup);
    CampaignUi::SetLocalized(descriptionText.Get(), LOCALIZED_TEXT::colorPointsInfo);
}

void ColorPointsPopup::OnCloseButtonClick()
{
    if (!closeGuard.Begin())
    {
        return;
    }
    CampaignUi::PlaySlide();
    CampaignUi::ClosePopup(GetNode(), buttonsGroup.Get(), popupBgImage.Get(), destroyDelay);
}

// Does not read colorPointsView itself, so a caller that wants a single showing has to test it
// first. The setting is written just when OpenOnce returns a popup.
void ColorPointsPopup::ShowOnce(Device& device, Node* parent)
{
    CampaignUi::PlayTap();
    if (PopupIdiom::OpenOnce(device, templateName, parent) != nullptr)
    {
        StoredSettings::SetInt(device.Settings(), PREFSKEYS::colorPointsView, 1);
    }
}
}
