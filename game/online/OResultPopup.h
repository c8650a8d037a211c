#pragma once

#include "engine/core/Component.h"
#include "game/data/CustomFlagDO.h"
#include "game/data/Stats.h"
#include "game/frame/PopupIdiom.h"
#include "game/online/OnlineStats.h"

#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace pq
{
class Button;
class PlayerAvatarUI;
class RadarChart;
class Text;

// What the result of an online match shows, handed to the popup by the mechanic that opens it.
struct OnlineResultData
{
    OnlineMatchEnd end;
    std::optional<CustomFlagDO> opponentFlag;
    Stats opponentStats;
    std::vector<StatDO> statsAdquired;
    // The colour points this match added (0 when online points are not available yet).
    int colorPoints = 0;
    Handle<Node> fireworks0;
    Handle<Node> fireworks1;
    // Leaves the room and the lobby and closes the connection; does nothing when not connected.
    std::function<void()> exitRoom;
    std::function<void()> goHome;
    std::function<void()> reMatch;
};

// The end of an online match: victory, defeat or draw in its colour and sound, counted once in
// the stored settings (a victory because the opponent left is not counted), the player's
// statistics with this match's changes, both players' radars easing to their counts, the colour
// points with a rewarded video that pays them once more, and home and rematch, which leave the
// room first. Each button acts once.
class OResultPopup : public Component
{
public:
    static constexpr std::string_view templateName = "Popups/OResultPopup";
    static constexpr std::string_view changeTextTemplate = "OnlineResult/StatChangeText";
    static constexpr double changesWait = 0.6;
    static constexpr double radarsWait = 0.3;
    static constexpr double closeDelay = 0.3;
    static constexpr int changeFontSize = 30;
    static constexpr Color victoryColor{0, 255, 0, 255};
    static constexpr Color defeatColor{255, 0, 0, 255};
    static constexpr Color drawColor{255, 235, 4, 255};
    static constexpr Color gainColor{0, 160, 60, 255};
    static constexpr Color lossColor{255, 0, 0, 255};
    static constexpr Color noChangeColor{0, 0, 0, 0};

    Handle<Node> popupBgImage;
    Handle<Node> buttonsGroup;
    Handle<PlayerAvatarUI> oponentAvatarUI;
    Handle<RadarChart> mainPlayerRadar1;
    Handle<RadarChart> mainPlayerRadar2;
    Handle<RadarChart> oponentPlayerRadar1;
    Handle<RadarChart> oponentPlayerRadar2;
    Handle<Node> enduranceParentText;
    Handle<Node> intuitionParentText;
    Handle<Node> knowledgeParentText;
    Handle<Node> memoryParentText;
    Handle<Node> mentalAgilityParentText;
    Handle<Text> enduranceNameText;
    Handle<Text> intuitionNameText;
    Handle<Text> knowledgeNameText;
    Handle<Text> memoryNameText;
    Handle<Text> mentalAgilityNameText;
    Handle<Text> enduranceText;
    Handle<Text> intuitionText;
    Handle<Text> knowledgeText;
    Handle<Text> memoryText;
    Handle<Text> mentalAgilityText;
    Handle<Text> popupTitleText;
    Handle<Text> resultText;
    Handle<Text> colorPointsText;
    Handle<Button> homeButton;
    Handle<Button> retryButton;
    Handle<Button> videoButton;

    // Called by the opener right after creating the popup, before its first frame.
    void Setup(OnlineResultData data);
    void OnStart() override;

    void OnClickHomeButton();
    void OnClickRetryButton();
    void OnVideoButtonClick();
    void RewardVideoHandler();

    OnlineOutcome Outcome() const { return outcome; }
    const OnlineResultData& Data() const { return data; }
    float LerpTime() const { return lerpTime; }
    // The change text a statistic was given ("+43", "-67", "0"), or null before it exists.
    Text* ChangeTextOf(STATS stat) const;

    // "+N" for a gain, "-N" for a loss, "0" for no change.
    static std::string ChangeText(int change);
    static Color ChangeColor(int change);

private:
    void ShowOutcome();
    void WriteNames();
    Routine LerpStats();
    Routine EnableButtonWhenAddReady();
    Routine CloseWithDelay(std::function<void()> sceneChange);
    void Close(std::function<void()> sceneChange);
    Node* ChangeParentOf(STATS stat) const;
    Text* ValueTextOf(STATS stat) const;

    OnlineResultData data;
    OnlineOutcome outcome = OnlineOutcome::Draw;
    float lerpTime = 0;
    bool videoPaid = false;
    std::array<Handle<Text>, 5> changeTexts;
    RoutineHandle lerpRoutine;
    RoutineHandle videoRoutine;
    PopupCloseGuard closeGuard;
};
}
