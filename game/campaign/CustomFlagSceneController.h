#pragma once

#include "game/data/GameEnumerations.h"
#include "game/data/LocalizationData.h"
#include "game/frame/SceneController.h"

#include <string>
#include <string_view>

namespace pq
{
class CustomizeFlagPopup;
class FlagNameTextUI;
class Text;

// The avatar editor's scene ("CustomFlagScene"): the title, two timed help texts, the settings
// button, saving the current page as the avatar, and leaving. Back leaves at once when nothing
// would change; otherwise it asks in the confirmation popup, which saves a complete flag on
// Continue. Leaving always goes through the loading overlay to the scene stored as the one to
// return to.
class CustomFlagSceneController : public SceneController
{
public:
    static constexpr std::string_view changeAvatarTemplate = "Popups/ChangeAvatarPopup";

    Handle<Node> canvasPopups;
    Handle<Node> topHelpPath;
    Handle<Text> titleText;
    Handle<CustomizeFlagPopup> customizableFlagPopup;
    std::string floatingTextTemplate;

    Handle<FlagNameTextUI> alertText;

    void OnStart() override;
    void OnBackButtonClick();
    void OnSettingsButtonClick();
    void SaveFlag();
    void ShowLoading(std::string_view sceneName);
    bool IsFlagAvaiable(FLAG_TYPE flag) const;
    // The scene to go back to: the one stored with the world data, else the home screen.
    static std::string PreviousScene();

private:
    Routine CustomFlagHelpRoutine();
    FlagNameTextUI* ShowHelp(LOCALIZED_TEXT key);
};
}
