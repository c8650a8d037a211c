#pragma once

#include "engine/assets/Image.h"
#include "game/stage/StageScenePopup.h"

#include <memory>
#include <string>

namespace pq
{
class GridLayoutGroup;
class UiImage;

// The stage-complete popup, opened by the mechanic once a won attempt is saved: the win sound,
// the title, the stars earned one after another with rising pitch, a mini flag for every flag of
// the attempt (coloured for those completed, grey for those only seen), the rewarded video that
// doubles the attempt's colour points, the league board button, retry and home. Retry and home
// do nothing while a save is under way.
class WinPopup : public StageScenePopup
{
public:
    Handle<Text> popupTitleText;
    Handle<Node> star1;
    Handle<Node> star2Main;
    Handle<Node> star2;
    Handle<Node> star3Main;
    Handle<Node> star3;
    Handle<Node> starsGroup;
    Handle<GridLayoutGroup> miniFlagGroup;
    std::string miniFlagTemplate = "Popups/MiniFlag";
    int maxMiniflagsInRow = 8;
    Handle<Button> retryButton;
    Handle<Button> homeButton;
    Handle<Button> leaderBoardButton;
    Handle<UiImage> leaderBoardIconImage;
    std::shared_ptr<const Image> bronzeLeagueSprite;
    std::shared_ptr<const Image> silverLeagueSprite;
    std::shared_ptr<const Image> goldLeagueSprite;
    std::shared_ptr<const Image> platinumLeagueSprite;
    std::shared_ptr<const Image> diamondLeagueSprite;
    Handle<Button> videoButton;

    void OnStart() override;
    void OnClickRetryButton();
    void OnClickHomeButton();
    void OnLeaderBoardButtonClick();
    void OnVideoButtonClick();
    void RewardVideoHandler();

    // How much the background grows for n mini flags (negative: it shrinks).
    struct Growth
    {
        float width = 0;
        float height = 0;
    };
    static Growth BackgroundGrowth(int miniFlags, bool dense, bool hasStarTargets);

private:
    Routine StarsRoutine(int starsEarned, int starTargets);
    Routine VideoButtonRoutine();
    void AddMiniFlag(std::shared_ptr<const Image> sprite);
    bool Saving() const;
    void DisableButtons();
    bool closing = false;
};
}
