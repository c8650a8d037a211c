/*
 * Opens the stage's popups by playing, tapping and waiting, and checks what each answer does to
 * the play, the saved store and the settings. Tests start a small fixture stage, bring it to the
 * point where a popup opens, find its nodes by path and tap its buttons. Popups open and close
 * over several frames, so a test waits or steps before it reads them. Rewarded videos run on a
 * fake network: the test first makes a video ready, and sends the reward itself after the tap.
 * BackgroundGrowth is checked on its own, without a stage.
 */
#include "tests/game/stage/StageTestKit.h"

#include "game/data/RewardManager.h"
#include "game/data/StoredSettings.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/ColorPointsUI.h"
#include "game/stage/LifesUIController.h"
#include "game/stage/PausePopup.h"
#include "game/stage/WinPopup.h"
#include "platform/PlatformServices.h"
#include "platform/ads/FakeRewardedVideos.h"

namespace pq
{
using platform::AdNetwork;
using stagetest::FixtureStage;
using stagetest::StageDriver;

namespace
{
class StagePopupsTest : public ::testing::Test
{
protected:
    // Adds the record before starting it, because the stage is started by id. It returns void, as
    // gtest's fatal asserts need, and such an assert ends only this helper, not the calling test.
    void Start(const StageDO& record)
    {
        stage.AddStage(record);
        stage.Start(record.id);
        ASSERT_NE(stage.Mechanic(), nullptr);
    }

    // The continue offer of a one-life stage, after one flag done and a wrong touch.
    void OpenContinueOffer()
    {
        // One life and a first star target of 2: after one right flag no star is earned yet, and
        // the wrong touch takes the only life.
        StageDO record = FixtureStage("t1", 3, {2, 2, 3}, 1);
        record.inGameBoosters = {INGAMEBOOSTERTYPE::ExtraContinue};
        Start(record);
        stage.PlayFlag(true);
        stage.PlayFlag(false);
        ASSERT_TRUE(stage.WaitFor("PreLosePopup(Clone)"));
        harness.Step();
    }

    Button* PopupButton(std::string_view popup, std::string_view name)
    {
        return stage.ButtonAt(std::string(popup) + "/ButtonsGroup/" + std::string(name));
    }

    GameHarness harness;
    // Installed before the driver is built and destroyed after it, so the stage meets the fake
    // services for its whole life.
    platform::FakeServices fakes{platform::InstallFakeServices(harness.GetDevice())};
    StageDriver stage{harness};
};
}

TEST_F(StagePopupsTest, PauseHidesThePlayAndResumeBringsItBackOnceTheFlagHasHidden)
{
    Start(FixtureStage("t1", 3, {1, 2, 3}, 3));
    const Flag* flag = stage.CurrentFlag();
    // Tapping pause stops the play at once by moving the state to WaitingForPopup; the popup
    // itself may come up to half a second later.
    ASSERT_TRUE(harness.Tap(&stage.Manager().pauseButton->GetNode()));
    EXPECT_FALSE(stage.Manager().pauseButton->IsInteractable());
    EXPECT_EQ(stage.Mechanic()->GameState(), GAME_STATE::WaitingForPopup);
    ASSERT_TRUE(stage.WaitFor("PausePopup(Clone)", 0.5));
    harness.Step();
    // Retry takes no tap in its first 0.7 s.
    Button* retry = PopupButton("PausePopup(Clone)", "RetryButton");
    EXPECT_FALSE(retry->IsInteractable());
    harness.RunFor(0.8);
    EXPECT_TRUE(retry->IsInteractable());
    EXPECT_FALSE(flag->GetNode().ActiveSelf()) << "the flag hides during the pause";

    ASSERT_TRUE(harness.Tap("PausePopup(Clone)/ButtonsGroup/PlayButton"));
    EXPECT_EQ(stage.Mechanic()->GameState(), GAME_STATE::Playing);
    EXPECT_TRUE(stage.Manager().pauseButton->IsInteractable());
    harness.RunFor(0.5);
    EXPECT_EQ(harness.Find("PausePopup(Clone)"), nullptr);
    EXPECT_TRUE(flag->GetNode().ActiveSelf());
    stage.PaintRight();
    EXPECT_EQ(stage.Mechanic()->SuccesFlagCount(), 1);
}

TEST_F(StagePopupsTest, PauseSoundSwitchesAreStoredAndShownAtTheNextOpening)
{
    Start(FixtureStage("t1", 3, {1, 2, 3}, 3));
    ASSERT_TRUE(harness.Tap(&stage.Manager().pauseButton->GetNode()));
    ASSERT_TRUE(stage.WaitFor("PausePopup(Clone)", 0.5));
    ASSERT_TRUE(harness.Tap("PausePopup(Clone)/ButtonsGroup/MusicButton"));
    // The default of -1 tells a stored 0 apart from a missing key. Music off is stored as 0, and a
    // key that was never written counts as on, which the second popup shows for the effects.
    EXPECT_EQ(harness.GetDevice().Settings().GetInt(StoredSettings::CustomMusicVolume, -1), 0);
    EXPECT_FALSE(harness.GetDevice().Settings().HasKey(StoredSettings::CustomFxVolume)) << "the effects switch is untouched";
    auto* first = harness.FindComponent<PausePopup>();
    EXPECT_EQ(first->musicButtonImage->sprite, first->musicOffSprite);
    ASSERT_TRUE(harness.Tap("PausePopup(Clone)/ButtonsGroup/PlayButton"));
    harness.RunFor(1.2);
    ASSERT_TRUE(harness.Tap(&stage.Manager().pauseButton->GetNode()));
    ASSERT_TRUE(stage.WaitFor("PausePopup(Clone)", 0.5));
    harness.Step();
    // A new popup, since the first has closed: its pictures come from the stored settings. The
    // pointer to the first must not be used any more.
    auto* second = harness.FindComponent<PausePopup>();
    EXPECT_EQ(second->musicButtonImage->sprite, second->musicOffSprite);
    EXPECT_EQ(second->fxButtonImage->sprite, second->fxOnSprite);
}

TEST_F(StagePopupsTest, HomeFromThePauseLeavesForTheStageMapThroughTheLoadingOverlay)
{
    Start(FixtureStage("t1", 3, {1, 2, 3}, 3));
    ASSERT_TRUE(harness.Tap(&stage.Manager().pauseButton->GetNode()));
    ASSERT_TRUE(stage.WaitFor("PausePopup(Clone)", 0.5));
    ASSERT_TRUE(harness.Tap("PausePopup(Clone)/ButtonsGroup/HomeButton"));
    EXPECT_NE(harness.Find("loadingPopup(Clone)"), nullptr);
    EXPECT_TRUE(harness.RunUntil([&] { return harness.GetDevice().ActiveSceneName() == "StageSelectionScene"; }, 5));
}

TEST_F(StagePopupsTest, PayingForTheContinueSpendsOneSavedCoinAndPlaysOn)
{
    OpenContinueOffer();
    const Node* offer = harness.Find("PreLosePopup(Clone)");
    // LifesLimit is active and TimeLimit is not, because the stage was lost by lives.
    EXPECT_TRUE(offer->Find("PopupBg/LifesLimit")->ActiveSelf());
    EXPECT_FALSE(offer->Find("PopupBg/TimeLimit")->ActiveSelf());
    EXPECT_TRUE(harness.Find("PreLosePopup(Clone)/ButtonsGroup/VideoButton/FreeText") != nullptr) << "the first offer ever is free";
    EXPECT_FALSE(PopupButton("PreLosePopup(Clone)", "VideoButton")->IsInteractable()) << "no video ready";
    ASSERT_TRUE(harness.Tap("PreLosePopup(Clone)/ButtonsGroup/PayButton"));
    // The store starts with 3 coins, so one payment leaves 2. The continue gives two lives on top
    // of the 0 left.
    EXPECT_EQ(stage.Store().ItemStorage().Coins(), 2);
    EXPECT_EQ(stage.Mechanic()->Lifes(), 2);
    EXPECT_TRUE(harness.Events().Contains("sound", "coinDrop"));
    harness.RunFor(0.5);
    EXPECT_EQ(harness.Find("PreLosePopup(Clone)"), nullptr);
    EXPECT_EQ(stage.Mechanic()->GameState(), GAME_STATE::Playing);
}

TEST_F(StagePopupsTest, WithoutACoinTheContinueCannotBePaidForAndStaysOpenForTheOtherAnswers)
{
    OpenContinueOffer();
    while (stage.Store().ItemStorage().Coins() > 0)
    {
        stage.Store().RemoveCoin();
    }
    // Opened with no coin, the pay button takes no taps.
    harness.GetDevice().Destroy(harness.Find("PreLosePopup(Clone)"));
    harness.Step();
    // The first popup was set up while there were coins, so it is destroyed and the offer opened
    // anew to meet the empty purse.
    stage.Mechanic()->ShowPreLose();
    harness.Step(2);
    Button* pay = PopupButton("PreLosePopup(Clone)", "PayButton");
    ASSERT_NE(pay, nullptr);
    EXPECT_FALSE(pay->IsInteractable());
    harness.Tap(&pay->GetNode());
    harness.RunFor(1);
    EXPECT_NE(harness.Find("PreLosePopup(Clone)"), nullptr) << "the offer stays";
    EXPECT_EQ(stage.Mechanic()->Lifes(), 0);

    // The video pays for the continue; asking for it marks the free video as used.
    fakes.ads.SetReady(AdNetwork::Primary, true);
    harness.Step(2);
    ASSERT_TRUE(PopupButton("PreLosePopup(Clone)", "VideoButton")->IsInteractable());
    ASSERT_TRUE(harness.Tap("PreLosePopup(Clone)/ButtonsGroup/VideoButton"));
    EXPECT_EQ(StoredSettings::GetInt(harness.GetDevice().Settings(), PREFSKEYS::freeVideoView), 1);
    fakes.ads.SendRewarded(AdNetwork::Primary);
    harness.Step(2);
    EXPECT_EQ(stage.Mechanic()->Lifes(), 2);
    harness.RunFor(0.5);
    EXPECT_EQ(harness.Find("PreLosePopup(Clone)"), nullptr);
}

TEST_F(StagePopupsTest, DecliningTheContinueLosesAfterTheLoseDelay)
{
    OpenContinueOffer();
    ASSERT_TRUE(harness.Tap("PreLosePopup(Clone)/ButtonsGroup/DeclineButton"));
    EXPECT_EQ(stage.Store().ItemStorage().Coins(), 3);
    // Stops 0.1 s short of the lose delay, so the sound must not have come yet; what is left is
    // that 0.1 s and the extra second, which fits in the 2 s wait.
    harness.RunFor(stage.Manager().GetLoseDelay() - 0.1);
    EXPECT_FALSE(harness.Events().Contains("sound", "lose"));
    // The lose routine waits a second more before saving and opening its popup.
    ASSERT_TRUE(stage.WaitFor("LosePopup(Clone)", 2));
    EXPECT_EQ(stage.Store().GetStageStars("w1", "t1"), 0);
    // Of the three flags one was done right, so two are saved as failed, even though only one
    // wrong touch was made.
    EXPECT_EQ(stage.Store().GetFailedFlagsAtLevel("w1", "t1").size(), 2u);
}

TEST_F(StagePopupsTest, AVideoThatPaysAfterItsPopupIsGoneGivesNothing)
{
    OpenContinueOffer();
    fakes.ads.SetReady(AdNetwork::Primary, true);
    harness.Step(2);
    ASSERT_TRUE(harness.Tap("PreLosePopup(Clone)/ButtonsGroup/VideoButton"));
    ASSERT_TRUE(harness.Tap("PreLosePopup(Clone)/ButtonsGroup/DeclineButton"));
    harness.RunFor(0.5);
    EXPECT_EQ(harness.Find("PreLosePopup(Clone)"), nullptr);
    // The decline has already started the lose routine; a late reward must not add lives to it.
    fakes.ads.SendRewarded(AdNetwork::Primary);
    harness.Step(2);
    EXPECT_EQ(stage.Mechanic()->Lifes(), 0) << "the reward was bound to the popup that asked";
    EXPECT_TRUE(stage.WaitFor("LosePopup(Clone)", 3));
}

TEST_F(StagePopupsTest, TheWinPopupIgnoresRetryAndHomeWhileSavingAndDoublesThePointsForAVideo)
{
    StageDO record = FixtureStage("t1", 2, {1, 2, 2}, 3);
    record.number = 30;
    Start(record);
    stage.PlayFlag(true);
    stage.PlayFlag(true);
    ASSERT_TRUE(stage.WaitFor("WinPopup(Clone)"));
    const int banked = RewardManager::Instance()->ColorPoints();
    // Two right flags bank 2 points. The video adds the same amount again, giving 4 in both the
    // reward manager and the display.
    EXPECT_EQ(banked, 2);
    fakes.ads.SetReady(AdNetwork::Primary, true);
    harness.Step(2);
    ASSERT_TRUE(harness.Tap("WinPopup(Clone)/ButtonsGroup/VideoButton"));
    fakes.ads.SendRewarded(AdNetwork::Primary);
    harness.Step(2);
    EXPECT_EQ(RewardManager::Instance()->ColorPoints(), 4);
    EXPECT_EQ(stage.Manager().colorPointsUI->currentPoints, 4);
    EXPECT_EQ(harness.Find("WinPopup(Clone)/ButtonsGroup/VideoButton"), nullptr) << "the video button goes once it has paid";

    stage.Store().SetSavingGame(true);
    // Both taps land, as the asserts demand, yet nothing happens: the buttons stay interactable
    // and the refusal lies in what they call.
    ASSERT_TRUE(harness.Tap("WinPopup(Clone)/ButtonsGroup/RetryButton"));
    ASSERT_TRUE(harness.Tap("WinPopup(Clone)/ButtonsGroup/HomeButton"));
    harness.RunFor(0.5);
    EXPECT_NE(harness.Find("WinPopup(Clone)"), nullptr) << "nothing happens while a save is under way";
    EXPECT_TRUE(PopupButton("WinPopup(Clone)", "RetryButton")->IsInteractable());
    stage.Store().SetSavingGame(false);
    ASSERT_TRUE(harness.Tap("WinPopup(Clone)/ButtonsGroup/RetryButton"));
    harness.RunFor(2);
    EXPECT_EQ(harness.Find("WinPopup(Clone)"), nullptr);
    EXPECT_EQ(stage.Mechanic()->SuccesFlagCount(), 0);
    EXPECT_EQ(stage.ActiveFlags(), 1u);
    EXPECT_EQ(stage.Manager().colorPointsUI->currentPoints, 0);
}

TEST_F(StagePopupsTest, TheWinPopupShowsItsStarsOneAfterAnotherWithRisingPitch)
{
    Start(FixtureStage("t1", 2, {1, 2, 3}, 3));
    stage.PlayFlag(true);
    stage.PlayFlag(true);
    ASSERT_TRUE(stage.WaitFor("WinPopup(Clone)"));
    // Drops the sounds of the play, so only those made while the popup is open are collected
    // below.
    harness.Events().Clear();
    auto* popup = harness.FindComponent<WinPopup>();
    // The first star appears between 0.45 and 0.55 s after the popup is found, and the second by
    // 0.75 s. At 1.05 s the third is still hidden, since two flags reach the targets 1 and 2 but
    // not 3.
    harness.RunFor(0.45);
    EXPECT_FALSE(popup->star1->ActiveSelf());
    harness.RunFor(0.1);
    EXPECT_TRUE(popup->star1->ActiveSelf());
    harness.RunFor(0.2);
    EXPECT_TRUE(popup->star2->ActiveSelf());
    harness.RunFor(0.3);
    EXPECT_FALSE(popup->star3->ActiveSelf()) << "two stars earned";
    const auto sounds = harness.Events().OfKind("sound");
    std::vector<std::string> stars;
    // Star sounds are recorded with their pitch in the text, 1 for the first star and 1.5 for the
    // second; other sounds are skipped.
    for (const RecordedEvent& e : sounds)
    {
        if (e.detail.starts_with("star"))
        {
            stars.push_back(e.detail);
        }
    }
    EXPECT_EQ(stars, (std::vector<std::string>{"star 1", "star 1.5"}));
}

TEST(WinPopupGrowth, TheBackgroundGrowsByRowsOfMiniFlags)
{
    // In the plain layout with targets the figures fit rows of eight, 45 high, counted from one
    // row: 0 flags give -45, 6 give 0, and 15 or 16 take two rows and give 45. Without targets 24
    // flags, three such rows, still give 0. The dense layout counts 22 for each row plus 20 and,
    // without targets, also grows 80 in width.
    const struct
    {
        int miniFlags;
        bool dense;
        bool targets;
        float width;
        float height;
    } cases[] = {
        {15, false, true, 0, 45},   // 12 completed and 3 seen: q = 1
        {16, false, true, 0, 45},   // q = 2, a full row
        {0, false, true, 0, -45},   // one row less
        {6, false, true, 0, 0},
        {24, false, false, 0, 0},   // without targets the first rows are free
        {40, false, false, 0, 70},
        {80, true, true, 0, 6 * 22 + 20},
        {80, true, false, 80, 4 * 22 + 20},
    };
    for (const auto& c : cases)
    {
        const WinPopup::Growth growth = WinPopup::BackgroundGrowth(c.miniFlags, c.dense, c.targets);
        EXPECT_FLOAT_EQ(growth.width, c.width) << c.miniFlags;
        EXPECT_FLOAT_EQ(growth.height, c.height) << c.miniFlags;
    }
}

TEST_F(StagePopupsTest, TheBoosterOfferGrantsThePackForACoinOrResumesWithoutIt)
{
    StageDO record = FixtureStage("t1", 3, {1, 2, 3}, 3);
    record.inGameBoosters = {INGAMEBOOSTERTYPE::Eraser, INGAMEBOOSTERTYPE::Rocket};
    record.eraserBoosterStartPack = 2;
    record.rocketBoosterStartPack = 1;
    Start(record);
    // As a stage that starts without its pack.
    stage.Manager().SetHasBoosterPack(false);
    ASSERT_TRUE(harness.Tap(&stage.Manager().rocketBooster->boosterButton->GetNode()));
    ASSERT_NE(harness.Find("BeginBoosterPopup(Clone)"), nullptr);
    harness.Step();
    EXPECT_EQ(stage.Mechanic()->GameState(), GAME_STATE::WaitingForPopup);
    // The offer shows what would be added, two erasers and one rocket, so the counts carry a plus
    // sign and match the start packs in the record.
    EXPECT_EQ(harness.Find("BeginBoosterPopup(Clone)/PopupBg/BoosterItems/EraserBooster(Clone)/CountGroup/BoosterCountText")->GetComponent<Text>()->text, "+2");
    EXPECT_EQ(harness.Find("BeginBoosterPopup(Clone)/PopupBg/BoosterItems/RocketBooster(Clone)/CountGroup/BoosterCountText")->GetComponent<Text>()->text, "+1");
    EXPECT_EQ(harness.Find("BeginBoosterPopup(Clone)/PopupBg/BoosterItems/HintBooster(Clone)"), nullptr) << "not in the pack";

    // Closing gives the play back at once without granting the pack; the popup is gone and the
    // hidden flag back within 1.2 s.
    ASSERT_TRUE(harness.Tap("BeginBoosterPopup(Clone)/ButtonsGroup/CloseButton"));
    EXPECT_EQ(stage.Mechanic()->GameState(), GAME_STATE::Playing);
    EXPECT_FALSE(stage.Manager().HasBoosterPack());
    harness.RunFor(1.2);
    EXPECT_EQ(harness.Find("BeginBoosterPopup(Clone)"), nullptr);
    EXPECT_TRUE(stage.CurrentFlag()->GetNode().ActiveSelf()) << "the flag comes back";

    ASSERT_TRUE(harness.Tap(&stage.Manager().rocketBooster->boosterButton->GetNode()));
    ASSERT_TRUE(stage.WaitFor("BeginBoosterPopup(Clone)", 0.2));
    harness.Step();
    // Paying moves the start packs into the mechanic, takes one of the 3 coins and resumes the
    // play in the same tap.
    ASSERT_TRUE(harness.Tap("BeginBoosterPopup(Clone)/ButtonsGroup/PayButton"));
    EXPECT_TRUE(stage.Manager().HasBoosterPack());
    EXPECT_EQ(stage.Mechanic()->RocketBoosterAmount(), 1);
    EXPECT_EQ(stage.Mechanic()->EraserBoosterAmount(), 2);
    EXPECT_EQ(stage.Store().ItemStorage().Coins(), 2);
    EXPECT_EQ(stage.Mechanic()->GameState(), GAME_STATE::Playing);
}

TEST_F(StagePopupsTest, TheBoosterOfferCannotBePaidForWithoutACoin)
{
    StageDO record = FixtureStage("t1", 3, {1, 2, 3}, 3);
    record.inGameBoosters = {INGAMEBOOSTERTYPE::Rocket};
    record.rocketBoosterStartPack = 1;
    Start(record);
    // The coins go before the offer opens, so the popup is set up with none and its pay button
    // stays off.
    while (stage.Store().ItemStorage().Coins() > 0)
    {
        stage.Store().RemoveCoin();
    }
    stage.Manager().SetHasBoosterPack(false);
    ASSERT_TRUE(harness.Tap(&stage.Manager().rocketBooster->boosterButton->GetNode()));
    harness.Step();
    Button* pay = PopupButton("BeginBoosterPopup(Clone)", "PayButton");
    ASSERT_NE(pay, nullptr);
    EXPECT_FALSE(pay->IsInteractable());
    harness.Tap(&pay->GetNode());
    harness.RunFor(0.5);
    EXPECT_NE(harness.Find("BeginBoosterPopup(Clone)"), nullptr);
    ASSERT_TRUE(harness.Tap("BeginBoosterPopup(Clone)/ButtonsGroup/CloseButton"));
    EXPECT_EQ(stage.Mechanic()->GameState(), GAME_STATE::Playing);
}

TEST_F(StagePopupsTest, NoBoosterOfferOpensWhileTheContinueOfferIsOpen)
{
    StageDO record = FixtureStage("t1", 3, {2, 2, 3}, 1);
    record.inGameBoosters = {INGAMEBOOSTERTYPE::Rocket, INGAMEBOOSTERTYPE::ExtraContinue};
    Start(record);
    stage.Manager().SetHasBoosterPack(false);
    stage.PlayFlag(true);
    stage.PlayFlag(false);
    ASSERT_TRUE(stage.WaitFor("PreLosePopup(Clone)"));
    // Calls the handler directly, so the refusal has to come from the code behind the button and
    // not from a popup covering it.
    stage.Manager().OnRocketBoosterButtonClick();
    harness.Step();
    EXPECT_EQ(harness.Find("BeginBoosterPopup(Clone)"), nullptr);
}
}
