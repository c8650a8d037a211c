#pragma once

#include "game/stage/StageScenePopup.h"

namespace pq
{
// The continue offer, shown at most once per attempt before the stage is lost: continue with two
// more lives or more time for one coin or a rewarded video, or decline and lose. Its pay button
// takes taps only while the player holds a coin, so the offer always stays answerable.
class PreLosePopup : public StageScenePopup
{
public:
    static constexpr double closeDelay = 0.25;

    Handle<Button> payButton;
    Handle<Button> declineButton;
    Handle<Button> videoButton;
    Handle<Node> lifesLimitGO;
    Handle<Node> timeLimitGO;
    Handle<Text> titleText;
    Handle<Text> descriptionText;
    Handle<Text> freeText;

    void OnStart() override;
    void OnPayButtonClick();
    void OnVideoButtonClick();
    void OnDeclineButtonClick();
    // The continue is granted: by the pay button, or as the rewarded video's reward.
    void GetItem();

private:
    Routine VideoButtonRoutine();
    bool answered = false;
};
}
