/*
 * Offers a last chance to continue and turns the answer into a resumed or a lost stage. Pay and
 * video both end in GetItem, which resumes the mechanic; decline schedules the mechanic's Lose
 * instead. `answered` is shared by all paths, so whichever answer comes first wins and later ones
 * are ignored. The video button stays locked until an ad is ready.
 */
#include "game/stage/PreLosePopup.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/StageDO.h"
#include "game/data/StorageManager.h"
#include "game/data/StoredSettings.h"
#include "game/stage/Dynamic.h"
#include "game/stage/Palette.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageManagerServices.h"

namespace pq
{
void PreLosePopup::OnStart()
{
    const SettingsStore& settings = GetDevice().Settings();
    // A stored 0 means no video has been asked for yet, so the "free" label shows.
    const bool freeVideo = StoredSettings::GetInt(settings, PREFSKEYS::freeVideoView) == 0;
    if (Text* free = freeText.Get())
    {
        free->GetNode().SetActive(freeVideo);
        if (freeVideo)
        {
            SetLocalizedText(free, LOCALIZED_TEXT::Free);
        }
    }
    const StageManager* manager = Manager();
    const StageDO* stage = manager != nullptr ? manager->StageData() : nullptr;
    // Stages played against the clock offer more time: combo stages with a time limit and every
    // multi-flag stage. The rest offer lives, and so does a popup that finds no stage record.
    const bool timeVariant = stage != nullptr &&
        ((stage->LevelType() == LEVELTYPE::ComboPoints && stage->LoseCondiditon().Condition() == LOSECONDITION::Time) ||
            stage->LevelType() == LEVELTYPE::MultiFlags);
    if (Text* description = descriptionText.Get())
    {
        const std::string font = description->font;
        SetLocalizedText(description, timeVariant ? LOCALIZED_TEXT::timeContinue : LOCALIZED_TEXT::lifesContinue);
        // The description keeps its own font in every language.
        description->font = font;
    }
    if (Node* time = timeLimitGO.Get())
    {
        time->SetActive(timeVariant);
    }
    if (Node* lives = lifesLimitGO.Get())
    {
        lives->SetActive(!timeVariant);
    }
    SetLocalizedText(titleText.Get(), LOCALIZED_TEXT::popupFailed);
    SetInteractable(payButton, Coins() > 0);
    StartRoutine(VideoButtonRoutine());
}

Routine PreLosePopup::VideoButtonRoutine()
{
    SetInteractable(videoButton, false);
    const StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    // Polls once a frame with no time limit; without an ad the button simply stays locked.
    while (!services.RewardedAdReady())
    {
        co_await NextFrame();
    }
    // The player may have paid or declined while the routine waited, and the button must not come
    // back then.
    if (!answered)
    {
        SetInteractable(videoButton, true);
    }
}

void PreLosePopup::OnPayButtonClick()
{
    if (answered)
    {
        return;
    }
    StorageManager* store = StorageManager::Instance();
    if (store == nullptr || store->ItemStorage().Coins() < 1)
    {
        // The button takes no taps without a coin; the offer stays open for the video or decline.
        Log::Info("Continue offer: no coin to pay with");
        SetInteractable(payButton, false);
        return;
    }
    // The coin is spent only after both tests above. Nothing waits between them and GetItem, so
    // its own `answered` test cannot refuse a continue that was paid for.
    store->RemoveCoin();
    GetItem();
    GetDevice().Get<StageManagerServices>().PlayCoinDropSound();
}

void PreLosePopup::OnVideoButtonClick()
{
    if (answered)
    {
        return;
    }
    SettingsStore& settings = GetDevice().Settings();
    const std::string_view key = StoredSettings::Key(PREFSKEYS::freeVideoView);
    // Marked at the press, before the video's outcome is known, so the next offer hides the "free"
    // label even if no reward came.
    if (!settings.HasKey(key))
    {
        StoredSettings::SetInt(settings, PREFSKEYS::freeVideoView, 1);
    }
    // The reward can arrive late. The handle covers a popup that is gone, and GetItem's `answered`
    // test covers one already paid or declined.
    GetDevice().Get<StageManagerServices>().ShowRewardedVideo(*this, [popup = Handle<PreLosePopup>(this)] {
        if (PreLosePopup* self = popup.Get())
        {
            self->GetItem();
        }
    }, true);
}

void PreLosePopup::GetItem()
{
    if (answered)
    {
        return;
    }
    answered = true;
    SetActive(videoButton, false);
    SetInteractable(payButton, false);
    SetInteractable(declineButton, false);
    SetInteractable(videoButton, false);
    GetDevice().Get<StageManagerServices>().PlayGetBoosterSound();
    StageManager* manager = Manager();
    if (Dynamic* mechanic = Mechanic())
    {
        mechanic->ContinuePlaying();
    }
    if (manager != nullptr)
    {
        // The pause button is unlocked here because play goes on in the same attempt.
        SetInteractable(manager->pauseButton, true);
        manager->StopWarningAura();
    }
    Close(closeDelay);
}

void PreLosePopup::OnDeclineButtonClick()
{
    if (answered)
    {
        return;
    }
    answered = true;
    SetInteractable(declineButton, false);
    SetInteractable(payButton, false);
    SetInteractable(videoButton, false);
    GetDevice().Get<StageManagerServices>().PlaySlideSound();
    DetachButtonsGroup();
    const StageManager* manager = Manager();
    if (Dynamic* mechanic = Mechanic())
    {
        const Handle<Dynamic> lost(mechanic);
        // The loss is timed through the mechanic, not the popup, because the popup closes after
        // 0.25 s and the lose delay may be longer. Without a manager the delay is 0.
        mechanic->LineTimeDelayer(
            [lost] {
                if (Dynamic* m = lost.Get())
                {
                    m->Lose();
                }
            },
            manager != nullptr ? manager->GetLoseDelay() : 0);
        // The palette goes at once, so no more answers can be given while the loss is pending.
        if (Palette* palette = mechanic->CurrentPalette())
        {
            palette->DestroyPalette();
        }
    }
    Close(closeDelay);
}
}
