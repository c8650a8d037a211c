/*
 * Runs the booster offer from its texts and buttons to the choice that ends it. Paying and
 * watching the video both run the done handler and then ClosePopup, while cancelling resumes the
 * mechanic and closes without the handler. The closing flag, set once in ClosePopup, makes later
 * taps and late video callbacks do nothing.
 */
#include "game/stage/BeginBoosterPopup.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/StageDO.h"
#include "game/data/StorageManager.h"
#include "game/data/StoredSettings.h"
#include "game/stage/Dynamic.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageManagerServices.h"

#include <exception>

namespace pq
{
void BeginBoosterPopup::OnStart()
{
    SetLocalizedText(popupNameText.Get(), LOCALIZED_TEXT::boosterPopup, true);
    SetLocalizedText(alert1Text.Get(), LOCALIZED_TEXT::alertBooster1, true);
    SetLocalizedText(alert2Text.Get(), LOCALIZED_TEXT::alertBooster2);
    if (Text* free = freeText.Get())
    {
        SetLocalizedText(free, LOCALIZED_TEXT::Free);
        free->GetNode().SetActive(true);
    }
    const StageManager* manager = Manager();
    const StageDO* stage = manager != nullptr ? manager->StageData() : nullptr;
    // The limit is exclusive: stage 69 still waits for a video, stage 70 hides the button, and so
    // does a missing stage record.
    if (stage != nullptr && stage->Number() < lastVideoStage)
    {
        StartRoutine(VideoButtonRoutine());
    }
    else
    {
        SetActive(videoButton, false);
    }
    ShowBoosterItems(superEraserBooster, rocketBooster, hintBooster, wildBooster, true);
    SetInteractable(payButton, Coins() > 0);
}

Routine BeginBoosterPopup::VideoButtonRoutine()
{
    SetActive(videoButton, false);
    SetInteractable(videoButton, false);
    const StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    // The button stays hidden while this polls once per frame; if a video is ready at the start,
    // it appears without a wait.
    while (!services.RewardedAdReady())
    {
        co_await NextFrame();
    }
    // ClosePopup may have run during the wait and disabled the button; without this test it would
    // be enabled again on a closing popup.
    if (!closing)
    {
        SetInteractable(videoButton, true);
        SetActive(videoButton, true);
    }
}

void BeginBoosterPopup::RunDoneHandler()
{
    if (!uiHandler)
    {
        return;
    }
    // An exception from the handler is logged here so that the caller still reaches ClosePopup and
    // the player is not left in front of an open offer.
    try
    {
        uiHandler();
    }
    catch (const std::exception& failure)
    {
        Log::Error("The booster offer's handler failed: ", failure.what());
    }
}

void BeginBoosterPopup::OnPayButtonClick()
{
    if (closing)
    {
        return;
    }
    StorageManager* store = StorageManager::Instance();
    if (store == nullptr || store->ItemStorage().Coins() < 1)
    {
        // The button takes no taps without a coin; the offer stays open for the video or cancel.
        Log::Info("Booster offer: no coin to pay with");
        SetInteractable(payButton, false);
        return;
    }
    store->RemoveCoin();
    // The handler runs before ClosePopup, so its work is done when the mechanic goes back to
    // Playing.
    RunDoneHandler();
    ClosePopup();
    GetDevice().Get<StageManagerServices>().PlayCoinDropSound();
}

void BeginBoosterPopup::OnVideoButtonClick()
{
    if (closing)
    {
        return;
    }
    SettingsStore& settings = GetDevice().Settings();
    // Written only when the key is absent, so a value stored earlier is kept.
    if (!settings.HasKey(StoredSettings::Key(PREFSKEYS::freeVideoView)))
    {
        StoredSettings::SetInt(settings, PREFSKEYS::freeVideoView, 1);
    }
    // The callback can arrive after the popup was destroyed or closed by another button, so it
    // resolves a handle and tests closing before it runs the handler.
    GetDevice().Get<StageManagerServices>().ShowRewardedVideo(*this, [popup = Handle<BeginBoosterPopup>(this)] {
        BeginBoosterPopup* self = popup.Get();
        if (self != nullptr && !self->closing)
        {
            self->RunDoneHandler();
            self->ClosePopup();
        }
    }, true);
}

void BeginBoosterPopup::OnCloseButtonClick()
{
    if (closing)
    {
        return;
    }
    GetDevice().Get<StageManagerServices>().PlaySlideSound();
    if (Dynamic* mechanic = Mechanic())
    {
        // This brings back the flag and palette and runs the steps held during the pause;
        // ClosePopup then sets Playing through SetGameState, which also frees the pause button.
        mechanic->ContinueAfterPause();
    }
    ClosePopup();
}

void BeginBoosterPopup::ClosePopup()
{
    if (closing)
    {
        return;
    }
    closing = true;
    SetInteractable(cancelButton, false);
    SetInteractable(videoButton, false);
    SetInteractable(payButton, false);
    if (Dynamic* mechanic = Mechanic())
    {
        mechanic->SetGameState(GAME_STATE::Playing);
    }
    Close(closeDelay);
}
}
