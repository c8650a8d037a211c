#pragma once

#include "engine/json/JsonRecord.h"
#include "game/frame/SceneController.h"

#include <string>
#include <string_view>
#include <vector>

namespace pq
{
class Button;
class Resources;
class Text;
class ValueBoxUI;

// The selectors' lists of the local-match set-up, scene data of "MultiLocalMenuScene"
// ("Scenes/MultiLocalMenuScene").
struct MultiLocalMenuData
{
    static constexpr std::string_view dataPath = "Scenes/MultiLocalMenuScene";

    std::vector<int> challengeCounts{1, 2, 3};
    std::vector<int> lifes{1, 2, 3, 4, 5};
    // Where a new challenge selector starts: 0 is Random.
    int challengeStartIndex = 0;
    PQ_RECORD(challengeCounts, lifes, challengeStartIndex)

    // The scene's lists; a missing or unreadable file, or a list that is no list of counts, is
    // logged and the defaults stay.
    static MultiLocalMenuData Load(Resources& resources);
};

// The controller of "MultiLocalMenuScene", the set-up of a local match: the number of players,
// the number of challenges with one selector each (Random or a mechanic), and the lives of a
// turn. The choices go to the device's `MultiLocalSettings`, which the match reads; Play opens
// the match, Home the home screen, Settings the settings popup. No per-frame work.
class MultiLocalMenuSceneController : public SceneController
{
public:
    static constexpr std::string_view gamePlayScene = "MultiLocalGamePlayScene";
    static constexpr std::string_view homeScene = "WorldSelectionScene";

    // Scene references, set by the scene's builder.
    Handle<Node> canvasPopupsParent;
    Handle<Node> playersButtonMark;
    std::vector<Handle<Button>> playersButtons;
    std::string settingsPopupTemplate = "SettingsPopup";
    Handle<Text> titleText;
    Handle<ValueBoxUI> numberOfLifesBox;
    Handle<Text> lifesText;
    Handle<Text> numberChallengesText;
    Handle<Text> challengesText;
    Handle<Node> challengesGroup;
    Handle<ValueBoxUI> numberOfChallengeBox;
    std::string challengeBoxTemplate = "Menu/ChallengeBox";
    std::vector<Handle<Node>> challengeTypes;

    void OnStart() override;
    void SetChallenge(ValueBoxUI& box, int challengeIndex);
    void SetChallengeLength(ValueBoxUI& box);
    void SetLifesCount(ValueBoxUI& box);
    void SetFlagsLength(ValueBoxUI& box);
    void SetPlayers(int numberOfPlayers);
    void LoadMultiLocalGamePlayScene();
    void OnHomeButtonClick();
    void OnSettingsButtonClick();
    void ShowLoading(std::string_view sceneName);

    static int ConvertNumberOfChalengeToChallengeBoxIndex(int numberOfChallenges);
    // The text a selector shows its value in: its child "ValueText".
    static Text* ValueText(const ValueBoxUI& box);

private:
    void AddChallengeSelector();
    void MoveMark(int numberOfPlayers);
};
}
