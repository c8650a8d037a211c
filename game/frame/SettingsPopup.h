#pragma once

#include "engine/assets/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/frame/Popup.h"
#include "game/frame/PopupIdiom.h"

#include <memory>
#include <string>

namespace pq
{
// The popup behind every settings button: switches for sound effects, music and reminders (each
// stored at once, so the choice survives the run), a sign-in button while the player is not
// signed in, and the about and licence popups, behind which it waits hidden until they close.
// Its switches read the sound sources and the stored settings; it holds no state of its own.
class SettingsPopup : public Popup
{
public:
    static constexpr std::string_view templateName = "SettingsPopup";
    static constexpr double closeDelay = 0.5;
    static constexpr double tabDelay = 0.4;

    Handle<Text> popupName;
    Handle<Node> buttonsGroup;
    Handle<Node> popupBgImage;
    std::shared_ptr<const Image> musicOnSprite;
    std::shared_ptr<const Image> musicOffSprite;
    Handle<UiImage> musicButtonImage;
    std::shared_ptr<const Image> fxOnSprite;
    std::shared_ptr<const Image> fxOffSprite;
    Handle<UiImage> fxButtonImage;
    std::shared_ptr<const Image> notificationOnSprite;
    std::shared_ptr<const Image> notificationOffSprite;
    Handle<UiImage> notificationButtonImage;
    Handle<Node> androidPlatformImage;
    Handle<Node> platformButton;
    Handle<Node> licenseButton;
    Handle<Node> infoButton;
    std::string aboutPopup = "AboutPopup";
    std::string licensePopup = "LicensePopup";

    void OnStart() override;

    void OnFxButtonClick();
    void OnMusicButtonClick();
    void OnNotificationButtonClick();
    void OnPlatformButtonClick();
    void OnLicenseButtonClick();
    void OnInfoButtonClick();
    void OnCloseButtonClick();
    void ClosePopupDirectly();
    // The about and licence popups run it when they close: the settings show again 0.4 s later.
    void UpdateTabs();

    bool Closing() const { return closeGuard.Closing(); }

private:
    void Close(bool withSound);
    void OpenTab(const std::string& templateName);
    static void Show(const Handle<UiImage>& image, const std::shared_ptr<const Image>& sprite);

    PopupCloseGuard closeGuard;
};
}
