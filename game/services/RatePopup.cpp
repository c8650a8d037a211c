/*
 * Runs the rating prompt. Two independent routines light the stars and reveal the buttons, and
 * each button then takes the close guard before it does anything else, so only the first tap on
 * either of them counts.
 */
#include "game/services/RatePopup.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/data/StoredSettings.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/PlatformManager.h"
#include "game/services/SoundManager.h"
#include "platform/links/LinkOpener.h"

namespace pq
{
void RatePopup::OnStart()
{
    if (PlatformManager* platform = PlatformManager::Instance())
    {
        platform->SetWasRate(true);
    }
    SetLocalizedText(popupTitleText, LOCALIZED_TEXT::ratePopup);
    if (SoundManager* sound = SoundManager::Instance())
    {
        sound->PlayTapButtonSoundFx();
    }
    StartRoutine(StarsRoutine());
    StartRoutine(ShowButtonsAfter(buttonsDelay));
}

Routine RatePopup::StarsRoutine()
{
    while (true)
    {
        for (size_t i = 0; i < stars.size(); ++i)
        {
            if (Node* star = stars[i].Get())
            {
                star->SetActive(true);
            }
            // The last star is followed by the long hold instead of the short step: four waits of
            // 0.2 s and one of 2 s make a round of 2.8 s. This wait is also the loop's only pause,
            // so the array must not be empty, or the routine would spin without ever yielding.
            co_await Seconds(i + 1 < stars.size() ? starShowDelay : starsHoldSeconds);
        }
        for (const Handle<Node>& star : stars)
        {
            if (Node* node = star.Get())
            {
                node->SetActive(false);
            }
        }
    }
}

// Expects the caller to have passed BeginClose already. Calling it again here would return false.
void RatePopup::CloseWithSlide()
{
    if (SoundManager* sound = SoundManager::Instance())
    {
        sound->PlaySlideSoundFx();
    }
    ClosePopup();
}

void RatePopup::OnRateButtonClick()
{
    if (!BeginClose())
    {
        return;
    }
    if (SoundManager* sound = SoundManager::Instance())
    {
        sound->PlaySlideSoundFx();
    }
    if (platform::LinkOpener* links = GetDevice().Find<platform::LinkOpener>())
    {
        links->Open(storeAppLink);
    }
    else
    {
        Log::Warning("RatePopup: no link opener; the store page is not opened");
    }
    // Stored on the tap itself; whether a link opener was found plays no part.
    StoredSettings::SetInt(GetDevice().Settings(), StoredSettings::Rate, 5);
    if (AnalyticsManager* analytics = AnalyticsManager::Instance())
    {
        analytics->RateSucces();
    }
    CloseWithSlide();
}

void RatePopup::OnCloseButton()
{
    if (!BeginClose())
    {
        return;
    }
    // Destruction follows only after the closing delay, so the rest of this method still runs on a
    // living popup.
    CloseWithSlide();
    if (AnalyticsManager* analytics = AnalyticsManager::Instance())
    {
        analytics->RateDeclined();
    }
}
}
