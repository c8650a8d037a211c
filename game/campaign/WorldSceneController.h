#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "game/frame/SceneController.h"

#include <string>
#include <string_view>

namespace pq
{
class RewardBar;

// The stage map's scene controller: the top bar's buttons, the scene changes of the map, and the
// one visit routine that pays what the player earned and shows at most one main prompt (share
// offer, colour points, reward flag, rating, special flag), with a like request possibly on top.
class WorldSceneController : public SceneController
{
public:
    static constexpr std::string_view sceneName = "StageSelectionScene";
    static constexpr std::string_view avatarShopTemplate = "AvatarShopPopup";
    static constexpr double rateDelay = 0.5;
    static constexpr double likeCloseDelay = 1;

    Handle<Node> canvasPopupsParent;
    Handle<Text> userCoinsText;
    Handle<Node> avatarAlert;
    Handle<Node> europeanUnionButton;
    Handle<Node> europeanUnionAlert;
    Handle<RewardBar> rewardBar;
    std::string sharePopupTemplate = "SharePopup";
    std::string likePopupTemplate = "LikePopup";
    std::string ratePopupTemplate = "RatePopup";
    std::string rewardFlagPopupTemplate = "RewardFlagPopup";

    void OnStart() override;

    void ShowLoading(std::string_view scene);
    void UpdateCoinsUI();
    void OnHomeButtonClick();
    void OnAvatarButtonClick();
    void OnAvatarShopButtonClick();
    void OnSettingsButtonClick();
    void OnLeaderboardButtonClick();
    void OnAchievementsButtonClick();
    void OnChangeSceneButtonClick(std::string_view name);
    void ShareGame();
    void OnShareCompleted();

    void ShowPopupShare();
    void ShowColorPointsPopup();
    void ShowPopupLike();

    bool VisitDone() const { return visitDone; }

private:
    Routine VisitRoutine();
    Routine ShowRateWithDelay();
    // Grants the flag: the popup announces it, the save keeps it.
    Node* OpenRewardPopup();
    bool sharing = false;
    bool visitDone = false;
};
}
