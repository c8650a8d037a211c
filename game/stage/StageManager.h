#pragma once

#include "engine/assets/Image.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/json/JsonRecord.h"
#include "game/data/GameEnumerations.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pq
{
class BoosterButtonUI;
class Button;
class ColorPointsUI;
class ComboBarUI;
class Dynamic;
class FlagNameTextUI;
class LifesUIController;
class Resources;
class Text;
class TimerUIController;
class UiImage;
struct StageDO;

// The delays of stage play in seconds, scene data of "StageScene" ("Scenes/StageScene").
struct StageDelays
{
    static constexpr std::string_view dataPath = "Scenes/StageScene";

    float closeMemoryPopupDelay = 1.0f;
    float nextFlagDelay = 1.2f;
    float hideFlagDelay = 1.0f;
    float hideMultiFlagsDelay = 1.0f;
    float nextMultiFlagsDelay = 1.2f;
    float showWinDelay = 1.0f;
    float showLoseDelay = 1.5f;
    float showLoseWCDelay = 1.5f;
    PQ_RECORD(closeMemoryPopupDelay, nextFlagDelay, hideFlagDelay, hideMultiFlagsDelay, nextMultiFlagsDelay, showWinDelay,
        showLoseDelay, showLoseWCDelay)

    // The scene's delays; a missing or unreadable file is logged and the defaults stay.
    static StageDelays Load(Resources& resources);
};

// The controller of "StageScene": it carries the scene's widgets, parents, templates and delays,
// loads the record of the current stage, fills the header, grants the booster pack, attaches the
// mechanic by level type (at once, after a tutorial delay, or when the free booster offer is
// taken), and answers the booster buttons, the pause, the retry and the way home. The mechanics,
// popups and tutorial reach the stage's display only through its operations. No per-frame work.
class StageManager : public Component
{
public:
    // Scene references, set by the scene's builder.
    Handle<Node> mainCanvas;
    Handle<Node> canvasPopups;
    Handle<UiImage> headBgImage;
    Handle<Text> stageNameText;
    Handle<Text> stageDynamicNameText;
    Handle<Text> missionNameText;
    Handle<Node> starsGroup;
    Handle<Node> star1;
    Handle<Text> star1StarsLeft;
    Handle<Node> star2Main;
    Handle<Node> star2;
    Handle<Text> star2StarsLeft;
    Handle<Node> star3Main;
    Handle<Node> star3;
    Handle<Text> star3StarsLeft;
    Handle<Node> flagNameParent;
    Handle<Node> paletteParent;
    Handle<Node> flagAlertParent;
    Handle<LifesUIController> lifesUIController;
    // The pulsing glow of the last life; the retry and continue paths stop it.
    Handle<Node> warningAura;
    Handle<Text> timeLeftText;
    Handle<TimerUIController> timeUIController;
    Handle<Node> helpController;
    Handle<Text> scoreText;
    Handle<Text> recordText;
    Handle<ColorPointsUI> colorPointsUI;
    Handle<Node> flagParent;
    Handle<Node> extraTextParent;
    Handle<Node> scoreTextParent;
    Handle<Node> flagMemoryGroup;
    Handle<Node> boosterGroup;
    Handle<BoosterButtonUI> hintBooster;
    Handle<BoosterButtonUI> rocketBooster;
    Handle<BoosterButtonUI> wildCardBooster;
    Handle<BoosterButtonUI> eraserBooster;
    Handle<BoosterButtonUI> simpleEraser;
    Handle<Button> pauseButton;
    Handle<Node> fireworks0;
    Handle<Node> fireworks1;
    // The combo meter beside the score text, hidden until a combo stage shows it.
    Handle<ComboBarUI> comboBarUIController;
    // Its tint follows the mechanic's header: black, or blue against the clock.
    Color comboBarColor{40, 40, 48, 255};
    Color comboBarTimeColor{38, 96, 200, 255};

    float closeMemoryPopupDelay = 1.0f;
    float nextFlagDelay = 1.2f;
    float hideFlagDelay = 1.0f;
    float hideMultiFlagsDelay = 1.0f;
    float nextMultiFlagsDelay = 1.2f;
    float showWinDelay = 1.0f;
    float showLoseDelay = 1.5f;
    float showLoseWCDelay = 1.5f;

    // Templates; those of the memory, several-flags, one-zone and local-match screens come with
    // their mechanics.
    std::string multiplayerTurnPopupTemplate = "Popups/MultiplayerTurnPopup";
    std::string freeBoosterPopupTemplate = "Popups/FreeBoosterPopup";
    std::string losePopupTemplate = "Popups/LosePopup";
    std::string preLosePopupTemplate = "Popups/PreLosePopup";
    std::string winPopupTemplate = "Popups/WinPopup";
    std::string pausePopupTemplate = "Popups/PausePopup";
    std::string beginBoosterPopupTemplate = "Popups/BeginBoosterPopup";
    std::string roundMemoryPopupTemplate = "Popups/RoundMemoryPopup";
    std::string multiFlags2Template = "Stage/MultiFlags2";
    std::string multiFlags4Template = "Stage/MultiFlags4";
    std::string countDownTemplate = "Hud/CountDown";
    std::string flagsLeftAlertTemplate = "Hud/FlagsLeftAlert";
    std::string flagNameTemplate = "Hud/FlagName";
    std::string loadingPopupTemplate = "loadingPopup";
    std::string floatingTextTemplate = "Hud/FloatingText";
    std::string targetedZoneTemplate = "Stage/TargetedZone";
    std::shared_ptr<const Image> disableSpriteData;

    void SetDelays(const StageDelays& delays);

    void OnStart() override;

    StageDO* StageData() const { return stageDO; }
    void SetStageData(StageDO* stage) { stageDO = stage; }
    Dynamic* StageDynamic() const;
    void SetStageDynamic(Dynamic* dynamic);
    bool HasBoosterPack() const { return hasGetBoosterPack; }
    void SetHasBoosterPack(bool value) { hasGetBoosterPack = value; }

    virtual void EnableBoosters();

    // Button handlers.
    void OnHintBoosterButtonClick();
    void OnRocketBoosterButtonClick();
    void OnWildCardBoosterClick();
    void OnSuperEraserBoosterClick();
    void OnEraserButtonClick();
    void OnPauseButtonClick();
    void OnPauseBackButtonClick();
    void ShowPauseWithDelay();
    void ShowBeginBoosterPopup();
    void ResetStage();
    void GoHome();
    void GoHome(std::string_view sceneName);

    // What the mechanics, popups and tutorial use of the display.
    void UpdateStarsGUI(int score);
    void ResetStarsGUI();
    void ShowFlagsLeftAlert(int flagsLeft, bool force);
    void EnableFlagName(std::string_view name);
    void DisableFlagName();
    void UpdateScoreGUI(int score);
    void SetRecord();
    void UpdateRecordGUI(int score);
    void AddExtrasTextEffect(std::string_view text);
    void AddScoreTextEffect(std::string_view text, bool record);
    void StartBoosterEffect(INGAMEBOOSTERTYPE booster, int boosterAmount);
    void UpdateBoosterUI(INGAMEBOOSTERTYPE booster, int boosterAmount);
    void ClearBoosterUI(INGAMEBOOSTERTYPE booster, int boosterAmount = 0);
    void CreateCountDown(float time);
    void EnableColorPointsUI();
    RoutineHandle LineTimeDelayer(std::function<void()> actionDelayed, float delay);
    void SetupPlayingState();
    // Stops the pulse of the warning glows of the lives row and the timer.
    void StopWarningAura();
    BoosterButtonUI* BoosterButton(INGAMEBOOSTERTYPE booster) const;
    FlagNameTextUI* CurrentFlagText() const;
    bool IsMission() const;

    float GetCloseMemoryPopupDelay() const { return closeMemoryPopupDelay; }
    float GetNextFlagDelay() const { return nextFlagDelay; }
    float GetHideFlagDelay() const { return hideFlagDelay; }
    float GetHideMultiFlagsDelay() const { return hideMultiFlagsDelay; }
    float GetNextMultiFlagsDelay() const { return nextMultiFlagsDelay; }
    float GetShowWinDelay() const { return showWinDelay; }
    float GetLoseDelay() const { return showLoseDelay; }
    float GetLoseWCDelay() const { return showLoseWCDelay; }

    // The six stages that start without their booster pack.
    static bool StartsWithoutBoosterPack(std::string_view stageId);
    // The four tutorial stages whose pack comes from the free offer.
    static bool HasFreeBoosterOffer(std::string_view stageId);

protected:
    // The scene's "Canvas" and "CanvasPopups", as the controller's start finds them.
    void FindCanvases();

private:
    Routine StageStartRoutine();
    Routine AddDynamicDelayed(float delay);
    Routine ResetRoutine();
    // Attaches the mechanic of the stage's level type; the immediate attach of the start also
    // hides the score text and shows the boosters unless the level type says otherwise.
    void AttachAtStart();
    Dynamic* AttachDynamic();
    // The done handler of the free booster offer.
    void OnFreeBoosterTaken();
    void ShowComboBar();
    // A tap on a booster that needs the pack: the booster with the pack while playing, else the
    // booster offer (not while the continue offer is open).
    void BoosterTap(bool playTapSoundFirst, const std::function<void(Dynamic&)>& use);
    Node* CreateFloatingText(std::string_view text, Node* parent, double lifetime);

    StageDO* stageDO = nullptr;
    Handle<Dynamic> stageDynamic;
    bool hasGetBoosterPack = false;
    Handle<FlagNameTextUI> currentFlagText;
};
}
