#pragma once

#include "game/stage/StageScenePopup.h"

#include <functional>

namespace pq
{
// The booster-pack offer of a stage that has not been granted its pack: the pack for one coin or
// a rewarded video (below stage 70), or cancel and play on without it. The stage controller
// hands it the done handler that grants the pack. Pay takes taps only while the player holds a
// coin, so the offer always stays answerable.
class BeginBoosterPopup : public StageScenePopup
{
public:
    static constexpr double closeDelay = 0.25;
    // From this stage number on the video is not offered.
    static constexpr int lastVideoStage = 70;

    Handle<Text> popupNameText;
    Handle<Text> alert1Text;
    Handle<Text> alert2Text;
    Handle<Text> freeText;
    Handle<BoosterButtonUI> rocketBooster;
    Handle<BoosterButtonUI> hintBooster;
    Handle<BoosterButtonUI> wildBooster;
    Handle<BoosterButtonUI> superEraserBooster;
    Handle<Button> payButton;
    Handle<Button> videoButton;
    Handle<Button> cancelButton;

    void SetupPopup(std::function<void()> handler) { uiHandler = std::move(handler); }
    void OnStart() override;
    void OnPayButtonClick();
    void OnVideoButtonClick();
    void OnCloseButtonClick();
    void ClosePopup();

private:
    Routine VideoButtonRoutine();
    void RunDoneHandler();
    std::function<void()> uiHandler;
    bool closing = false;
};
}
