#pragma once

#include "engine/assets/Image.h"
#include "engine/core/Component.h"
#include "game/data/GameEnumerations.h"
#include "game/frame/PopupIdiom.h"

#include <functional>
#include <memory>

namespace pq
{
class Button;
class Text;
class UiImage;

// The popup before every turn of a local match: whose turn it is and which challenge. Its Play
// button runs the controller's action (the turn starts) once, then the popup closes.
class PlayerTurnPopup : public Component
{
public:
    static constexpr double closeDelay = 0.5;

    Handle<Text> challengeNameText;
    Handle<Text> playerNameText;
    Handle<Button> playButton;
    Handle<Node> buttonsGroup;
    Handle<Node> popupBgImage;
    Handle<UiImage> playerColorImage;
    std::function<void()> OnClickButton;

    void OnStart() override;
    void SetupPopup(int challengeNumber, LEVELTYPE levelType, int playerNumber, std::shared_ptr<const Image> sprite,
        std::function<void()> action);
    void StartPlayerRound();

private:
    PopupCloseGuard closeGuard;
};
}
