#pragma once

#include "game/stage/StageScenePopup.h"

#include <functional>

namespace pq
{
// The free booster-pack offer of the tutorial stages "w1s3", "w1s6", "w1s11" and "w1s13": its one
// button runs the stage controller's done handler (which grants the pack, or attaches the waiting
// mechanic) and the popup is gone a second later.
class FreeBoosterPopup : public StageScenePopup
{
public:
    static constexpr double closeDelay = 1.0;

    Handle<Text> popupNameText;
    Handle<Text> alert1Text;
    Handle<Text> alert2Text;
    Handle<BoosterButtonUI> rocketBooster;
    Handle<BoosterButtonUI> hintBooster;
    Handle<BoosterButtonUI> wildBooster;
    Handle<BoosterButtonUI> superEraserBooster;
    Handle<Button> freeButton;

    void SetupPopup(std::function<void()> handler) { uiHandler = std::move(handler); }
    void OnStart() override;
    void OnFreeButtonClick();

private:
    std::function<void()> uiHandler;
    bool closing = false;
};
}
