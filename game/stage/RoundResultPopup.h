#pragma once

#include "engine/core/Component.h"
#include "game/frame/PopupIdiom.h"

#include <functional>
#include <string>

namespace pq
{
class Button;
class Text;

// The popup after the last turn of a challenge: the turns of the challenge ranked by flags, one
// row each, read from the match controller. Play runs the controller's action once (the next
// challenge or the final result) as the popup closes.
class RoundResultPopup : public Component
{
public:
    static constexpr double actionDelay = 0.3;

    Handle<Text> challengeNameText;
    std::function<void()> OnClickButton;
    Handle<Node> playerResultParent;
    Handle<Button> playButton;
    Handle<Node> buttonsGroup;
    Handle<Node> popupBgImage;

    void OnStart() override;
    // The mechanic's name is kept for the caller's sake; the title shows the result.
    void SetupPopup(int challengeNumber, const std::string& dynamicName, std::function<void()> action);
    void StartNextChallenge();

private:
    Routine CloseRoutine();
    PopupCloseGuard closeGuard;
};
}
