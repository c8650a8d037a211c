/*
 * Drives the lost-colour race through the taps and boosters a player has, against a match whose
 * opponent is only a set of values the test writes. A test adjusts match.stage, calls Start, then
 * paints flags; Tap finds its targets through the mechanic's own AutoPlayMoves, so it works only
 * while a flag is in play. Results are read back from the scores published, the finished-turn
 * values of both sides and the stored settings. A finished-turn value of 1 marks a run as over,
 * and whoever completes the flags first sets it for both.
 */
#include "OnlineTestKit.h"

#include "engine/physics/Collider2D.h"
#include "game/data/StageOnLineDataManager.h"
#include "game/data/StorageManager.h"
#include "game/online/ODynamicLosedColor.h"
#include "game/online/OnlineStats.h"
#include "game/stage/Flag.h"
#include "game/stage/Palette.h"

#include <algorithm>

namespace pq
{
namespace
{
using B = INGAMEBOOSTERTYPE;
using onlinetest::OnlineMatchFixture;

// Twelve different flags, the number that has to be painted to win the race.
std::vector<FLAG_TYPE> TwelveFlags()
{
    return {FLAG_TYPE::Spain, FLAG_TYPE::Italy, FLAG_TYPE::Peru, FLAG_TYPE::Japan, FLAG_TYPE::Chad, FLAG_TYPE::Canada,
        FLAG_TYPE::Mexico, FLAG_TYPE::India, FLAG_TYPE::Iran, FLAG_TYPE::Poland, FLAG_TYPE::Qatar, FLAG_TYPE::Rwanda};
}

// Reads the colliders on the lost region's own node. One enabled collider is enough, and a flag
// without a lost region counts as not touchable.
bool LostRegionTouchable(const Flag& flag)
{
    const UiImage* lost = flag.losedColorImage.Get();
    if (lost == nullptr)
    {
        return false;
    }
    for (const Collider2D* collider : lost->GetNode().GetComponents<Collider2D>())
    {
        if (collider->Enabled())
        {
            return true;
        }
    }
    return false;
}

class LostColorRaceTest : public OnlineMatchFixture
{
protected:
    // Fills the record before Start attaches the mechanic. Tests that need a bigger booster pack
    // change match.stage first and call Start afterwards.
    LostColorRaceTest()
    {
        match.stage = onlinetest::Record(LEVELTYPE::LostColor, {B::Rocket, B::ColorHint, B::WildCard, B::PirateFlag});
        match.stage.loseCondition = {LOSECONDITION::None, 3};
        match.stage.flagsRounds = {{"Round", TwelveFlags()}};
    }

    // Also keeps the mechanic in run, which Tap reads, so no tap may come before Start. Calling it
    // again points run at the newer mechanic.
    ODynamicLosedColor& Start() { return *(run = &AttachMechanic<ODynamicLosedColor>()); }

    // Taps the move a player would make now (a colour, then the lost region), as the bot does.
    void Tap(bool right)
    {
        // The list is held in a local, so the second tap of the move stays valid even though the
        // first has already changed the chosen colour.
        const std::vector<AutoPlayMove> moves = run->AutoPlayMoves();
        const auto move = std::find_if(moves.begin(), moves.end(), [right](const AutoPlayMove& m) { return m.right == right; });
        ASSERT_NE(move, moves.end()) << "no " << (right ? "right" : "wrong") << " move open";
        for (Vec2 tap : move->taps)
        {
            harness.TouchWorld(tap);
        }
    }
    // A right move, then the wait for the next flag.
    void PaintRight()
    {
        Tap(true);
        // The extra 0.1 s goes past the moment the next flag is due, so another Tap can follow
        // directly.
        harness.RunFor(match.NextFlagDelay() + 0.1);
    }
    // The opponent has completed its flags first: it sets both finished-turn values.
    void OpponentWinsTheRace(int score = 12)
    {
        match.opponentScore = score;
        match.opponentTurn = 1;
        match.ownTurn = 1;
    }
    // Gives 0 when nothing has been sent, so a test that must tell silence from a sent 0 looks at
    // match.published itself.
    int Published() const { return match.published.empty() ? 0 : match.published.back(); }

    ODynamicLosedColor* run = nullptr;
};

TEST_F(LostColorRaceTest, TwelveRightTapsWinTheRaceForBothWithOneResult)
{
    ODynamicLosedColor& mechanic = Start();
    ASSERT_NE(mechanic.CurrentFlag(), nullptr);
    EXPECT_TRUE(LostRegionTouchable(*mechanic.CurrentFlag()));
    // The opponent has a score but no finished turn, so only the twelfth flag can end this run.
    match.opponentScore = 7;
    for (int i = 0; i < 12; ++i)
    {
        PaintRight();
    }
    EXPECT_EQ(match.published, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(match.ownTurn, 1);
    EXPECT_EQ(match.opponentTurn, 1) << "the winner ends the opponent's run too";
    EXPECT_EQ(mechanic.ColorPoints(), 12);
    harness.RunFor(2);
    EXPECT_TRUE(ResultOpen());
    EXPECT_EQ(match.opponentGreyed, 1);
    EXPECT_EQ(match.waitingTexts, 0) << "a race has no waiting text";
    EXPECT_EQ(Setting(PREFSKEYS::victoryCount), 1);
    EXPECT_EQ(mechanic.StatsAdquired().size(), 2u);
    EXPECT_EQ(mechanic.CurrentPalette(), nullptr);
}

TEST_F(LostColorRaceTest, APirateFlagAfterFlagFiveAlternatesThreeExtraFlagsThatNeverCount)
{
    ODynamicLosedColor& mechanic = Start();
    for (int i = 0; i < 4; ++i)
    {
        PaintRight();
    }
    // Called with flag 5 in play: that flag still counts when painted, and the first pirate flag
    // comes behind it.
    mechanic.ActivatePirateFlag();
    PaintRight();
    EXPECT_EQ(Published(), 5);
    // 5, P, 6, P, 7, P, 8 and the rest.
    const std::vector<bool> pirateAhead = {true, false, true, false, true, false, false, false, false, false, false};
    int completed = 5;
    // The loop stops on ownTurn after ten rounds, the three pirate flags and flags 6 to 12, which
    // takes completed from 5 to 15.
    for (size_t i = 0; i < pirateAhead.size() && match.ownTurn == 0; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(mechanic.FrontIsPirate(), pirateAhead[i]);
        ASSERT_NE(mechanic.CurrentFlag(), nullptr);
        EXPECT_EQ(mechanic.CurrentFlag()->GetNode().Child("PirateFlagFrame(Clone)") != nullptr, pirateAhead[i])
            << "a pirate flag comes in its frame";
        PaintRight();
        ++completed;
        if (i == 0)
        {
            EXPECT_EQ(Published(), 5) << "still 5 after the pirate flag";
        }
    }
    EXPECT_EQ(completed, 15);
    EXPECT_EQ(match.ownTurn, 1);
    EXPECT_EQ(Published(), 12);
    EXPECT_EQ(mechanic.PirateFlags().size(), 3u);
    EXPECT_EQ(mechanic.CountPiratesFlags(), 3);
}

TEST_F(LostColorRaceTest, APirateFlagOnTheLastFlagHoldsTheFinalScoreUntilItIsPainted)
{
    ODynamicLosedColor& mechanic = Start();
    for (int i = 0; i < 11; ++i)
    {
        PaintRight();
    }
    // Flag 12 is in play here, so thirteen flags are painted in all and the score goes from 11 to
    // 12 only on the thirteenth.
    mechanic.ActivatePirateFlag();
    PaintRight();
    EXPECT_EQ(Published(), 11) << "12 would tell the opponent the run is over";
    EXPECT_EQ(match.ownTurn, 0);
    EXPECT_TRUE(mechanic.FrontIsPirate());
    PaintRight();
    EXPECT_EQ(Published(), 12);
    EXPECT_EQ(match.ownTurn, 1);
    EXPECT_EQ(match.opponentTurn, 1);
}

TEST_F(LostColorRaceTest, WrongTapsCostNothingAndShakeTheOpponentOncePerFlag)
{
    ODynamicLosedColor& mechanic = Start();
    Tap(false);
    // A second wrong tap on the same flag must not send another shake; the count reaches 2 only
    // with a wrong tap on the next flag.
    Tap(false);
    EXPECT_EQ(match.shakesSent, 1);
    EXPECT_TRUE(mechanic.FlagPlaying());
    EXPECT_TRUE(LostRegionTouchable(*mechanic.CurrentFlag())) << "the region stays open after a wrong colour";
    EXPECT_TRUE(match.published.empty());
    PaintRight();
    Tap(false);
    EXPECT_EQ(match.shakesSent, 2) << "the next flag may shake again";
    EXPECT_EQ(Published(), 1);
}

TEST_F(LostColorRaceTest, TheHintPaintsTheLostRegionWithoutAColourPointAndSpendsNothingOnAPaintedOne)
{
    ODynamicLosedColor& mechanic = Start();
    const int hints = mechanic.BoosterAmount(B::ColorHint);
    mechanic.HintBooster();
    EXPECT_EQ(mechanic.BoosterAmount(B::ColorHint), hints - 1);
    // A hinted flag counts in the race like a painted one, but gives no colour point: the score is
    // 1 and the points stay at 0.
    EXPECT_EQ(Published(), 1);
    EXPECT_EQ(mechanic.ColorPoints(), 0);
    harness.RunFor(1.2);

    Tap(true);
    // Pressed at once after the right tap, while the painted flag still waits to be replaced. The
    // score of 2 comes from the tap alone.
    mechanic.HintBooster();
    EXPECT_EQ(mechanic.BoosterAmount(B::ColorHint), hints - 1) << "between a right tap and the next flag";
    EXPECT_EQ(Published(), 2);
}

TEST_F(LostColorRaceTest, TheRocketTakesDecoysAndClearsTheChosenColourWhenItTakesIt)
{
    // Four rockets, one for each shot the loop below may need.
    match.stage.rocketBoosterStartPack = 4;
    ODynamicLosedColor& mechanic = Start();
    const Color lost = mechanic.CurrentFlag()->GetLosedColor().value();
    Palette* palette = mechanic.CurrentPalette();
    ASSERT_NE(palette, nullptr);
    // Choose a decoy: the first tap of a wrong move.
    const std::vector<AutoPlayMove> moves = mechanic.AutoPlayMoves();
    const auto wrong = std::find_if(moves.begin(), moves.end(), [](const AutoPlayMove& m) { return !m.right; });
    ASSERT_NE(wrong, moves.end());
    // Only the colour is tapped, not the region, so the decoy stays chosen while the rockets fire.
    harness.TouchWorld(wrong->taps.front());
    const Color chosen = mechanic.currentColor;
    ASSERT_NE(chosen, Color::Clear());
    ASSERT_NE(chosen, lost);

    bool chosenTaken = false;
    for (int shot = 0; shot < 4 && !chosenTaken; ++shot)
    {
        mechanic.RocketBooster();
        // Which decoy a shot takes is not known here, so the loop goes on until the chosen colour
        // is listed as destroyed or the choice is cleared. The check after the loop then requires
        // the choice to be cleared in either case.
        chosenTaken = std::find(mechanic.colorsDestroyed.begin(), mechanic.colorsDestroyed.end(), chosen) != mechanic.colorsDestroyed.end()
            || mechanic.currentColor == Color::Clear();
        harness.RunFor(1.1);
    }
    EXPECT_TRUE(chosenTaken);
    EXPECT_EQ(mechanic.currentColor, Color::Clear());
    bool lostOffered = false;
    for (size_t i = 0; i < palette->colorButtons.size(); ++i)
    {
        // A button may have no image, so that is checked before its colour is read.
        lostOffered = lostOffered || (palette->ButtonImageAt(i) != nullptr && palette->ButtonImageAt(i)->color == lost);
    }
    EXPECT_TRUE(lostOffered) << "the rocket never takes the lost colour";
}

TEST_F(LostColorRaceTest, TheWildCardActsOnlyOnAFlagInPlayAndOncePerSecond)
{
    // Of three wild cards the first press leaves 2, and both later presses must leave that number
    // alone.
    match.stage.wildBoosterStartPack = 3;
    ODynamicLosedColor& mechanic = Start();
    Flag* replaced = mechanic.CurrentFlag();
    mechanic.WildCardBooster();
    mechanic.WildCardBooster();
    EXPECT_EQ(mechanic.BoosterAmount(B::WildCard), 2) << "the second press within 1 s does nothing";
    ASSERT_EQ(mechanic.WildFlags().size(), 1u);
    EXPECT_FALSE(LostRegionTouchable(*replaced)) << "the replaced flag takes no touch at once";
    // The wild flag takes the place of the replaced one, so the race keeps its length of twelve.
    EXPECT_EQ(mechanic.FlagsLeft().size(), 12u);
    harness.RunFor(match.NextFlagDelay() + 0.1);
    ASSERT_NE(mechanic.CurrentFlag(), nullptr);
    EXPECT_EQ(mechanic.CurrentFlag()->flagType, mechanic.WildFlags().front());

    // Lets the one-second limit run out, so the refused press below can only be due to there being
    // no flag in play.
    harness.RunFor(1);
    Tap(true);
    mechanic.WildCardBooster();
    EXPECT_EQ(mechanic.BoosterAmount(B::WildCard), 2) << "no flag in play between a right tap and the next flag";
    harness.RunFor(match.NextFlagDelay() + 0.1);
    EXPECT_EQ(Published(), 1) << "the wild flag counts in place of the one it replaced";
    const std::vector<Palette*> palettes = harness.GetDevice().FindObjectsOfType<Palette>();
    // The search can still return palettes that are being destroyed, so those are left out of the
    // count.
    EXPECT_EQ(std::count_if(palettes.begin(), palettes.end(), [](const Palette* p) { return !p->Destroying(); }), 1)
        << "one palette, for the flag in play";
}

TEST_F(LostColorRaceTest, ThePauseRightAfterARightTapNeverBringsThatFlagBack)
{
    ODynamicLosedColor& mechanic = Start();
    Tap(true);
    Flag* done = nullptr;
    for (Flag* flag : harness.GetDevice().FindObjectsOfType<Flag>())
    {
        done = flag;
    }
    // The pause falls between the right tap and the next flag, when the painted flag is finished
    // but its successor has not come yet.
    mechanic.Pause();
    harness.RunFor(1.5);
    mechanic.Resume();
    harness.RunFor(1.5);
    ASSERT_NE(mechanic.CurrentFlag(), nullptr);
    EXPECT_TRUE(mechanic.FlagPlaying());
    int shown = 0;
    for (Flag* flag : harness.GetDevice().FindObjectsOfType<Flag>())
    {
        // Counts flags that are visible, not flags that exist, so a painted flag may still be in
        // the scene as long as it is hidden.
        shown += flag->GetNode().ActiveInHierarchy() ? 1 : 0;
    }
    EXPECT_EQ(shown, 1) << "only the next flag shows";
    EXPECT_NE(done, nullptr);
    EXPECT_EQ(mechanic.GameState(), GAME_STATE::Playing);
}

TEST_F(LostColorRaceTest, TheOpponentWinningEndsThisRunMidFlagAndALaterStepBuildsNothing)
{
    ODynamicLosedColor& mechanic = Start();
    for (int i = 0; i < 3; ++i)
    {
        PaintRight();
    }
    Tap(true);
    // The fourth right tap has just made another flag due, and the opponent's win arrives inside
    // that wait.
    OpponentWinsTheRace();
    harness.RunFor(match.NextFlagDelay() + 0.5);
    EXPECT_EQ(mechanic.GameState(), GAME_STATE::WaitingForPopup);
    EXPECT_FALSE(mechanic.FlagPlaying()) << "the flag due after the end never comes";
    EXPECT_EQ(mechanic.CurrentFlag(), nullptr);
    EXPECT_EQ(match.ownGreyed, 1);
    harness.RunFor(2);
    EXPECT_TRUE(ResultOpen());
    EXPECT_EQ(Setting(PREFSKEYS::defeatCount), 1);
    EXPECT_EQ(mechanic.AutoPlayMoves().size(), 0u);
}

TEST_F(LostColorRaceTest, TheOpponentLeavingMidRunShowsTheResultAtOnceAndClearsThePlay)
{
    ODynamicLosedColor& mechanic = Start();
    PaintRight();
    // Kept in a local because the flag is checked again after the run has ended, when the mechanic
    // may no longer return it.
    Flag* flag = mechanic.CurrentFlag();
    ASSERT_NE(flag, nullptr);
    match.opponentInRoom = false;
    harness.Step();
    // Two steps are all the result gets here, while a race that is won or lost is given two
    // seconds.
    harness.Step();
    EXPECT_TRUE(ResultOpen());
    EXPECT_FALSE(LostRegionTouchable(*flag));
    EXPECT_EQ(mechanic.CurrentPalette(), nullptr);
    EXPECT_EQ(Setting(PREFSKEYS::victoryCount), 0) << "a victory by departure is not counted";
    harness.RunFor(3);
    EXPECT_TRUE(mechanic.ResultShownOnce());
}

TEST_F(LostColorRaceTest, TheMatchChangesIntuitionAndAgilityByTheOutcome)
{
    struct Case
    {
        const char* name;
        int own;
        int opponent;
        bool opponentLeaves;
        bool markForLose;
        int ownIntuition;
        int ownAgility;
        int intuitionChange;
        // Expected changes for this side. The mark for losing outweighs the score: 12 to 3 would
        // be a win, yet both stats drop by 60.
        int agilityChange;
    };
    // The opponent is a new player (1000 each): a count above 1000 is the stronger one.
    const Case cases[] = {
        {"draw", 3, 3, false, false, 1500, 1000, 20, 20},
        {"won 12 to 7", 12, 7, false, false, 1500, 1000, 45, 55},
        {"lost 7 to 12, stronger", 7, 12, false, false, 2000, 2000, -65, -65},
        {"opponent gone", 2, 0, true, false, 1500, 1000, 40, 50},
        {"marked for lose", 12, 3, false, true, 1500, 1000, -60, -60},
    };
    // All cases share one harness, so each sets the match values and the player's stats before
    // Start and removes its mechanic and popup at the end.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        match.published.clear();
        match.opponentInRoom = true;
        match.opponentScore = c.opponent;
        match.opponentTurn = match.ownTurn = 0;
        match.markForLose = c.markForLose;
        Stats own;
        for (StatDO& entry : own.StatsData())
        {
            // Intuition and agility take the case's numbers and every other stat gets 1000.
            entry.SetCount(entry.Stat() == STATS::Intuition ? c.ownIntuition : entry.Stat() == STATS::MentalAgility ? c.ownAgility : 1000);
        }
        StorageManager::Instance()->userStats = own;
        ODynamicLosedColor& mechanic = Start();
        for (int i = 0; i < c.own; ++i)
        {
            PaintRight();
        }
        if (c.opponentLeaves)
        {
            match.opponentInRoom = false;
        }
        else if (c.own < 12)
        {
            // Ends a run that is short of twelve flags with the opponent's score of the case, so 3
            // against 3 is a draw. With twelve flags painted the mechanic has already ended the
            // run itself.
            OpponentWinsTheRace(c.opponent);
        }
        harness.RunFor(3);
        ASSERT_TRUE(mechanic.ResultShownOnce());
        const std::vector<StatDO>& changes = mechanic.StatsAdquired();
        ASSERT_EQ(changes.size(), 2u);
        EXPECT_EQ(changes[0].Stat(), STATS::Intuition);
        EXPECT_EQ(changes[0].Count(), c.intuitionChange);
        EXPECT_EQ(changes[1].Stat(), STATS::MentalAgility);
        EXPECT_EQ(changes[1].Count(), c.agilityChange);
        harness.GetDevice().Destroy(&mechanic.GetNode());
        // A popup left open would still be found in the next case and pass for its result.
        if (Node* popup = harness.Find("CanvasPopups/OResultPopup(Clone)"))
        {
            harness.GetDevice().Destroy(popup);
        }
        // Gives the destroyed nodes a step to go before the next case starts.
        harness.Step();
    }
}

// The race tests write their own lose rule, so this one reads the shipped catalogue to check that
// its record has none either.
TEST(LostColorOnlineRecord, TheShippedRecordHasNoLivesToLose)
{
    GameHarness harness;
    // The catalogue is reached through a persistent manager, which has to exist before Instance is
    // asked for it.
    EnsurePersistentManagers(harness.GetDevice());
    harness.Step();
    const StageOnLineDataManager* catalogue = StageOnLineDataManager::Instance();
    ASSERT_NE(catalogue, nullptr);
    const auto record = catalogue->StagesData().find("LostColor");
    ASSERT_NE(record, catalogue->StagesData().end());
    EXPECT_EQ(record->second.loseCondition.Condition(), LOSECONDITION::None);
}
}
}
