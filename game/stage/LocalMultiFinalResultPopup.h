#pragma once

#include "engine/core/Component.h"
#include "game/frame/PopupIdiom.h"

#include <functional>

namespace pq
{
class Button;
class Text;

// The popup after the last challenge of a local match: the players' totals ranked by flags, the
// winner and the fireworks. Retry runs the controller's retry action; Menu goes back to the
// match set-up at once. Either acts once.
class LocalMultiFinalResultPopup : public Component
{
public:
    static constexpr double closeDelay = 0.5;

    Handle<Text> winnerPlayerText;
    Handle<Text> finalResultText;
    Handle<Node> playerResultParent;
    std::function<void()> onClickRetryButton;
    Handle<Button> menuButton;
    Handle<Button> retryButton;
    Handle<Node> buttonsGroup;
    Handle<Node> popupBgImage;

    void OnStart() override;
    void SetupPopup(std::function<void()> retryAction);
    void OnRetryButtonClick();
    void OnBackMenuButtonClick();

private:
    void DisableButtons();
    PopupCloseGuard closeGuard;
};
}
