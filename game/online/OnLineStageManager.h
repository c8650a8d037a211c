#pragma once

#include "engine/core/Component.h"
#include "game/data/CustomFlagDO.h"
#include "game/data/GameEnumerations.h"
#include "game/data/LocalizationData.h"
#include "game/data/StageDO.h"
#include "game/data/Stats.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pq
{
class BoosterButtonUI;
class Button;
class ColorPointsUI;
class CountDownUI;
class FlagNameTextUI;
class LifesUIController;
class ODynamic;
class OnLinePathsController;
class OnLinePlayer;
class PhotonNetworkManager;
class PlayerAvatarUI;
class Text;
class TimerUIController;
class UiImage;

// The controller of "MultiOnLineScene". It brings both devices to one match: the opponent met,
// the level type and twelve flags drawn by the room's master and sent, both sides ready, the
// count-down and the versus screen; then it shows the track and attaches the online mechanic.
// It takes the checked match messages, drives the heads-up widgets for the mechanic and answers
// the screen's buttons. A pairing that breaks before the start is replaced by a new match.
class OnLineStageManager : public Component
{
public:
    static constexpr std::string_view sceneName = "MultiOnLineScene";

    // Scene references, set by the scene's builder.
    Handle<Node> mainCanvas;
    Handle<Node> canvasPopups;
    Handle<Text> waitOtherPlayersText;
    Handle<Text> headerMenuText;
    Handle<Text> dynamicNameText;
    Handle<PlayerAvatarUI> oponentAvatarUI;
    Handle<FlagNameTextUI> vsFloatingText;
    Handle<Node> settingsHeader;
    Handle<UiImage> stageHeader;
    Handle<Node> vsPopup;
    Handle<Node> statsPopup;
    Handle<Node> fireworks0;
    Handle<Node> fireworks1;
    Handle<Node> flagNameParent;
    Handle<Node> flagAlertParent;
    Handle<Node> countDownMemoryParent;
    Handle<Node> countDownPath;
    Handle<Node> paletteParent;
    Handle<Node> flagParent;
    Handle<Button> backButton;
    Handle<Button> settingsButton;
    Handle<Node> boosterGroup;
    Handle<LifesUIController> lifesUIController;
    Handle<LifesUIController> oponentLifesUIController;
    Handle<TimerUIController> timeUIController;
    Handle<OnLinePathsController> onLinePathsController;
    Handle<CountDownUI> countDownTurn;
    Handle<ColorPointsUI> colorPointsUI;
    Handle<BoosterButtonUI> hintBooster;
    Handle<BoosterButtonUI> rocketBooster;
    Handle<BoosterButtonUI> wildCardBooster;
    Handle<BoosterButtonUI> eraserBooster;
    Handle<BoosterButtonUI> pirateBooster;
    Handle<PhotonNetworkManager> networkManager;
    std::string resultPopupTemplate = "OResultPopup";
    std::string pausePopupTemplate = "OnLine/PausePopup";
    std::string flagNameTemplate = "Hud/FlagName";
    std::string flagsLeftAlertTemplate = "Hud/FlagsLeftAlert";
    std::string memoryRoundPopupTemplate = "ORoundMemoryPopup";
    std::string pirateAlertTemplate = "Hud/PirateAlert";
    std::string settingsPopupTemplate = "SettingsPopup";
    std::string floatingTextTemplate = "Hud/FloatingText";
    std::string countDownTemplate = "Hud/CountDown";
    std::string pirateFlagFrameTemplate = "OnLine/PirateFlagFrame";
    std::string targetedZoneTemplate = "Stage/TargetedZone";
    // Texts of the scene that show a localized text, filled in when the scene begins.
    std::vector<std::pair<Handle<Text>, LOCALIZED_TEXT>> localizedTexts;
    // The statistics panel's values, filled in from the player's statistics when the scene begins.
    std::vector<std::pair<Handle<Text>, STATS>> statTexts;
    float closeMemoryPopupDelay = 0.5f;
    float nextFlagDelay = 0.5f;
    float hideFlagDelay = 0.5f;
    float showLoseDelay = 1.0f;

    void OnStart() override;
    void OnFrame() override;
    void OnAppPause(bool paused) override;

    // Read by the mechanics and popups.
    const StageDO& StageData() const { return stageDO; }
    ODynamic* StageDynamic() const;
    OnLinePlayer* PlayerRPC() const;
    const std::optional<Stats>& OponentStats() const { return oponentStats; }
    const std::optional<CustomFlagDO>& OponentFlag() const { return oponentFlag; }
    bool HasBoosterPack() const { return hasGetBoosterPack; }
    float GetCloseMemoryPopupDelay() const { return closeMemoryPopupDelay; }
    float GetNextFlagDelay() const { return nextFlagDelay; }
    float GetHideFlagDelay() const { return hideFlagDelay; }
    float GetLoseDelay() const { return showLoseDelay; }
    LEVELTYPE LevelType() const { return levelType; }
    const std::vector<FLAG_TYPE>& LevelFlags() const { return levelFlags; }
    bool GameStarted() const { return gameStarted; }
    BoosterButtonUI* BoosterButton(INGAMEBOOSTERTYPE booster) const { return ButtonOf(booster); }

    // The connection manager's step: the device's own networked player.
    void InstantiatePlayer(int playerIndex);

    // The match messages, already checked for shape; these check who sent them and when.
    void InstantiateOponentFlag(const CustomFlagDO& customFlag);
    void SetOponentStats(Stats stats);
    bool ReceiveLevelFlags(int sender, const std::vector<FLAG_TYPE>& flags);
    bool ReceiveLevelDynamic(int sender, LEVELTYPE levelType);
    // A level message that did not read: the pairing is broken.
    void LevelMessageRefused();
    bool ReceiveOponentLifes(int lifes);
    void SetOponentLifes(int lifes);
    void ShakeOponentFlag();
    void ActivatePirateFlag();

    void SetupLevelRounds(const std::vector<FLAG_TYPE>& flags);
    void StartGame();

    // Heads-up widgets.
    void EnableBoosters();
    void UpdateBoosterUI(INGAMEBOOSTERTYPE booster, int boosterAmount);
    void ClearBoosterUI(INGAMEBOOSTERTYPE booster, int boosterAmount, bool force);
    void StartBoosterEffect(INGAMEBOOSTERTYPE booster, int boosterAmount);
    void EnableFlagName(const std::string& name);
    void DisableFlagName();
    void ShowFlagsLeftAlert(int flagsLeft, bool force);
    void ShowPirateAlert();
    void EnableColorPointsUI();
    void CreateCountDown(float time);
    void StartCountDownForLose(float time);
    void StopCountDownForLose();

    // Buttons.
    void OnRocketBoosterButtonClick();
    void OnHintBoosterButtonClick();
    void OnWildCardBoosterClick();
    void OnPirateBoosterButtonClick();
    void OnPauseButtonClick();
    void OnSettingsButtonClick();
    void OnHomeButtonClick();
    void ShowLoading(const std::string& sceneName);
    void GoHome();
    void ReMatch();
    void LineTimeDelayer(std::function<void()> action, float delay);

private:
    Routine AutoStartGame();
    Routine PrepareLevelRoutine();
    Routine StartGameWhenReady();
    Routine SetupStage();
    void AddRandomFlagToList(FLAG_DIFICULTY dificulty);
    BoosterButtonUI* ButtonOf(INGAMEBOOSTERTYPE booster) const;
    void ShowPauseWithDelay();
    // Applies what arrived before the mechanic and the track were there.
    void ApplyWaitingEvents();

    Handle<OnLinePlayer> playerRPC;
    std::vector<FLAG_TYPE> levelFlags;
    LEVELTYPE levelType{0};
    StageDO stageDO;
    Handle<ODynamic> stageDynamic;
    std::optional<CustomFlagDO> oponentFlag;
    std::optional<Stats> oponentStats;
    bool hasGetBoosterPack = true;
    Handle<Node> currentPirateFlagAlert;
    Handle<FlagNameTextUI> currentFlagText;

    bool levelFlagsReceived = false;
    bool levelTypeReceived = false;
    bool preparing = false;
    bool gameStarted = false;
    bool stageReady = false;
    // The opponent was met in the room; losing it before the start breaks the pairing.
    bool opponentMet = false;
    bool pairingBroken = false;
    bool inBackground = false;
    bool rematchAsked = false;
    int avatarsShown = 0;
    // Events of play that came before the mechanic: the lowest lives reported, shakes, a pirate flag.
    std::optional<int> waitingLifes;
    int waitingShakes = 0;
    bool waitingPirate = false;
};
}
