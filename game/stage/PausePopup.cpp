/*
 * Runs the pause popup's buttons and its two stored sound switches. Play, home and retry share one
 * path: test `closing`, lock the three buttons, play a sound, then close the popup and tell the
 * stage manager what comes next. On a mission, home and retry let the close animation run before
 * the manager acts; otherwise it acts at once. The switches ignore `closing`: they flip the
 * service's mute state, swap the icon and save 0 or 1, which OnStart reads to choose the icons
 * next time.
 */
#include "game/stage/PausePopup.h"

#include "engine/core/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "game/data/StoredSettings.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageManagerServices.h"

namespace pq
{
namespace
{
constexpr std::string_view localMatchScene = "MultiLocalGamePlayScene";
constexpr double closeDelay = 0.25;
}

void PausePopup::OnStart()
{
    SetLocalizedText(popupNameText.Get(), LOCALIZED_TEXT::popupPause);
    Device& device = GetDevice();
    if (device.ActiveSceneName() == localMatchScene)
    {
        SetActive(retryButton, false);
    }
    const SettingsStore& settings = device.Settings();
    // Only a stored 0 counts as muted. A missing key leaves the icon the template came with.
    if (settings.HasKey(StoredSettings::CustomFxVolume) && settings.GetInt(StoredSettings::CustomFxVolume) == 0)
    {
        ShowIcon(fxButtonImage, fxOffSprite);
    }
    if (settings.HasKey(StoredSettings::CustomMusicVolume) && settings.GetInt(StoredSettings::CustomMusicVolume) == 0)
    {
        ShowIcon(musicButtonImage, musicOffSprite);
    }
    SetInteractable(retryButton, false);
    // The `closing` test matters when another button was tapped first: after Play at 0.5 s the
    // popup is still closing when this fires at 0.7 s, and retry would become tappable again.
    RunAfter(retryDelay, [this] {
        if (!closing)
        {
            SetInteractable(retryButton, true);
        }
    });
}

void PausePopup::ShowIcon(const Handle<UiImage>& image, const std::shared_ptr<const Image>& sprite)
{
    // A missing image or sprite leaves the icon as it is, so an unassigned sprite does not blank
    // the button.
    if (UiImage* shown = image.Get(); shown != nullptr && sprite)
    {
        shown->sprite = sprite;
    }
}

void PausePopup::DisableButtons()
{
    // Set before the buttons lock, since the flag is what turns away a second handler call and the
    // delayed enabling of retry.
    closing = true;
    SetInteractable(playButton, false);
    SetInteractable(retryButton, false);
    SetInteractable(homeButton, false);
}

void PausePopup::OnClickPlayButton()
{
    if (closing)
    {
        return;
    }
    DisableButtons();
    GetDevice().Get<StageManagerServices>().PlaySlideSound();
    if (StageManager* manager = Manager())
    {
        manager->OnPauseBackButtonClick();
    }
    Close(closeDelay);
}

void PausePopup::OnClickHomeButton()
{
    if (closing)
    {
        return;
    }
    DisableButtons();
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    services.PlayTapButtonSound();
    StageManager* manager = Manager();
    // A local match returns to its own menu scene. This branch comes before the mission test, so
    // the mission's wait does not apply to it.
    if (GetDevice().ActiveSceneName() == localMatchScene)
    {
        Close(closeDelay);
        if (manager != nullptr)
        {
            manager->GoHome("MultiLocalMenuScene");
        }
        return;
    }
    services.PlayTapButtonSound();
    if (IsMission())
    {
        DetachButtonsGroup();
        SetTrigger(GetNode(), "Close");
        // A mission's map needs the popup's close to finish first: 0.3 s, then 0.7 s more.
        RunAfter(0.3, [this] {
            RunAfter(0.7, [this] {
                // The manager is looked up again because a second has passed since the tap. The
                // popup is destroyed only after this step, as the callbacks use `this`.
                if (StageManager* stage = Manager())
                {
                    stage->GoHome();
                }
                DestroyAfter(0);
            });
        });
        return;
    }
    Close(closeDelay);
    if (manager != nullptr)
    {
        manager->GoHome();
    }
}

void PausePopup::OnRetryButtonClick()
{
    if (closing)
    {
        return;
    }
    DisableButtons();
    GetDevice().Get<StageManagerServices>().PlaySlideSound();
    StageManager* manager = Manager();
    if (manager != nullptr)
    {
        // Stopped at the tap rather than with the reset, so the warning does not pulse on through
        // a mission's half-second wait.
        manager->StopWarningAura();
    }
    if (IsMission())
    {
        DetachButtonsGroup();
        SetTrigger(GetNode(), "Close");
        // The same two-step wait as home but shorter: 0.3 s and then 0.2 s, so the stage resets
        // 0.5 s after the tap.
        RunAfter(0.3, [this] {
            RunAfter(0.2, [this] {
                if (StageManager* stage = Manager())
                {
                    stage->ResetStage();
                }
                DestroyAfter(0);
            });
        });
        return;
    }
    Close(closeDelay);
    if (manager != nullptr)
    {
        manager->ResetStage();
    }
}

void PausePopup::OnFxButtonClick()
{
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    SettingsStore& settings = GetDevice().Settings();
    if (services.FxMuted())
    {
        services.SetFxMuted(false);
        ShowIcon(fxButtonImage, fxOnSprite);
        settings.SetInt(StoredSettings::CustomFxVolume, 1);
    }
    else
    {
        // The tap sound must come before the mute, or the press that turns effects off would
        // itself be silent.
        services.PlayTapButtonSound();
        services.SetFxMuted(true);
        ShowIcon(fxButtonImage, fxOffSprite);
        settings.SetInt(StoredSettings::CustomFxVolume, 0);
    }
    // Written out at once, so the choice does not depend on a later save.
    settings.Flush();
}

void PausePopup::OnMusicButtonClick()
{
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    SettingsStore& settings = GetDevice().Settings();
    if (services.MusicMuted())
    {
        services.SetMusicMuted(false);
        services.PlayTapButtonSound();
        ShowIcon(musicButtonImage, musicOnSprite);
        settings.SetInt(StoredSettings::CustomMusicVolume, 1);
    }
    else
    {
        services.SetMusicMuted(true);
        ShowIcon(musicButtonImage, musicOffSprite);
        settings.SetInt(StoredSettings::CustomMusicVolume, 0);
    }
    settings.Flush();
}
}
