/*
 * Checks how an online match turns into statistics changes and a result popup. The first tests
 * call the pure rules directly: a match end and two sets of statistics go in, and signed changes
 * come out, in a fixed order for each mechanic. The fixture tests then pass a request through the
 * result step, which updates the stored counters, statistics and colour points and opens the popup
 * on a canvas. They advance a headless harness by frames or seconds to read what the popup shows.
 * A step yields one popup only, so a test that needs a second result assigns a fresh step first.
 */
#include "engine/core/Log.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RadarChart.h"
#include "engine/ui/Text.h"
#include "game/data/RewardManager.h"
#include "game/data/StorageManager.h"
#include "game/data/StoredSettings.h"
#include "game/online/OResultPopup.h"
#include "game/online/OnlineResultStep.h"
#include "game/online/OnlineStats.h"
#include "game/scenes/PersistentManagers.h"
#include "platform/PlatformServices.h"
#include "platform/ads/FakeRewardedVideos.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace pq
{
namespace
{
using platform::AdNetwork;

// Starts from a default set of statistics and overwrites the counts named in the map. Statistics
// left out keep their default count, so a test names just those it depends on.
Stats With(std::map<STATS, int> counts)
{
    Stats stats;
    for (StatDO& entry : stats.StatsData())
    {
        if (auto found = counts.find(entry.Stat()); found != counts.end())
        {
            entry.SetCount(found->second);
        }
    }
    return stats;
}

// Returns the count of the first change for the statistic. A missing entry is recorded as a
// failure before 0 is returned, so a case that expects a change of 0 cannot pass merely because
// the mechanic left the statistic out.
int ChangeOf(const std::vector<StatDO>& changes, STATS stat)
{
    for (const StatDO& change : changes)
    {
        if (change.Stat() == stat)
        {
            return change.Count();
        }
    }
    ADD_FAILURE() << "no change of " << EnumName(stat);
    return 0;
}

// The table pins the arithmetic. A victory gives 40 plus the margin to the stronger player and 50
// plus the margin to the weaker; a defeat costs 60 plus the margin or 40 plus the margin. A draw
// gives a flat 20. Strength is compared for each statistic separately, and equal counts rank as
// weaker.
TEST(OnlineStatsRule, ChangesFollowOutcomeMarginAndStrength)
{
    struct Case
    {
        const char* what;
        LEVELTYPE mechanic;
        OnlineMatchEnd end;
        // The one statistic whose count is set on both sides and whose change is checked; the
        // others stay at their defaults.
        STATS stat;
        int own;
        int opponent;
        int change;
    };
    // The arguments are the lost-match mark, whether the opponent is still in the room, the own
    // score and the opponent's score. The margin here is 12 - 9 = 3, hence 43 for the stronger
    // player and 53 for the weaker.
    const OnlineMatchEnd won = OnlineMatchEnd::Make(false, true, 12, 9);
    // Margin 7: the stronger player loses 60 + 7 = 67, the weaker 40 + 7 = 47.
    const OnlineMatchEnd lost = OnlineMatchEnd::Make(false, true, 5, 12);
    // The scores differ by 3, yet the expected gains are a flat 40 or 50: no margin is added once
    // the opponent has left. Which-flag agility gets 40 less, so 0 or 10. A marked loss is flat as
    // well, at -60 whatever the scores and whoever is in the room.
    const OnlineMatchEnd gone = OnlineMatchEnd::Make(false, false, 3, 0);
    const Case cases[] = {
        {"victory, stronger", LEVELTYPE::WichFlag, won, STATS::Knowledge, 1500, 1200, 43},
        {"victory, weaker", LEVELTYPE::WichFlag, won, STATS::Knowledge, 1100, 1200, 53},
        {"victory, equal counts count as weaker", LEVELTYPE::OneByOne, won, STATS::Endurance, 1200, 1200, 53},
        {"defeat, stronger", LEVELTYPE::LostColor, lost, STATS::Intuition, 2000, 1000, -67},
        {"defeat, weaker", LEVELTYPE::LostColor, lost, STATS::Intuition, 1000, 2000, -47},
        {"draw", LEVELTYPE::Memory, OnlineMatchEnd::Make(false, true, 7, 7), STATS::Memory, 3000, 1000, 20},
        {"marked lost with the higher score", LEVELTYPE::OneByFull, OnlineMatchEnd::Make(true, true, 12, 3), STATS::Knowledge, 1000, 3000, -60},
        {"marked lost, opponent gone", LEVELTYPE::OneByFull, OnlineMatchEnd::Make(true, false, 12, 3), STATS::Endurance, 1000, 3000, -60},
        {"opponent gone, stronger", LEVELTYPE::WichFlag, gone, STATS::Knowledge, 2000, 1000, 40},
        {"opponent gone, weaker", LEVELTYPE::WichFlag, gone, STATS::Endurance, 1000, 2000, 50},
        {"opponent gone, which-flag agility stronger", LEVELTYPE::WichFlag, gone, STATS::MentalAgility, 2000, 1000, 0},
        {"opponent gone, which-flag agility weaker", LEVELTYPE::WichFlag, gone, STATS::MentalAgility, 1000, 2000, 10},
        {"opponent gone, lost-colour agility is not reduced", LEVELTYPE::LostColor, gone, STATS::MentalAgility, 2000, 1000, 40},
        {"lost-colour victory by 5, stronger", LEVELTYPE::LostColor, OnlineMatchEnd::Make(false, true, 12, 7), STATS::Intuition, 1500, 1000, 45},
        {"lost-colour victory by 5, weaker", LEVELTYPE::LostColor, OnlineMatchEnd::Make(false, true, 12, 7), STATS::Intuition, 1000, 1500, 55},
        {"lost-colour defeat by 5, stronger", LEVELTYPE::LostColor, OnlineMatchEnd::Make(false, true, 7, 12), STATS::MentalAgility, 1500, 1000, -65},
        {"an opponent's score over 12 reads as 12", LEVELTYPE::Memory, OnlineMatchEnd::Make(false, true, 12, 400), STATS::Memory, 1000, 1000, 20},
        {"a negative score reads as 0", LEVELTYPE::Memory, OnlineMatchEnd::Make(false, true, 0, -9), STATS::Memory, 1000, 1000, 20},
    };
    // The two cases with scores out of range are recognised by their outcome: 12 against 400
    // becomes 12 against 12, and 0 against -9 becomes 0 against 0. Both are therefore draws worth
    // 20 instead of a defeat and a victory.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto changes = OnlineStatsRule::Changes(c.mechanic, c.end, With({{c.stat, c.own}}), With({{c.stat, c.opponent}}));
        EXPECT_EQ(ChangeOf(changes, c.stat), c.change);
    }
}

// The order is part of the contract, since the vectors are compared element by element. A mechanic
// without online statistics, such as Question, must give an empty list.
TEST(OnlineStatsRule, EachMechanicChangesItsOwnStatisticsInOrder)
{
    using S = STATS;
    const std::vector<std::pair<LEVELTYPE, std::vector<STATS>>> lists = {
        {LEVELTYPE::WichFlag, {S::MentalAgility, S::Knowledge, S::Endurance}},
        {LEVELTYPE::LostColor, {S::Intuition, S::MentalAgility}},
        {LEVELTYPE::Memory, {S::Memory, S::MentalAgility}},
        {LEVELTYPE::OneByOne, {S::Intuition, S::Endurance}},
        {LEVELTYPE::OneByFull, {S::Knowledge, S::Endurance}},
        {LEVELTYPE::Question, {}},
    };
    for (const auto& [mechanic, expected] : lists)
    {
        std::vector<STATS> got;
        // Default statistics and a 4-4 draw are enough here, because only the identity and order
        // of the entries matter, not their counts.
        for (const StatDO& change : OnlineStatsRule::Changes(mechanic, OnlineMatchEnd::Make(false, true, 4, 4), Stats{}, Stats{}))
        {
            got.push_back(change.Stat());
        }
        EXPECT_EQ(got, expected) << EnumName(mechanic);
    }
}

// The opponent's list is emptied altogether, so each lookup has to fall back to 1000. With a
// margin of 8, an intuition of 1001 is stronger and gains 40 + 8 = 48, while the default endurance
// does not exceed 1000 and gains 50 + 8 = 58.
TEST(OnlineStatsRule, MissingOpponentStatisticsReadAsANewPlayer)
{
    Stats empty;
    empty.StatsData().clear();
    const auto changes = OnlineStatsRule::Changes(LEVELTYPE::OneByOne, OnlineMatchEnd::Make(false, true, 10, 2), With({{STATS::Intuition, 1001}}), empty);
    EXPECT_EQ(ChangeOf(changes, STATS::Intuition), 48) << "1001 beats the 1000 a missing count reads as";
    EXPECT_EQ(ChangeOf(changes, STATS::Endurance), 58);
}

// The outcome is decided by the mark first, then by the opponent's absence, and only then by the
// scores. A marked player loses even at 12-0 with the opponent gone, and an unmarked one wins at
// 0-12 when the opponent has left. That last victory is not counted: a counted one also needs the
// opponent in the room.
TEST(OnlineMatchEnd, OutcomeAndWhetherItIsCounted)
{
    struct Case
    {
        OnlineMatchEnd end;
        OnlineOutcome outcome;
        bool counted;
    };
    const Case cases[] = {
        {OnlineMatchEnd::Make(false, true, 12, 9), OnlineOutcome::Victory, true},
        {OnlineMatchEnd::Make(false, true, 9, 12), OnlineOutcome::Defeat, false},
        {OnlineMatchEnd::Make(false, true, 6, 6), OnlineOutcome::Draw, false},
        {OnlineMatchEnd::Make(true, true, 12, 0), OnlineOutcome::Defeat, false},
        {OnlineMatchEnd::Make(true, false, 12, 0), OnlineOutcome::Defeat, false},
        {OnlineMatchEnd::Make(false, false, 0, 12), OnlineOutcome::Victory, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.end.ownScore << "-" << c.end.opponentScore << " in room " << c.end.opponentInRoom
                                        << " mark " << c.end.lostMatchMark);
        EXPECT_EQ(c.end.Outcome(), c.outcome);
        EXPECT_EQ(c.end.CountedVictory(), c.counted);
    }
}

// The result step and popup on a canvas of their own, with the persistent managers.
class OnlineResultTest : public ::testing::Test
{
protected:
    // The persistent managers get a frame to start before anything uses them. The canvas name
    // matters, because the tests look the popup up by a path that begins with CanvasPopups. Both
    // fireworks nodes begin inactive, as a victory is what turns them on.
    OnlineResultTest()
    {
        EnsurePersistentManagers(harness.GetDevice());
        harness.Step();
        popups = &Canvas::Create(harness.GetDevice(), "CanvasPopups", 10)->GetNode();
        fireworks0 = harness.GetDevice().CreateNode("Fireworks0");
        fireworks1 = harness.GetDevice().CreateNode("Fireworks1");
        fireworks0->SetActive(false);
        fireworks1->SetActive(false);
    }

    StorageManager& Store() { return *StorageManager::Instance(); }
    int Setting(PREFSKEYS key) { return StoredSettings::GetInt(harness.GetDevice().Settings(), key); }
    // Stores a result for w1s10, which is what opens online points for the tests that expect
    // colour points to be paid.
    void UnlockOnlinePoints() { Store().SaveWorldData("w1", "w1s10", 0, 2, {}, {FLAG_TYPE::Spain}); }

    // Runs the fixture's step and then one frame, so the popup has had its first update when a
    // test reads it. Returns null when the step has already run. The callbacks only count exits
    // and record the chosen scene.
    OResultPopup* Open(LEVELTYPE mechanic, OnlineMatchEnd end, int colorPoints = 0, Stats opponent = {},
        std::optional<CustomFlagDO> opponentFlag = std::nullopt)
    {
        OnlineResultStep::Request request;
        request.mechanic = mechanic;
        request.end = end;
        request.colorPoints = colorPoints;
        request.canvasPopups = popups;
        request.shown.opponentStats = opponent;
        request.shown.opponentFlag = opponentFlag;
        request.shown.fireworks0 = fireworks0;
        request.shown.fireworks1 = fireworks1;
        request.shown.exitRoom = [this] { ++exits; };
        request.shown.goHome = [this] { scene = "home"; };
        request.shown.reMatch = [this] { scene = "rematch"; };
        OResultPopup* popup = step.Run(harness.GetDevice(), std::move(request));
        harness.Step();
        return popup;
    }

    // The harness must stay declared before the fakes, whose initialiser uses its device. Members
    // are destroyed in reverse order, so the device also outlives the step.
    GameHarness harness;
    platform::FakeServices fakes{platform::InstallFakeServices(harness.GetDevice())};
    Node* popups = nullptr;
    Node* fireworks0 = nullptr;
    Node* fireworks1 = nullptr;
    OnlineResultStep step;
    int exits = 0;
    std::string scene;
};

// Each case builds its own harness, so the counters start from zero and the expected values are
// totals for a single result. The opponent-gone row shows the difference between shown and
// counted: victory colour, win sound and fireworks, but no counter raised and no achievement.
TEST_F(OnlineResultTest, EachOutcomeShowsItsTextColourSoundAndCounter)
{
    struct Case
    {
        const char* what;
        OnlineMatchEnd end;
        Color color;
        const char* sound;
        int victories;
        int draws;
        int defeats;
        bool fireworks;
        size_t achievements;
    };
    const Case cases[] = {
        {"victory", OnlineMatchEnd::Make(false, true, 12, 9), OResultPopup::victoryColor, "win", 1, 0, 0, true, 1},
        {"defeat", OnlineMatchEnd::Make(false, true, 4, 12), OResultPopup::defeatColor, "lose", 0, 0, 1, false, 0},
        {"draw", OnlineMatchEnd::Make(false, true, 12, 12), OResultPopup::drawColor, "win", 0, 1, 0, false, 0},
        {"marked lost", OnlineMatchEnd::Make(true, true, 12, 3), OResultPopup::defeatColor, "lose", 0, 0, 1, false, 0},
        {"opponent gone", OnlineMatchEnd::Make(false, false, 2, 6), OResultPopup::victoryColor, "win", 0, 0, 0, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameHarness local;
        platform::InstallFakeServices(local.GetDevice());
        EnsurePersistentManagers(local.GetDevice());
        local.Step();
        Node* canvas = &Canvas::Create(local.GetDevice(), "CanvasPopups", 10)->GetNode();
        Node* fw = local.GetDevice().CreateNode("Fireworks");
        fw->SetActive(false);
        OnlineResultStep once;
        // The mechanic, the colour points, the callbacks and the second fireworks node keep their
        // defaults, so this also covers a request that is only partly filled in.
        OnlineResultStep::Request request;
        request.end = c.end;
        request.canvasPopups = canvas;
        request.shown.fireworks0 = fw;
        OResultPopup* popup = once.Run(local.GetDevice(), request);
        ASSERT_NE(popup, nullptr);
        // Clearing after the run and before the frame limits the log to what the popup's first
        // frame raises, so the sound and the achievement count below come from that frame alone.
        local.Events().Clear();
        local.Step();
        const Text* result = popup->resultText.Get();
        ASSERT_NE(result, nullptr);
        EXPECT_FALSE(result->text.empty());
        EXPECT_EQ(result->color, c.color);
        EXPECT_TRUE(local.Events().Contains("sound", c.sound));
        SettingsStore& settings = local.GetDevice().Settings();
        EXPECT_EQ(StoredSettings::GetInt(settings, PREFSKEYS::victoryCount), c.victories);
        EXPECT_EQ(StoredSettings::GetInt(settings, PREFSKEYS::drawCount), c.draws);
        EXPECT_EQ(StoredSettings::GetInt(settings, PREFSKEYS::defeatCount), c.defeats);
        EXPECT_EQ(fw->ActiveSelf(), c.fireworks);
        EXPECT_EQ(local.Events().Count("achievement"), c.achievements);
        EXPECT_FALSE(popup->popupTitleText->text.empty());
        EXPECT_FALSE(popup->knowledgeNameText->text.empty());
    }
}

// Knowledge is stronger at 1500 against 1200 and gains 40 + 3 = 43. Agility at 4990 beats the
// opponent's default and gains the same, which would make 5033 and so reaches the upper limit of
// 5000.
TEST_F(OnlineResultTest, TheResultRunsOnceAppliesAndSavesTheChangesAndShowsThem)
{
    Store().userStats = With({{STATS::Knowledge, 1500}, {STATS::MentalAgility, 4990}, {STATS::Endurance, 1010}});
    LogCapture log;
    OResultPopup* popup = Open(LEVELTYPE::WichFlag, OnlineMatchEnd::Make(false, true, 12, 9), 0, With({{STATS::Knowledge, 1200}}));
    ASSERT_NE(popup, nullptr);
    // The same step is run again, so it must return null and leave the victory counter at 1.
    EXPECT_EQ(Open(LEVELTYPE::WichFlag, OnlineMatchEnd::Make(false, true, 12, 9)), nullptr) << "a second end changes nothing";
    EXPECT_EQ(Setting(PREFSKEYS::victoryCount), 1);

    const std::vector<StatDO>& changes = step.StatsAdquired();
    EXPECT_EQ(ChangeOf(changes, STATS::Knowledge), 43);
    EXPECT_EQ(ChangeOf(changes, STATS::MentalAgility), 43);
    EXPECT_EQ(OnlineStatsRule::CountOf(Store().userStats, STATS::Knowledge), 1543);
    EXPECT_EQ(OnlineStatsRule::CountOf(Store().userStats, STATS::MentalAgility), 5000) << "clamped at 5000";

    EXPECT_TRUE(log.Contains("Saving Stats 5")) << "the statistics file is rewritten";

    // The popup shows counts above the base of 1000: 1543 reads as 543, and 5000 as 4000.
    EXPECT_EQ(popup->knowledgeText->text, "543");
    EXPECT_EQ(popup->mentalAgilityText->text, "4000");
    EXPECT_EQ(popup->ChangeTextOf(STATS::Knowledge), nullptr) << "the changes appear after 0.6 s";
    // Passes the 0.6 s delay. The change text shows the full +43 although only 10 of it fitted
    // under the limit.
    harness.RunFor(0.7);
    ASSERT_NE(popup->ChangeTextOf(STATS::MentalAgility), nullptr);
    EXPECT_EQ(popup->ChangeTextOf(STATS::MentalAgility)->text, "+43") << "the change text is kept at the clamp";
    EXPECT_EQ(popup->ChangeTextOf(STATS::MentalAgility)->color, OResultPopup::gainColor);
    EXPECT_EQ(popup->ChangeTextOf(STATS::Memory), nullptr) << "which-flag does not change memory";
}

// A 5-12 defeat has margin 7. Intuition is weaker at 1000 against 2000 and loses 47; agility at
// 2500 beats the opponent's default and loses 67, ending at 2433.
TEST_F(OnlineResultTest, ChangeTextsAndRadarsEaseToBothPlayersCounts)
{
    Store().userStats = With({{STATS::Intuition, 1000}, {STATS::MentalAgility, 2500}});
    // An opponent record from the other device with a count out of range.
    Stats opponent = With({{STATS::Intuition, 2000}, {STATS::Memory, 4000}});
    // Indexes the list by the enum value, which relies on the entries being stored in enum order.
    // The count is far above 5000 to test the chart's limit.
    opponent.StatsData()[static_cast<int>(STATS::Endurance)].SetCount(90000);
    OResultPopup* popup = Open(LEVELTYPE::LostColor, OnlineMatchEnd::Make(false, true, 5, 12), 0, opponent);
    ASSERT_NE(popup, nullptr);
    harness.RunFor(0.7);
    ASSERT_NE(popup->ChangeTextOf(STATS::Intuition), nullptr);
    EXPECT_EQ(popup->ChangeTextOf(STATS::Intuition)->text, "-47");
    EXPECT_EQ(popup->ChangeTextOf(STATS::Intuition)->color, OResultPopup::lossColor);
    EXPECT_EQ(popup->ChangeTextOf(STATS::MentalAgility)->text, "-67");
    // 1000 - 47 would be 953, but a count does not fall below 1000, and the popup shows what lies
    // above that base.
    EXPECT_EQ(popup->intuitionText->text, "0") << "clamped at 1000";

    // The radars ease over several seconds, so their values are read only after the lerp time has
    // reached 5. Each value is the count divided by 5000: own agility settles at 2433 / 5000 =
    // 0.4866, and the opponent's 90000 is held at 1.
    harness.RunFor(6);
    EXPECT_GE(popup->LerpTime(), 5.0f);
    // Corners: agility, knowledge, endurance, intuition, memory.
    EXPECT_NEAR(popup->mainPlayerRadar1->Value(0), 2433.0f / 5000, 1e-3);
    EXPECT_NEAR(popup->mainPlayerRadar2->Value(3), 1000.0f / 5000, 1e-3);
    EXPECT_NEAR(popup->oponentPlayerRadar1->Value(4), 4000.0f / 5000, 1e-3);
    EXPECT_NEAR(popup->oponentPlayerRadar2->Value(2), 1.0f, 1e-3) << "an out-of-range count stays inside the chart";
}

// Two results are compared on one device. The first comes before online points are open and pays
// nothing; the second pays 7, and a watched video pays 7 more.
TEST_F(OnlineResultTest, ColourPointsArePaidOnlyWhenOnlinePointsAreOpenAndAVideoDoublesThemOnce)
{
    const int before = RewardManager::Instance()->ColorPoints();
    OResultPopup* locked = Open(LEVELTYPE::Memory, OnlineMatchEnd::Make(false, true, 8, 3), 7);
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(RewardManager::Instance()->ColorPoints(), before);
    EXPECT_EQ(locked->colorPointsText->text, "0");
    // A video is made ready on purpose, so that the lack of points is the only thing left to keep
    // the button hidden.
    fakes.ads.SetReady(AdNetwork::Primary, true);
    harness.Step(3);
    EXPECT_FALSE(locked->videoButton->GetNode().ActiveSelf()) << "no video for no points";
    // The first popup is removed and a frame run to carry out the destruction before the second
    // opens on the same canvas.
    harness.GetDevice().Destroy(&locked->GetNode());
    harness.Step();

    UnlockOnlinePoints();
    OnlineResultStep fresh;
    // A step that has run refuses to run again, so it is replaced to allow the second result.
    step = fresh;
    // Set back to not ready before the popup opens; otherwise the hidden state checked below would
    // never be seen.
    fakes.ads.SetReady(AdNetwork::Primary, false);
    OResultPopup* popup = Open(LEVELTYPE::Memory, OnlineMatchEnd::Make(false, true, 8, 3), 7);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(RewardManager::Instance()->ColorPoints(), before + 7);
    EXPECT_EQ(popup->colorPointsText->text, "7");
    harness.Step(3);
    EXPECT_FALSE(popup->videoButton->GetNode().ActiveSelf()) << "hidden until a video is ready";
    fakes.ads.SetReady(AdNetwork::Primary, true);
    harness.Step(3);
    ASSERT_TRUE(popup->videoButton->GetNode().ActiveSelf());
    ASSERT_TRUE(popup->videoButton->IsInteractable());
    ASSERT_TRUE(harness.Tap(&popup->videoButton->GetNode()));
    fakes.ads.SendRewarded(AdNetwork::Primary);
    harness.Step(2);
    // Calls the handler directly after the reward has been handled, as a repeated callback would.
    // The total must stay at 7 + 7 = 14.
    popup->RewardVideoHandler();
    EXPECT_EQ(RewardManager::Instance()->ColorPoints(), before + 14) << "paid twice in all, never three times";
    EXPECT_EQ(popup->colorPointsText->text, "14");
    EXPECT_FALSE(popup->videoButton->GetNode().ActiveSelf());
}

// Both buttons go through the same sequence: leave the room at once, close the popup, then change
// scene. The step, exit count and scene are reset for each button, so the second pass does not see
// results of the first.
TEST_F(OnlineResultTest, HomeAndRematchLeaveTheRoomOnceAndChangeSceneAfterTheClose)
{
    for (const char* button : {"HomeButton", "RetryButton"})
    {
        SCOPED_TRACE(button);
        OnlineResultStep fresh;
        step = fresh;
        exits = 0;
        scene.clear();
        OResultPopup* popup = Open(LEVELTYPE::OneByOne, OnlineMatchEnd::Make(false, true, 3, 3));
        ASSERT_NE(popup, nullptr);
        harness.RunFor(0.5);
        const std::string path = std::string("CanvasPopups/OResultPopup(Clone)/ButtonsGroup/") + button;
        ASSERT_TRUE(harness.Tap(path));
        // The result of the second tap is deliberately not asserted, since the popup is already
        // closing. What matters is that exits stays at 1.
        harness.Tap(path);
        EXPECT_EQ(exits, 1);
        EXPECT_TRUE(scene.empty()) << "the scene changes after the closing time";
        // Long enough for the closing time to pass, after which the scene callback has run and the
        // popup is gone from the canvas.
        harness.RunFor(0.4);
        EXPECT_EQ(scene, std::string(button) == "HomeButton" ? "home" : "rematch");
        EXPECT_EQ(harness.Find("CanvasPopups/OResultPopup(Clone)"), nullptr);
    }
}
// A picture of the popup after the radars have settled, written to the build folder to look at.
TEST_F(OnlineResultTest, ThePopupDrawsOffscreen)
{
    // Without this the popup would show 0 colour points instead of the 12 passed in.
    UnlockOnlinePoints();
    Store().userStats = With({{STATS::Knowledge, 2400}, {STATS::MentalAgility, 3100}, {STATS::Endurance, 1800}});
    OResultPopup* popup = Open(LEVELTYPE::WichFlag, OnlineMatchEnd::Make(false, true, 12, 9), 12,
        With({{STATS::Knowledge, 1600}, {STATS::Memory, 3900}, {STATS::Intuition, 2800}}), CustomFlagDO{FLAG_TYPE::Japan, {}});
    ASSERT_NE(popup, nullptr);
    harness.RunFor(6);
    // Drawn only once the radars have settled: drawing every frame is slow in checked builds.
    auto renderer = SdlRenderer::Create(harness.GetDevice(), RendererOptions{.offscreen = true, .width = 540, .height = 960});
    // A machine that cannot create the renderer skips the test instead of failing it.
    if (!renderer)
    {
        GTEST_SKIP() << "no offscreen renderer";
    }
    // The device takes ownership of the renderer, so the reference it returns is used from here
    // on. One frame must then run before there is a picture to capture.
    SdlRenderer& screen = harness.GetDevice().Set<SdlRenderer>(std::move(renderer));
    harness.Step();
    auto frame = screen.Capture();
    ASSERT_NE(frame, nullptr);
    // Written beside the built assets folder under a fixed name, so each run replaces the last
    // picture. The test checks only that a frame was captured; the look of the popup is left to
    // the eye.
    frame->SavePng((std::filesystem::path(PENNAQUIL_BUILD_ASSETS).parent_path() / "online-result-popup.png").string());
}
}
}
