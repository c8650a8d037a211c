/*
 * Fills in the offer's texts and booster items at start, then lets its button run the handler from
 * SetupPopup once and close the popup after `closeDelay`.
 */
#include "game/stage/FreeBoosterPopup.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/stage/StageManagerServices.h"

#include <exception>

namespace pq
{
void FreeBoosterPopup::OnStart()
{
    SetLocalizedText(popupNameText.Get(), LOCALIZED_TEXT::boosterPopup, true);
    SetLocalizedText(alert1Text.Get(), LOCALIZED_TEXT::alertBooster1, true);
    SetLocalizedText(alert2Text.Get(), LOCALIZED_TEXT::alertBooster2);
    ShowBoosterItems(superEraserBooster, rocketBooster, hintBooster, wildBooster, false);
}

void FreeBoosterPopup::OnFreeButtonClick()
{
    if (closing)
    {
        return;
    }
    // Set before the handler runs, so a click during the handler or the closing delay returns
    // above.
    closing = true;
    SetInteractable(freeButton, false);
    if (uiHandler)
    {
        // A standard exception from the handler is logged, and the popup still closes.
        try
        {
            uiHandler();
        }
        catch (const std::exception& failure)
        {
            Log::Error("The free booster offer's handler failed: ", failure.what());
        }
    }
    GetDevice().Get<StageManagerServices>().PlaySlideSound();
    Close(closeDelay);
}
}
