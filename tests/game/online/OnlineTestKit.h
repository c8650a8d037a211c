/*
 * Gives tests of online mechanics a match they can script, stage records to play, and a fixture
 * that joins both to a running harness. A test sets the opponent's state on the match's public
 * fields, attaches a mechanic that reads them through its port, steps the harness, and then
 * inspects what the mechanic sent back. The match does nothing by itself: a value changes only
 * when the test or the mechanic writes it.
 */
#pragma once

#include "engine/ui/Canvas.h"
#include "game/data/StoredSettings.h"
#include "game/online/ODynamic.h"
#include "game/online/OnlineMatchPort.h"
#include "game/scenes/PersistentManagers.h"
#include "platform/PlatformServices.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace pq::onlinetest
{
// The match as a scripted opponent plays it: its score, lives, finished-turn and presence are
// set by the test, and what the mechanic sends is counted.
class ScriptedMatch : public OnlineMatchPort
{
public:
    bool OpponentInRoom() const override { return opponentInRoom; }
    int OpponentScore() const override { return opponentScore; }
    int OpponentFinishedTurn() const override { return opponentTurn; }
    int OwnFinishedTurn() const override { return ownTurn; }
    bool MarkForLose() const override { return markForLose; }
    bool ConnectionLost() const override { return connectionLost; }
    // Scores are appended rather than overwritten, so a test can check their order and notice a
    // repeated or missing publication. SendLifes records the same way.
    void PublishScore(int score) override { published.push_back(score); }
    void SendLifes(int value) override { sentLifes.push_back(value); }
    // What the mechanic writes here is what OwnFinishedTurn returns afterwards, so turn logic sees
    // its own update at once. The opponent's turn works alike, and a test may also set it
    // directly.
    void SetFinishedTurn(int turn) override { ownTurn = turn; }
    void SendPirateFlag() override { ++piratesSent; }
    void LeaveRoom() override { ++leaves; }
    void SetOponentFinishedTurn(int turn) override { opponentTurn = turn; }
    void SendShake() override { ++shakesSent; }
    // Returns a reference to the public stage field, so a test that needs another record replaces
    // the field before attaching its mechanic.
    const StageDO& StageData() const override { return stage; }
    Node* FlagParent() const override { return flagParent; }
    Node* PaletteParent() const override { return paletteParent; }
    Node* CanvasPopups() const override { return popups; }
    // The result is a default one whatever the scripted scores are, so tests cannot read an
    // outcome from it.
    OnlineResultData ResultShown() const override { return {}; }
    double LoseDelay() const override { return 0.5; }
    void UpdateBoosterUI(INGAMEBOOSTERTYPE booster, int amount) override { boosterUi.emplace_back(booster, amount); }
    void ShowWaitingText() override { ++waitingTexts; }
    void StartCountDownForLose(float) override { ++countDowns; }
    void StopCountDownForLose() override { ++countDownStops; }
    void PaintInGrayMainFlag() override { ++ownGreyed; }
    void PaintInGrayOponentFlag() override { ++opponentGreyed; }

    StageDO stage;
    // These three pointers are not owned. They stay null until the fixture's constructor points
    // them at nodes of its device.
    Node* flagParent = nullptr;
    Node* paletteParent = nullptr;
    Node* popups = nullptr;
    bool opponentInRoom = true;
    int opponentScore = 0;
    int opponentTurn = 0;
    int ownTurn = 0;
    bool markForLose = false;
    bool connectionLost = false;
    std::vector<int> published;
    std::vector<int> sentLifes;
    int piratesSent = 0;
    int leaves = 0;
    int waitingTexts = 0;
    int countDowns = 0;
    int countDownStops = 0;
    int ownGreyed = 0;
    int opponentGreyed = 0;
    std::vector<std::pair<INGAMEBOOSTERTYPE, int>> boosterUi;
    int shakesSent = 0;
};

// Builds a small stage with a three-error limit. The booster list and the start packs are
// independent: the packs are 2 hints, 1 rocket and 1 wild card even when the list names none of
// them.
inline StageDO Record(LEVELTYPE type, std::vector<INGAMEBOOSTERTYPE> boosters, int rounds = 1)
{
    StageDO stage;
    stage.id = EnumName(type);
    stage.levelType = type;
    stage.palette = PALETTE_TYPE::Palette5;
    stage.loseCondition = {LOSECONDITION::Errors, 3};
    for (int r = 0; r < rounds; ++r)
    {
        // The first round asks for Spain and Italy, later ones for Peru and Italy. With rounds at
        // 2 the first flag therefore tells the rounds apart, and with 0 the stage has no rounds.
        stage.flagsRounds.push_back({"Round", {r == 0 ? FLAG_TYPE::Spain : FLAG_TYPE::Peru, FLAG_TYPE::Italy}});
    }
    stage.inGameBoosters = std::move(boosters);
    stage.hintBoosterStartPack = 2;
    stage.rocketBoosterStartPack = 1;
    stage.wildBoosterStartPack = 1;
    return stage;
}


// The which-flag record with twelve match flags, as a match hands it to the mechanic.
inline StageDO WichFlagRecord()
{
    StageDO stage = Record(LEVELTYPE::WichFlag, {INGAMEBOOSTERTYPE::ColorHint, INGAMEBOOSTERTYPE::WildCard});
    stage.palette = PALETTE_TYPE::PaletteWC4;
    // Replaces the round made by Record instead of adding to it, so the stage has a single round
    // holding the twelve flags.
    stage.flagsRounds = {{"Round", {FLAG_TYPE::Spain, FLAG_TYPE::Italy, FLAG_TYPE::Peru, FLAG_TYPE::Japan, FLAG_TYPE::Chad,
        FLAG_TYPE::Canada, FLAG_TYPE::Mexico, FLAG_TYPE::India, FLAG_TYPE::Iran, FLAG_TYPE::Poland, FLAG_TYPE::Qatar, FLAG_TYPE::Rwanda}}};
    return stage;
}

// A harness with the persistent managers, the match's parents and popup canvas, and a scripted
// match for the mechanic under test.
class OnlineMatchFixture : public ::testing::Test
{
protected:
    OnlineMatchFixture()
    {
        // The managers are created and given a frame before the match's nodes exist, so a mechanic
        // attached later finds them already running.
        EnsurePersistentManagers(harness.GetDevice());
        harness.Step();
        Device& device = harness.GetDevice();
        Node& game = Canvas::Create(device, "CanvasGame", 0)->GetNode();
        match.flagParent = device.CreateNode("FlagParent", &game);
        match.paletteParent = device.CreateNode("PaletteParent", &game);
        match.popups = &Canvas::Create(device, "CanvasPopups", 10)->GetNode();
        // The default stage is for OneByOne; a test of another mechanic has to put its own record
        // here before calling AttachMechanic.
        match.stage = Record(LEVELTYPE::OneByOne, {INGAMEBOOSTERTYPE::Rocket, INGAMEBOOSTERTYPE::ColorHint, INGAMEBOOSTERTYPE::WildCard});
    }

    // The base alone is prepared and set playing here; a mechanic prepares itself.
    template <class T>
    T& AttachMechanic()
    {
        Node* node = harness.GetDevice().CreateNode("OnLineStageManager");
        T* mechanic = node->AddComponent<T>();
        // The port must be set before the step below, because that step gives the new component
        // its first frame and it would otherwise run without a match.
        mechanic->port = &match;
        harness.Step();
        // The comparison is for the exact type, so a class derived from ODynamic does not get
        // PrepareGame from here. Playing is set last, after the first frame and any preparation.
        if constexpr (std::is_same_v<T, ODynamic>)
        {
            mechanic->PrepareGame();
        }
        mechanic->SetGameState(GAME_STATE::Playing);
        return *mechanic;
    }
    // Looks the popup up by its path, which works because the match hands out this same
    // CanvasPopups node as the parent for popups.
    bool ResultOpen() { return harness.Find("CanvasPopups/OResultPopup(Clone)") != nullptr; }
    int Setting(PREFSKEYS key) { return StoredSettings::GetInt(harness.GetDevice().Settings(), key); }

    // Members are initialised in the order they are declared, and the fake services are installed
    // on the harness's device, so the harness has to stay above them.
    GameHarness harness;
    platform::FakeServices fakes{platform::InstallFakeServices(harness.GetDevice())};
    ScriptedMatch match;
};
}
