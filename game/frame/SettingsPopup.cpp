/*
 * The sound and reminder switches change the service, the stored value and the button picture
 * together, and the start shows the off picture for settings stored as zero. Opening a tab plays
 * this popup's close animation without destroying it, opens the other popup after 0.4 s and hands
 * it a callback that brings this one back. The closing guard ties these paths together: once a
 * real close has begun, delayed steps that are still pending do nothing.
 */
#include "game/frame/SettingsPopup.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "game/data/LocalizationManager.h"
#include "game/data/StoredSettings.h"
#include "game/frame/FrameServices.h"
#include "game/frame/SimplePopup.h"
#include "game/frame/UIHandler.h"
#include "platform/reminders/Reminders.h"

namespace pq
{
namespace
{
// A missing key is not zero, so a setting that was never stored keeps the picture the template
// gave it.
bool StoredZero(const SettingsStore& store, std::string_view key)
{
    return StoredSettings::Has(store, key) && StoredSettings::GetInt(store, key) == 0;
}

void ShowNode(const Handle<Node>& node)
{
    if (Node* target = node.Get())
    {
        target->SetActive(true);
    }
}
}

void SettingsPopup::OnStart()
{
    Device& device = GetDevice();
    FrameServices& services = device.Get<FrameServices>();
    // ShowNode only activates, so in the excluded scene both buttons stay in the state the
    // template gives them.
    if (device.ActiveSceneName() != "MultiOnLineScene")
    {
        ShowNode(licenseButton);
        ShowNode(infoButton);
    }
    ShowNode(androidPlatformImage);
    if (services.HasPlatformManager() && !services.UserIsLogged())
    {
        ShowNode(platformButton);
    }
    const LocalizationManager* texts = LocalizationManager::Instance();
    if (Text* title = popupName.Get(); title != nullptr && texts != nullptr)
    {
        title->text = texts->GetLocalizedValue(LOCALIZED_TEXT::popupSettings);
        // The title's font is replaced only when the texts ask for bold characters and also name a
        // font; otherwise it keeps its own.
        if (texts->RequireBoldCharacters() && !texts->specialFont.empty())
        {
            title->font = texts->specialFont;
        }
    }
    const SettingsStore& settings = device.Settings();
    if (StoredZero(settings, StoredSettings::CustomFxVolume))
    {
        Show(fxButtonImage, fxOffSprite);
    }
    if (StoredZero(settings, StoredSettings::CustomMusicVolume))
    {
        Show(musicButtonImage, musicOffSprite);
    }
    if (StoredZero(settings, StoredSettings::Key(PREFSKEYS::enableNotifications)))
    {
        Show(notificationButtonImage, notificationOffSprite);
    }
}

void SettingsPopup::OnFxButtonClick()
{
    FrameServices& services = GetDevice().Get<FrameServices>();
    // The service's mute state picks the direction, not the stored value, which is only written
    // here.
    if (services.FxMuted())
    {
        services.SetFxMuted(false);
        Show(fxButtonImage, fxOnSprite);
        StoredSettings::SetInt(GetDevice().Settings(), StoredSettings::CustomFxVolume, 1);
        return;
    }
    // Requested while effects are still unmuted, as the tap is itself a sound; the branch that
    // switches effects on plays none.
    services.PlayTapButtonSound();
    services.SetFxMuted(true);
    Show(fxButtonImage, fxOffSprite);
    StoredSettings::SetInt(GetDevice().Settings(), StoredSettings::CustomFxVolume, 0);
}

void SettingsPopup::OnMusicButtonClick()
{
    FrameServices& services = GetDevice().Get<FrameServices>();
    if (services.MusicMuted())
    {
        services.SetMusicMuted(false);
        services.PlayTapButtonSound();
        Show(musicButtonImage, musicOnSprite);
        StoredSettings::SetInt(GetDevice().Settings(), StoredSettings::CustomMusicVolume, 1);
        return;
    }
    services.SetMusicMuted(true);
    Show(musicButtonImage, musicOffSprite);
    StoredSettings::SetInt(GetDevice().Settings(), StoredSettings::CustomMusicVolume, 0);
}

void SettingsPopup::OnNotificationButtonClick()
{
    Device& device = GetDevice();
    FrameServices& services = device.Get<FrameServices>();
    SettingsStore& settings = device.Settings();
    // A missing key and a stored 0 both fall through to the part that switches reminders on.
    if (StoredSettings::Has(settings, PREFSKEYS::enableNotifications) && StoredSettings::GetInt(settings, PREFSKEYS::enableNotifications) != 0)
    {
        // Values other than 0 and 1 are left alone.
        if (StoredSettings::GetInt(settings, PREFSKEYS::enableNotifications) == 1)
        {
            services.PlayTapButtonSound();
            StoredSettings::SetInt(settings, PREFSKEYS::enableNotifications, 0);
            Show(notificationButtonImage, notificationOffSprite);
            // The reminder service may be absent; the choice is already stored by then, so it
            // holds either way.
            if (auto* service = device.Find<platform::Reminders>())
            {
                service->CancelAll();
            }
        }
        return;
    }
    services.PlayTapButtonSound();
    StoredSettings::SetInt(settings, PREFSKEYS::enableNotifications, 1);
    Show(notificationButtonImage, notificationOnSprite);
    services.EnableNotifications();
}

void SettingsPopup::OnPlatformButtonClick()
{
    FrameServices& services = GetDevice().Get<FrameServices>();
    if (services.HasPlatformManager())
    {
        services.LoginPlatform();
    }
}

void SettingsPopup::OnLicenseButtonClick()
{
    OpenTab(licensePopup);
}

void SettingsPopup::OnInfoButtonClick()
{
    OpenTab(aboutPopup);
}

void SettingsPopup::OpenTab(const std::string& tabTemplate)
{
    if (closeGuard.Closing())
    {
        return;
    }
    Node* group = buttonsGroup.Get();
    // Detaching destroys the group's animator, so its presence marks the first tab opened; later
    // openings skip the step.
    if (group != nullptr && group->GetComponent<Animator>() != nullptr)
    {
        PopupIdiom::DetachButtonsGroup(group, popupBgImage.Get());
    }
    PopupIdiom::SetTrigger(GetNode(), "Close");
    // The delay is shorter than closeDelay, so this can still run on a closing popup. With a tab
    // tapped at 0 s and a close at 0.2 s, it fires at 0.4 s while the node lives until 0.7 s; the
    // guard then keeps the tab from opening.
    RunAfter(tabDelay, [this, tabTemplate] {
        if (closeGuard.Closing())
        {
            return;
        }
        Device& device = GetDevice();
        Node* tab = PopupIdiom::OpenOnce(device, tabTemplate, GetNode().Parent());
        // Two quick taps on the same button queue two callbacks; the second finds the popup open,
        // gets null and leaves the first one's setup alone.
        if (tab == nullptr)
        {
            return;
        }
        if (auto* popup = tab->GetComponent<SimplePopup>())
        {
            popup->SetupPopup(BindToOwner(this, [](SettingsPopup& settings) { settings.UpdateTabs(); }));
        }
    });
}

void SettingsPopup::UpdateTabs()
{
    // The guard is tested when the delay ends, not when it starts, so a close begun in between is
    // not undone by an "Open" trigger.
    RunAfter(tabDelay, [this] {
        if (!closeGuard.Closing())
        {
            PopupIdiom::SetTrigger(GetNode(), "Open");
        }
    });
}

void SettingsPopup::OnCloseButtonClick()
{
    Close(true);
}

void SettingsPopup::ClosePopupDirectly()
{
    Close(false);
}

void SettingsPopup::Close(bool withSound)
{
    // Both ways of closing share this guard, so whichever comes first decides about the sound and
    // the other does nothing.
    if (!closeGuard.Begin())
    {
        return;
    }
    if (withSound)
    {
        GetDevice().Get<FrameServices>().PlaySlideSound();
    }
    // The buttons are detached before the trigger is set, so they are already under the background
    // when the closing animation starts.
    PopupIdiom::DetachButtonsGroup(buttonsGroup.Get(), popupBgImage.Get());
    PopupIdiom::CloseAndDestroy(GetNode(), closeDelay);
}

void SettingsPopup::Show(const Handle<UiImage>& image, const std::shared_ptr<const Image>& sprite)
{
    // An unassigned or vanished image is skipped, so callers can pass their handles unchecked.
    if (UiImage* target = image.Get())
    {
        target->sprite = sprite;
    }
}
}
