#pragma once

#include "game/frame/SceneController.h"

#include <string>
#include <string_view>

namespace pq
{
class FlagNameTextUI;

// The first-run avatar draw ("RandomAvatarScene"): a random country flag in one of its prepared
// wrong colourings, drawn again on Change as often as the player likes. Continue keeps the flag
// shown: into an empty collection it becomes the avatar and the first collected flag; either way
// "DefaultAvatar" is stored, so the scene is never entered again, and the home screen follows.
// Continue acts once and cancels a Change still waiting, so the flag saved is the one on screen.
class AvatarSceneController : public SceneController
{
public:
    // Country flags only: Abkhazia (0) to Georgia (205); the extra flags are never drawn.
    static constexpr int drawnTypes = 206;
    static constexpr int looks = 3;
    static constexpr double startDelay = 0.4;
    static constexpr double showDelay = 0.3;
    static constexpr double changeDelay = 0.6;
    static constexpr double leaveDelay = 0.3;

    Handle<Node> flagParent;
    Handle<Node> buttonsGroup;
    std::string frameTemplate;
    std::string floatingTextTemplate;
    Handle<Node> topHelpPath;
    Handle<Node> botHelpPath;

    Handle<Node> currentFlag;
    Handle<FlagNameTextUI> avatarText1;
    Handle<FlagNameTextUI> avatarText2;

    void OnStart() override;
    void ChangeFlag();
    void OnContinueButtonClick();
    void ShowLoading(std::string_view sceneName);

private:
    Routine StartWithDelay();
    Routine CreateFlagWithDelay();
    Routine ShowLoadingWithDelay();
    void CreateRandomFlag();
    void SaveFlag();
    FlagNameTextUI* CreateHelpText(Node* parent, std::string text);

    bool continued = false;
};
}
