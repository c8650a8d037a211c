#pragma once

#include "game/stage/StageScenePopup.h"

#include <string>

namespace pq
{
// The stage-failed popup, opened by the lose sequence once the failed attempt is saved: the lose
// sound, the title, a grey mini flag for every flag seen in the attempt, retry and home.
class LosePopup : public StageScenePopup
{
public:
    Handle<Node> memoryFlagsGroup;
    std::string miniFlagTemplate = "Popups/MiniFlag";
    Handle<Button> retryButton;
    Handle<Button> homeButton;
    Handle<Text> popupNameText;

    void OnStart() override;
    void OnClickRetryButton();
    void OnClickHomeButton();

private:
    void Leave(bool retry);
    bool closing = false;
};
}
