#pragma once

#include "engine/assets/Image.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/frame/PopupIdiom.h"

#include <array>
#include <memory>
#include <string_view>

namespace pq
{
// The card that opens on the stage map for an open stage or a playable mission: what the stage
// asks for (mechanic or league, star targets, lose rule) and the stars already won; play starts
// the stage through the loading overlay.
class StagePopup : public Component
{
public:
    static constexpr std::string_view templateName = "Campaign/StagePopup";
    static constexpr double closeDelay = 0.5;
    // The colour of a reached target when the game's configuration is not there to give it.
    static constexpr Color reachedTargetColor{246, 176, 38, 255};

    Handle<Text> dynamicNameText;
    Handle<UiImage> popupBgImage;
    Handle<Node> starsGroup;
    std::array<Handle<Node>, 3> starMains;
    std::array<Handle<Node>, 3> stars;
    std::array<Handle<Text>, 3> starTexts;
    Handle<Node> lifesLimit;
    Handle<Text> lifesCountText;
    Handle<Node> timeLimit;
    Handle<Text> timeCountText;
    Handle<Node> noLimitText;
    Handle<Node> leaderboardIcon;
    Handle<UiImage> leaderBoardIconImage;
    // Bronze, silver, gold, platinum, diamond.
    std::array<std::shared_ptr<const Image>, 5> leagueSprites;
    Handle<Node> buttonsGroup;
    Handle<Button> playButton;
    Handle<Button> backButton;

    void OnStart() override;
    void OnPlayButtonClick();
    void OnCloseButtonClick();

    // The stars the card shows as won for the stage's stored result.
    static int WonStars(std::string_view stageId);
    static Color ReachedTargetColor();

private:
    bool BeginClose();
    PopupCloseGuard closeGuard;
};
}
