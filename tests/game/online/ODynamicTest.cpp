#include "engine/ui/Canvas.h"
#include "game/data/StorageManager.h"
#include "game/data/StoredSettings.h"
#include "game/online/ODynamic.h"
#include "game/online/OnlineMatchPort.h"
#include "game/scenes/PersistentManagers.h"
#include "game/stage/Flag.h"
#include "game/stage/Palette.h"
#include "platform/PlatformServices.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace pq
{
namespace
{
using B = INGAMEBOOSTERTYPE;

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
    void PublishScore(int score) override { published.push_back(score); }
    void SendLifes(int value) override { sentLifes.push_back(value); }
    void SetFinishedTurn(int turn) override { ownTurn = turn; }
    void SendPirateFlag() override { ++piratesSent; }
    void LeaveRoom() override { ++leaves; }
    const StageDO& StageData() const override { return stage; }
    Node* FlagParent() const override { return flagParent; }
    Node* PaletteParent() const override { return paletteParent; }
    Node* CanvasPopups() const override { return popups; }
    OnlineResultData ResultShown() const override { return {}; }
    double LoseDelay() const override { return 0.5; }
    void UpdateBoosterUI(INGAMEBOOSTERTYPE booster, int amount) override { boosterUi.emplace_back(booster, amount); }
    void ShowWaitingText() override { ++waitingTexts; }
    void PaintInGrayMainFlag() override { ++ownGreyed; }
    void PaintInGrayOponentFlag() override { ++opponentGreyed; }

    StageDO stage;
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
    int ownGreyed = 0;
    int opponentGreyed = 0;
    std::vector<std::pair<INGAMEBOOSTERTYPE, int>> boosterUi;
};

StageDO Record(LEVELTYPE type, std::vector<INGAMEBOOSTERTYPE> boosters, int rounds = 1)
{
    StageDO stage;
    stage.id = EnumName(type);
    stage.levelType = type;
    stage.palette = PALETTE_TYPE::Palette5;
    stage.loseCondition = {LOSECONDITION::Errors, 3};
    for (int r = 0; r < rounds; ++r)
    {
        stage.flagsRounds.push_back({"Round", {r == 0 ? FLAG_TYPE::Spain : FLAG_TYPE::Peru, FLAG_TYPE::Italy}});
    }
    stage.inGameBoosters = std::move(boosters);
    stage.hintBoosterStartPack = 2;
    stage.rocketBoosterStartPack = 1;
    stage.wildBoosterStartPack = 1;
    return stage;
}

class ODynamicTest : public ::testing::Test
{
protected:
    ODynamicTest()
    {
        EnsurePersistentManagers(harness.GetDevice());
        harness.Step();
        Device& device = harness.GetDevice();
        Node& game = Canvas::Create(device, "CanvasGame", 0)->GetNode();
        match.flagParent = device.CreateNode("FlagParent", &game);
        match.paletteParent = device.CreateNode("PaletteParent", &game);
        match.popups = &Canvas::Create(device, "CanvasPopups", 10)->GetNode();
        match.stage = Record(LEVELTYPE::OneByOne, {B::Rocket, B::ColorHint, B::WildCard});
    }

    ODynamic& Attach()
    {
        Node* node = harness.GetDevice().CreateNode("OnLineStageManager");
        mechanic = node->AddComponent<ODynamic>();
        mechanic->port = &match;
        harness.Step();
        mechanic->PrepareGame();
        mechanic->SetGameState(GAME_STATE::Playing);
        return *mechanic;
    }
    bool ResultOpen() { return harness.Find("CanvasPopups/OResultPopup(Clone)") != nullptr; }
    int Setting(PREFSKEYS key) { return StoredSettings::GetInt(harness.GetDevice().Settings(), key); }

    GameHarness harness;
    platform::FakeServices fakes{platform::InstallFakeServices(harness.GetDevice())};
    ScriptedMatch match;
    ODynamic* mechanic = nullptr;
};

TEST_F(ODynamicTest, StartsWithRoundZeroAndThePackIncludingOnePirateFlag)
{
    for (int rounds : {1, 3})
    {
        SCOPED_TRACE(rounds);
        match.boosterUi.clear();
        match.stage = Record(LEVELTYPE::OneByOne, {B::Rocket, B::ColorHint, B::WildCard}, rounds);
        ODynamic& run = Attach();
        EXPECT_EQ(run.FlagsLeft(), (std::vector<FLAG_TYPE>{FLAG_TYPE::Spain, FLAG_TYPE::Italy}));
        EXPECT_EQ(run.BoosterAmount(B::PirateFlag), 1) << "the pack holds a pirate flag the record does not list";
        EXPECT_EQ(run.BoosterAmount(B::ColorHint), 2);
        EXPECT_EQ(run.Lifes(), 3);
        EXPECT_EQ(run.OponentLifes(), 3);
        const std::vector<std::pair<B, int>> packShown = {{B::ColorHint, 2}, {B::Rocket, 1}, {B::WildCard, 1}, {B::PirateFlag, 1}};
        ASSERT_GE(match.boosterUi.size(), packShown.size());
        EXPECT_EQ(std::vector(match.boosterUi.end() - 4, match.boosterUi.end()), packShown);
        harness.GetDevice().Destroy(&run.GetNode());
        harness.Step();
    }
}

TEST_F(ODynamicTest, OnePirateFlagPerMatchAndAmountsNeverBelowZero)
{
    ODynamic& run = Attach();
    run.PirateBooster();
    run.PirateBooster();
    EXPECT_EQ(match.piratesSent, 1);
    run.ActivatePirateFlag();
    run.ActivatePirateFlag();
    EXPECT_TRUE(run.PirateFlagWaiting());
    for (int i = 0; i < 4; ++i)
    {
        run.WildCardBooster();
        run.RocketBooster();
    }
    EXPECT_EQ(run.BoosterAmount(B::WildCard), 0);
    EXPECT_EQ(run.BoosterAmount(B::Rocket), 0);
    run.SetOponentLifes(-4);
    EXPECT_EQ(run.OponentLifes(), 0);
    run.SetOponentLifes(99);
    EXPECT_EQ(run.OponentLifes(), 3) << "the other device's lives stay within the stage's amount";
}

TEST_F(ODynamicTest, AFullRunWaitsForTheOpponentThenShowsOneResult)
{
    ODynamic& run = Attach();
    for (int i = 0; i < 12; ++i)
    {
        run.CompleteFlag(FLAG_TYPE::Spain, false);
    }
    EXPECT_EQ(match.published.back(), 12);
    run.EndRun();
    run.EndRun();
    EXPECT_EQ(match.ownTurn, 1);
    EXPECT_EQ(run.GameState(), GAME_STATE::WaitingForPopup);
    match.opponentScore = 9;
    harness.RunFor(3);
    EXPECT_FALSE(ResultOpen()) << "the opponent has not finished";
    EXPECT_EQ(match.waitingTexts, 1);
    match.opponentTurn = 1;
    harness.RunFor(1);
    ASSERT_TRUE(ResultOpen());
    EXPECT_EQ(match.opponentGreyed, 1);
    EXPECT_EQ(match.ownGreyed, 0);
    EXPECT_EQ(Setting(PREFSKEYS::victoryCount), 1);

    // The opponent leaving after the result changes nothing more.
    match.opponentInRoom = false;
    harness.RunFor(0.5);
    EXPECT_EQ(Setting(PREFSKEYS::victoryCount), 1);
    EXPECT_EQ(harness.GetDevice().FindObjectsOfType<OResultPopup>().size(), 1u);
}

TEST_F(ODynamicTest, EqualScoresGreyNeitherAvatar)
{
    ODynamic& run = Attach();
    run.CompleteFlag(FLAG_TYPE::Spain, false);
    match.opponentScore = 1;
    match.opponentTurn = 1;
    run.EndRun();
    harness.RunFor(2);
    ASSERT_TRUE(ResultOpen());
    EXPECT_EQ(match.opponentGreyed + match.ownGreyed, 0);
    EXPECT_EQ(Setting(PREFSKEYS::drawCount), 1);
}

TEST_F(ODynamicTest, TheOpponentLeavingMidRunEndsItAtOnceWithoutACounter)
{
    ODynamic& run = Attach();
    run.CreateNextFlag();
    run.CreatePalette();
    harness.Step();
    ASSERT_NE(run.CurrentFlag(), nullptr);
    bool stepRan = false;
    run.LineTimeDelayer([&] { stepRan = true; }, 1);
    match.opponentInRoom = false;
    harness.Step(2);
    EXPECT_TRUE(ResultOpen());
    EXPECT_EQ(run.GameState(), GAME_STATE::WaitingForPopup);
    EXPECT_EQ(run.CurrentPalette(), nullptr) << "the palette goes";
    harness.RunFor(1.5);
    EXPECT_FALSE(stepRan) << "a delayed step after the end does nothing";
    EXPECT_EQ(Setting(PREFSKEYS::victoryCount), 0);
    // One-colour changes intuition and endurance; equal counts read as the weaker player.
    ASSERT_EQ(run.StatsAdquired().size(), 2u);
    EXPECT_EQ(run.StatsAdquired()[0].Count(), 50);
}

TEST_F(ODynamicTest, ALostConnectionIsADefeatNotTheOpponentLeaving)
{
    ODynamic& run = Attach();
    run.CompleteFlag(FLAG_TYPE::Spain, false);
    match.connectionLost = true;
    match.opponentInRoom = false;
    harness.Step(2);
    ASSERT_TRUE(ResultOpen());
    EXPECT_EQ(Setting(PREFSKEYS::defeatCount), 1);
    EXPECT_EQ(Setting(PREFSKEYS::victoryCount), 0);
}

TEST_F(ODynamicTest, DelayedStepsDueDuringAPauseRunAtTheResume)
{
    ODynamic& run = Attach();
    run.CreateNextFlag();
    harness.Step();
    int ran = 0;
    run.LineTimeDelayer([&] { ++ran; }, 0.5);
    run.Pause();
    EXPECT_EQ(run.GameState(), GAME_STATE::WaitingForPopup);
    harness.RunFor(1);
    EXPECT_FALSE(run.CurrentFlag()->GetNode().ActiveSelf()) << "the pause hides the flag";
    EXPECT_EQ(ran, 0);
    run.Resume();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(run.GameState(), GAME_STATE::Playing) << "the interrupted state comes back";
    harness.Step();
    EXPECT_TRUE(run.CurrentFlag()->GetNode().ActiveSelf());
}

TEST_F(ODynamicTest, AnOpponentThatStopsMovingIsGivenUpAfterTwoMinutes)
{
    ODynamic& run = Attach();
    run.CompleteFlag(FLAG_TYPE::Spain, false);
    match.opponentScore = 4;
    run.EndRun();
    harness.RunFor(100);
    EXPECT_FALSE(ResultOpen());
    harness.RunFor(25);
    EXPECT_EQ(match.leaves, 1);
    ASSERT_TRUE(ResultOpen());
    EXPECT_EQ(Setting(PREFSKEYS::victoryCount), 0) << "as if it had left: a victory without a counter";
    EXPECT_EQ(Setting(PREFSKEYS::defeatCount), 0);
}

TEST_F(ODynamicTest, PirateDrawsSkipTheMatchFlagsAndEachOther)
{
    ODynamic& run = Attach();
    std::vector<FLAG_TYPE> drawn;
    for (int i = 0; i < 6; ++i)
    {
        const std::optional<FLAG_TYPE> flag = run.GetPirateRandomFlag(FLAG_DIFICULTY::Hard);
        ASSERT_TRUE(flag.has_value());
        EXPECT_NE(*flag, FLAG_TYPE::Spain);
        EXPECT_NE(*flag, FLAG_TYPE::Italy);
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), *flag), 0);
        drawn.push_back(*flag);
    }
    EXPECT_EQ(run.PirateFlags().size(), 6u);
}
}
}
