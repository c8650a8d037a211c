#pragma once

#include "engine/assets/Image.h"
#include "game/stage/StageScenePopup.h"

#include <memory>

namespace pq
{
class UiImage;

// The popup of the pause button: resume, retry, the way home and the two sound switches. The
// mechanic is paused while it is open; resume, retry and home close it, the switches leave it
// open. Retry takes taps only 0.7 s after it opens.
class PausePopup : public StageScenePopup
{
public:
    static constexpr double retryDelay = 0.7;

    Handle<Text> popupNameText;
    Handle<Button> musicButton;
    Handle<Button> fxButton;
    Handle<Button> playButton;
    Handle<Button> homeButton;
    Handle<Button> retryButton;
    std::shared_ptr<const Image> musicOnSprite;
    std::shared_ptr<const Image> musicOffSprite;
    std::shared_ptr<const Image> fxOnSprite;
    std::shared_ptr<const Image> fxOffSprite;
    Handle<UiImage> musicButtonImage;
    Handle<UiImage> fxButtonImage;

    void OnStart() override;
    void OnClickPlayButton();
    void OnRetryButtonClick();
    void OnClickHomeButton();
    void OnFxButtonClick();
    void OnMusicButtonClick();

private:
    void DisableButtons();
    void ShowIcon(const Handle<UiImage>& image, const std::shared_ptr<const Image>& sprite);
    bool closing = false;
};
}
