#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "game/frame/SceneController.h"

#include <array>
#include <string>
#include <string_view>

namespace pq
{
// The home screen: coins, the worlds, the language buttons with their marker, the entries to the
// local and online matches, the avatar editor and collection with their badges, settings,
// leaderboards, achievements and the social buttons. It records the first open and shows the
// colour-points popup once.
class WorldSelectionSceneController : public SceneController
{
public:
    static constexpr std::string_view sceneName = "WorldSelectionScene";
    static constexpr std::string_view avatarShopTemplate = "AvatarShopPopup";
    static constexpr double alertDelay = 1;

    struct LanguageButton
    {
        int languageId = 0;
        Handle<Node> button;
    };

    Handle<Node> canvasPopupsParent;
    Handle<Text> userCoinsText;
    Handle<Node> languageMark;
    // EN, FR, DE, IT, JP, KO, NO, PT, ES with their system-language numbers.
    std::array<LanguageButton, 9> languageButtons;
    Handle<Text> worldTourText;
    Handle<Text> multiLocalText;
    Handle<Text> multiOnlineText;
    Handle<Node> avatarAlert;
    Handle<Node> avatarShopAlert;
    Handle<Node> shareButton;
    Handle<Node> shareAlert;
    Handle<Node> likeButton;
    std::string defaultFont = "Fonts/Default";

    void OnStart() override;

    void OnLanguageButtonClick(int languageId);
    void OnAvatarButtonClick();
    void OnAvatarShopButtonClick();
    void OnSettingsButtonClick();
    void OnLeaderboardButtonClick();
    void OnAchievementsButtonClick();
    void OnLocalMultiButtonClick();
    void OnOnLineButtonClick();
    void OnChangeSceneButtonClick(std::string_view name);
    void OnFacebookButtonClick();
    void OnLikeButtonClick();
    void ShareGame();
    void OnShareCompleted();
    void UpdateCoinsUI();
    void SetupSelectedLanguageButton(int languageId);
    void ShowColorPointsPopup();

    static constexpr std::array<std::pair<std::string_view, int>, 9> languages = {{{"EN", 10}, {"FR", 14}, {"DE", 15},
        {"IT", 21}, {"JP", 22}, {"KO", 23}, {"NO", 26}, {"PT", 28}, {"ES", 34}}};

private:
    Routine AlertRoutine();
    void ChangeAllTextLanguages(bool restoreDefaultFont);
    bool sharing = false;
};
}
