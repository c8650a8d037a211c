/*
 * Plays the online memory mode against a scripted match and checks how it moves from preview to
 * flags to the next round, what it reports to the match and how a run ends. Start attaches the
 * mode and steps one frame; the helpers then wait for a flag, choose a palette colour and touch a
 * region. The match object gathers scores, lives, alerts and count-downs in vectors that the tests
 * compare with exact sequences. Settings of the stage record have to be in place before Start.
 * Time moves as the harness is stepped or run, so the waits are in harness seconds.
 */
#include "OnlineTestKit.h"

#include "engine/core/Log.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/UiImage.h"
#include "game/data/StageOnLineDataManager.h"
#include "game/data/StorageManager.h"
#include "game/online/OnlineMechanics.h"
#include "game/online/ODynamicMemory.h"
#include "game/stage/ColorMapping.h"
#include "game/stage/Flag.h"
#include "game/stage/FlagFactory.h"
#include "game/stage/Palette.h"
#include "game/stage/RoundMemoryPopup.h"

#include <algorithm>
#include <set>

namespace pq
{
namespace
{
using onlinetest::OnlineMatchFixture;
using onlinetest::ScriptedMatch;

// Flags of two to four colours, so that the match's eight-button palette always has decoys.
std::vector<FLAG_TYPE> MemoryMatchFlags()
{
    // The order matters: the fixture cuts this list into rounds by index, and the first test
    // expects the flags to be played in this sequence. Italy and France therefore form round one,
    // which several tests name directly.
    return {FLAG_TYPE::Italy, FLAG_TYPE::France, FLAG_TYPE::Germany, FLAG_TYPE::Poland, FLAG_TYPE::Japan, FLAG_TYPE::Ukraine,
        FLAG_TYPE::Austria, FLAG_TYPE::Belgium, FLAG_TYPE::Ireland, FLAG_TYPE::Chad, FLAG_TYPE::Nigeria, FLAG_TYPE::Indonesia};
}

// The scripted match, also counting what the memory rounds show.
class MemoryMatch : public ScriptedMatch
{
public:
    std::string PirateFlagFrame() const override { return "OnLine/PirateFlagFrame"; }
    void CreateCountDown(float seconds) override { countDownsCreated.push_back(seconds); }
    void ShowFlagsLeftAlert(int count, bool forced) override
    {
        // Unforced alerts are dropped, so the recorded list holds one number for each forced alert
        // and can be compared exactly.
        if (forced)
        {
            forcedAlerts.push_back(count);
        }
    }
    void RemoveLife(int left) override { livesRow.push_back(left); }

    // Grows by one for each preview, so the tests also use its size to tell whether a preview has
    // opened.
    std::vector<float> countDownsCreated;
    std::vector<int> forcedAlerts;
    std::vector<int> livesRow;
};

// Keeps its own match object, which borrows the scene nodes of the base fixture's match. Tests
// adjust the memory match's stage record and then call Start.
class MemoryTest : public OnlineMatchFixture
{
protected:
    MemoryTest()
    {
        // The nodes are shared with the base fixture's match, so flags, palettes and popups appear
        // in the scene that the harness searches and touches.
        memory.flagParent = match.flagParent;
        memory.paletteParent = match.paletteParent;
        // Below the flag, as on the match screen, so that taps on its buttons reach them.
        memory.paletteParent->rect.anchoredPosition = {0, 660};
        memory.popups = match.popups;
        memory.stage = onlinetest::Record(LEVELTYPE::Memory,
            {INGAMEBOOSTERTYPE::Rocket, INGAMEBOOSTERTYPE::ColorHint, INGAMEBOOSTERTYPE::WildCard, INGAMEBOOSTERTYPE::PirateFlag});
        memory.stage.palette = PALETTE_TYPE::Palette8;
        const std::vector<FLAG_TYPE> flags = MemoryMatchFlags();
        // Cleared first because the rounds are appended below; rounds already in the record would
        // otherwise be played ahead of these.
        memory.stage.flagsRounds.clear();
        // Half-open index pairs into the twelve flags, giving rounds of 2, 2, 4 and 4. The pair
        // {4, 8}, for example, takes Japan, Ukraine, Austria and Belgium.
        for (const auto& [from, to] : {std::pair{0, 2}, {2, 4}, {4, 8}, {8, 12}})
        {
            memory.stage.flagsRounds.push_back({"Round", {flags.begin() + from, flags.begin() + to}});
        }
    }

    // Attached as the match controller does: set playing, then started on the next frame.
    ODynamicMemory& Start()
    {
        // Makes a fresh node on each call and repoints run at it. A test that starts several runs
        // calls CloseResult in between, so that two runs are not active together.
        Node* node = harness.GetDevice().CreateNode("OnLineStageManager");
        run = node->AddComponent<ODynamicMemory>();
        // The port has to be set before the state change and the first step, since the run reaches
        // the match through it.
        run->port = &memory;
        run->SetGameState(GAME_STATE::Playing);
        harness.Step();
        return *run;
    }
    // The default limit leaves room for the longest preview, four flags at two seconds each, which
    // is 8 of the 12 seconds. Tests pass a shorter limit to prove that no preview came first.
    bool WaitForFlag(double limit = 12) { return harness.RunUntil([&] { return run->FlagInPlay() != nullptr; }, limit); }
    // With same true, finds the button of that colour; with same false, the first button of a
    // different colour, which may be a decoy or another colour of the flag. Buttons without an
    // image are skipped, and null means no match or no palette.
    Node* ButtonShowing(Color color, bool same) const
    {
        Palette* palette = run->CurrentPalette();
        for (size_t i = 0; palette != nullptr && i < palette->colorButtons.size(); ++i)
        {
            if (const UiImage* image = palette->ButtonImageAt(i); image != nullptr && (image->color == color) == same)
            {
                return palette->colorButtons[i].Get();
            }
        }
        return nullptr;
    }
    // Chooses a colour on the palette and touches a region's anchor.
    void Paint(const ColorMapping& region, bool right)
    {
        Node* button = ButtonShowing(region.color, right);
        ASSERT_NE(button, nullptr);
        // For a wrong touch the colour is read from the button found, so the colour and the button
        // handed over agree, as they would in a real tap.
        run->OnClickColorButton(right ? region.color : button->GetComponent<UiImage>()->color, *button);
        harness.TouchWorld(region.target3d->WorldPosition());
    }
    // Paints every region of the flag in play right; returns its type.
    FLAG_TYPE PaintFlag()
    {
        EXPECT_TRUE(WaitForFlag());
        Flag* flag = run->FlagInPlay();
        if (flag == nullptr)
        {
            // A type outside the twelve flags, so a flag that did not come also shows up as a
            // mismatch where the returned types are compared.
            return FLAG_TYPE::Abkhazia;
        }
        const FLAG_TYPE type = flag->flagType;
        // Copied because painting the last region takes the flag out of play while the loop is
        // still running. The copy is a snapshot: its targetedColor values are those from before
        // the loop.
        const std::vector<ColorMapping> regions = flag->ColorMap();
        for (const ColorMapping& region : regions)
        {
            // Skips regions that were right on entry, such as one painted earlier by the test, and
            // stops touching once this flag has left play.
            if (run->FlagInPlay() == flag && region.targetedColor != region.color)
            {
                Paint(region, true);
            }
        }
        // Compares the pointer without reading through it, and names the flag from the saved type,
        // because the flag may be gone by now.
        EXPECT_NE(run->FlagInPlay(), flag) << EnumName(type) << " was completed";
        return type;
    }
    void WrongTouch()
    {
        ASSERT_TRUE(WaitForFlag());
        // Uses the flag's first region each time, so repeated calls hit the same region with the
        // same wrong colour as long as the palette is unchanged.
        Paint(run->FlagInPlay()->ColorMap().front(), false);
    }
    StageOnLineDataManager& Catalogue() { return *StageOnLineDataManager::Instance(); }
    void PirateOnARoundsLastFlag();
    // Clears one run away so that the next Start in the same test begins without its popup or
    // component. A missing popup is fine; the run's node is destroyed either way.
    void CloseResult()
    {
        if (Node* popup = harness.Find("CanvasPopups/OResultPopup(Clone)"))
        {
            harness.GetDevice().Destroy(popup);
        }
        harness.GetDevice().Destroy(&run->GetNode());
        harness.Step();
    }

    MemoryMatch memory;
    // Set by Start and stale after CloseResult until the next Start; the helpers above read it
    // unchecked.
    ODynamicMemory* run = nullptr;
};

TEST_F(MemoryTest, TwelveRightFlagsInFourRoundsScoreTwelveAndOpenOneResult)
{
    ODynamicMemory& mechanic = Start();
    std::vector<FLAG_TYPE> played;
    for (int i = 0; i < 12; ++i)
    {
        played.push_back(PaintFlag());
    }
    EXPECT_EQ(played, MemoryMatchFlags()) << "the rounds' flags in order";
    EXPECT_EQ(memory.published, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(memory.ownTurn, 1);
    // Flags left as each round opens: 12, then 12 - 2 = 10, 10 - 2 = 8 and 8 - 4 = 4.
    EXPECT_EQ(memory.forcedAlerts, (std::vector<int>{12, 10, 8, 4}));
    // One second less than two seconds a flag: 2 × 2 - 1 = 3 for the short rounds and 2 × 4 - 1 =
    // 7 for the long ones.
    EXPECT_EQ(memory.countDownsCreated, (std::vector<float>{3, 3, 7, 7}));
    // The expected total is counted from the flags themselves: each is created, its regions are
    // added up and it is destroyed, so the test holds no region numbers of its own.
    EXPECT_EQ(mechanic.ColorPoints(), [&] {
        int regions = 0;
        for (FLAG_TYPE type : MemoryMatchFlags())
        {
            Flag* flag = FlagFactory::Create(harness.GetDevice(), type, memory.flagParent);
            regions += static_cast<int>(flag->ColorMap().size());
            flag->DestroyFlag();
        }
        return regions;
    }()) << "a colour point a region";

    // The opponent finishes with 8 against 12, which makes this a victory. The result waits for
    // this, as the own run has already ended.
    memory.opponentScore = 8;
    memory.opponentTurn = 1;
    harness.RunFor(3);
    EXPECT_TRUE(harness.Find("CanvasPopups/OResultPopup(Clone)") != nullptr);
    EXPECT_EQ(Setting(PREFSKEYS::victoryCount), 1);
    // Three more seconds with the result open would expose a second count of the same victory.
    harness.RunFor(3);
    EXPECT_EQ(Setting(PREFSKEYS::victoryCount), 1) << "one result";
    ASSERT_EQ(mechanic.StatsAdquired().size(), 2u);
    EXPECT_EQ(mechanic.StatsAdquired()[0].Stat(), STATS::Memory);
    EXPECT_EQ(mechanic.StatsAdquired()[1].Stat(), STATS::MentalAgility);
}

TEST_F(MemoryTest, EachRoundsPreviewShowsItsFlagsForTwoSecondsAFlagInItsLayout)
{
    struct Round
    {
        size_t flags;
        float countDown;
        float scale;
        int columns;
        bool bigCard;
    };
    // One row a round. The larger rounds use a smaller scale, two columns and the bigger card, so
    // that four flags fit.
    const Round rounds[] = {{2, 3, 0.54f, 1, false}, {2, 3, 0.54f, 1, false}, {4, 7, 0.42f, 2, true}, {4, 7, 0.42f, 2, true}};
    ODynamicMemory& mechanic = Start();
    for (size_t r = 0; r < std::size(rounds); ++r)
    {
        SCOPED_TRACE("round " + std::to_string(r + 1));
        const Round& round = rounds[r];
        // Round one's preview is already open after Start. A later one opens after the hide delay,
        // which begins when the previous round's last flag is completed.
        if (r > 0)
        {
            // The previous round's last flag leaves first.
            EXPECT_EQ(mechanic.RoundMemoryPopupNode(), nullptr);
            harness.RunFor(memory.HideFlagDelay());
        }
        Node* popup = mechanic.RoundMemoryPopupNode();
        ASSERT_NE(popup, nullptr) << "the preview opens";
        EXPECT_EQ(mechanic.GameState(), GAME_STATE::WaitingForPopup);
        ASSERT_EQ(memory.countDownsCreated.size(), r + 1);
        EXPECT_EQ(memory.countDownsCreated.back(), round.countDown);
        // One frame lets the popup fill its group before the flags in it are read.
        harness.Step();
        auto* view = popup->GetComponent<RoundMemoryPopup>();
        ASSERT_NE(view, nullptr);
        std::vector<FLAG_TYPE> shown;
        for (Flag* flag : view->flagsGroup->GetComponentsInChildren<Flag>())
        {
            shown.push_back(flag->flagType);
            for (const ColorMapping& region : flag->ColorMap())
            {
                EXPECT_EQ(region.image->color, region.color) << "true colours";
            }
        }
        // During a preview FlagsLeft holds the flags of this round, in playing order, and not
        // those of the rounds to come.
        EXPECT_EQ(shown, mechanic.FlagsLeft());
        EXPECT_EQ(shown.size(), round.flags);
        EXPECT_FLOAT_EQ(view->gridGroup->GetNode().rect.localScale.x, round.scale);
        EXPECT_EQ(view->gridGroup->constraintCount, round.columns);
        if (round.bigCard)
        {
            EXPECT_EQ(view->popupBgRect->rect.sizeDelta, (Vec2{600, 450}));
        }
        const double preview = 2.0 * static_cast<double>(round.flags);
        // Stops just short of the end: 3.9 seconds for two flags and 7.9 for four. The next run of
        // 0.15 seconds plus the close delay carries it past the end.
        harness.RunFor(preview - 0.1);
        EXPECT_TRUE(popup->ActiveInHierarchy()) << "still showing";
        EXPECT_EQ(mechanic.FlagInPlay(), nullptr);
        harness.RunFor(0.15 + memory.CloseMemoryPopupDelay());
        ASSERT_NE(mechanic.FlagInPlay(), nullptr) << "the round's first flag comes, grey";
        EXPECT_EQ(mechanic.GameState(), GAME_STATE::Playing);
        for (const ColorMapping& region : mechanic.FlagInPlay()->ColorMap())
        {
            // In play the regions must not give away their colours, in contrast to the true
            // colours checked in the preview above.
            EXPECT_NE(region.image->color, region.color);
        }
        harness.RunFor(1);
        EXPECT_EQ(mechanic.RoundMemoryPopupNode(), nullptr) << "the preview is gone";
        // Finishing the round is what brings the next pass its preview.
        for (size_t f = 0; f < round.flags; ++f)
        {
            PaintFlag();
        }
    }
    EXPECT_EQ(memory.ownTurn, 1);
}

TEST_F(MemoryTest, WrongRegionsUnderErrorsSendTheLivesLeftAndTheThirdEndsTheRun)
{
    ODynamicMemory& mechanic = Start();
    // The record's rule gives three lives, so the touches leave 2, 1 and 0. Two of them are made
    // before checking that the flag is still there.
    WrongTouch();
    WrongTouch();
    EXPECT_NE(mechanic.FlagInPlay(), nullptr) << "play goes on while lives remain";
    WrongTouch();
    EXPECT_EQ(memory.sentLifes, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(memory.livesRow, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(memory.ownTurn, 1);
    EXPECT_EQ(memory.ownGreyed, 1);
    EXPECT_EQ(mechanic.FlagInPlay(), nullptr);
    EXPECT_EQ(mechanic.CurrentPalette(), nullptr);
    EXPECT_EQ(mechanic.GameState(), GAME_STATE::WaitingForPopup);
    // No flag was completed, so no score went out even though the run ended.
    EXPECT_TRUE(memory.published.empty());
}

TEST_F(MemoryTest, AWrongRegionUnderAnotherRuleOnlyShakesAndFadesBack)
{
    // Replaces the record's rule before Start, so that errors no longer take lives.
    memory.stage.loseCondition = {LOSECONDITION::None, 0};
    ODynamicMemory& mechanic = Start();
    ASSERT_TRUE(WaitForFlag());
    const ColorMapping& region = mechanic.FlagInPlay()->ColorMap().front();
    // The same lookup that WrongTouch uses, so this is the colour its touches will put on the
    // region.
    Node* wrong = ButtonShowing(region.color, false);
    const Color wrongColor = wrong->GetComponent<UiImage>()->color;
    // Four touches, one more than the three that end a run under the errors rule.
    for (int i = 0; i < 4; ++i)
    {
        WrongTouch();
    }
    EXPECT_EQ(region.image->color, wrongColor) << "the region shows the wrong colour";
    // Both checks that follow are needed: the region must lose the wrong colour and must not end
    // up showing the right one.
    harness.RunFor(1);
    EXPECT_NE(region.image->color, wrongColor) << "then fades back";
    EXPECT_NE(region.image->color, region.color);
    EXPECT_TRUE(memory.sentLifes.empty());
    EXPECT_EQ(memory.ownTurn, 0);
    PaintFlag();
    EXPECT_EQ(memory.published, (std::vector<int>{1})) << "the region still takes its right colour";
}

TEST_F(MemoryTest, APirateFlagComesOnceInItsFrameAfterTheFlagInPlayAndNeverCounts)
{
    ODynamicMemory& mechanic = Start();
    // Asked for during the preview, yet the round's first flag, Italy, is still played before the
    // pirate flag.
    mechanic.ActivatePirateFlag();
    EXPECT_EQ(PaintFlag(), FLAG_TYPE::Italy);
    ASSERT_TRUE(WaitForFlag());
    ASSERT_EQ(mechanic.PirateFlags().size(), 1u);
    EXPECT_EQ(mechanic.FlagInPlay()->flagType, mechanic.PirateFlags().front());
    EXPECT_NE(mechanic.FlagInPlay()->GetNode().Child("PirateFlagFrame(Clone)"), nullptr) << "in its frame";
    EXPECT_EQ(memory.countDownsCreated.size(), 1u) << "no preview for the pirate flag";
    PaintFlag();
    // The completed pirate flag publishes the score again without raising it, hence two entries of
    // 1.
    EXPECT_EQ(memory.published, (std::vector<int>{1, 1})) << "the pirate flag does not count";
    EXPECT_EQ(PaintFlag(), FLAG_TYPE::France) << "then the round's second flag";
    mechanic.ActivatePirateFlag();
    // Ten flags remain after Italy and France. If the second activation had added a flag, these
    // ten would not bring the score to 12.
    for (int i = 0; i < 10; ++i)
    {
        PaintFlag();
    }
    EXPECT_EQ(mechanic.PirateFlags().size(), 1u) << "one pirate flag a run";
    EXPECT_EQ(memory.published.back(), 12);
    EXPECT_EQ(memory.ownTurn, 1);
}

// A pirate flag arriving during a round's last flag is played before what comes after the round.
void MemoryTest::PirateOnARoundsLastFlag()
{
    // Round one has two flags, so after one is painted the activation falls on its last. Callers
    // may replace the rounds first, as long as the first round keeps two flags.
    ODynamicMemory& mechanic = Start();
    PaintFlag();
    mechanic.ActivatePirateFlag();
    PaintFlag();
    // Two seconds is shorter than the four-second preview of a two-flag round, so a flag in that
    // time cannot have come after a preview.
    ASSERT_TRUE(WaitForFlag(2)) << "the pirate flag comes at once";
    // Completing the round's last flag has not ended the round while the pirate flag is pending,
    // nor has it ended the run or opened a preview.
    EXPECT_EQ(mechanic.CurrentRound(), 1);
    EXPECT_EQ(memory.ownTurn, 0);
    EXPECT_EQ(memory.countDownsCreated.size(), 1u);
    PaintFlag();
    EXPECT_EQ(memory.published.back(), 2);
}

TEST_F(MemoryTest, APirateFlagOnARoundsLastFlagIsPlayedBeforeTheNextPreview)
{
    PirateOnARoundsLastFlag();
    EXPECT_EQ(run->CurrentRound(), 2);
    // The small margin carries the clock past the hide delay, after which the preview is due.
    harness.RunFor(memory.HideFlagDelay() + 0.05);
    EXPECT_NE(run->RoundMemoryPopupNode(), nullptr);
}

TEST_F(MemoryTest, APirateFlagOnTheLastRoundsLastFlagIsPlayedBeforeTheRunCompletes)
{
    // With a single round of two flags, the shared steps end at the completion of the run instead
    // of at a next round.
    memory.stage.flagsRounds = {{"Round", {FLAG_TYPE::Italy, FLAG_TYPE::France}}};
    PirateOnARoundsLastFlag();
    EXPECT_EQ(memory.ownTurn, 1);
}

TEST_F(MemoryTest, OnceTheOpponentIsDoneIdlePlayStartsATwentySecondCountDown)
{
    ODynamicMemory& mechanic = Start();
    // Twelve is the full score, so the opponent counts as done from the start and the idle rule
    // applies.
    memory.opponentScore = 12;
    ASSERT_TRUE(WaitForFlag());
    // The round's idle time starts at minus its preview's four seconds.
    harness.RunFor(3.2);
    EXPECT_EQ(memory.countDowns, 0) << "the preview's time does not count";
    // Counted from the flag's arrival, the idle time was about -4 + 3.2 = -0.8 seconds before this
    // and reaches about 3.2 after it, enough to start the count-down.
    harness.RunFor(4);
    EXPECT_TRUE(mechanic.InactiveRoutineLaunched());
    EXPECT_EQ(memory.countDowns, 1);
    PaintFlag();
    EXPECT_FALSE(mechanic.InactiveRoutineLaunched()) << "a completed flag hides it";
    EXPECT_GE(memory.countDownStops, 1);
    // After a completed flag the idle time restarts without the preview's offset, so 3.2 seconds
    // suffice here.
    harness.RunFor(3.2);
    EXPECT_EQ(memory.countDowns, 2) << "and the rule starts again";
    // Paused, the rule keeps counting: a pause cannot hold the opponent's wait.
    mechanic.Pause();
    // The second count-down started within the 3.2 seconds above, so twenty more seconds run it
    // out although the game is paused.
    harness.RunFor(20);
    // Running out sends zero lives at once, not one life at a time, and the score of the completed
    // flag stands.
    EXPECT_EQ(memory.sentLifes, (std::vector<int>{0}));
    EXPECT_EQ(memory.ownTurn, 1);
    EXPECT_EQ(memory.ownGreyed, 1);
    EXPECT_EQ(memory.published, (std::vector<int>{1}));
    mechanic.Resume();
    EXPECT_EQ(mechanic.FlagInPlay(), nullptr);
}

TEST_F(MemoryTest, NoCountDownWhileTheOpponentStillPlaysWithLivesLeft)
{
    ODynamicMemory& mechanic = Start();
    // Seven is below the full score and the opponent has lives, so even thirty idle seconds must
    // not start the count-down.
    memory.opponentScore = 7;
    ASSERT_TRUE(WaitForFlag());
    harness.RunFor(30);
    EXPECT_FALSE(mechanic.InactiveRoutineLaunched());
    EXPECT_EQ(memory.countDowns, 0);
    EXPECT_EQ(memory.ownTurn, 0);
    // The opponent loses its last life: the rule applies from then on.
    mechanic.SetOponentLifes(0);
    // A single frame is enough after the long idle stretch; no fresh wait is needed once the
    // opponent is out.
    harness.Step();
    EXPECT_TRUE(mechanic.InactiveRoutineLaunched());
}

TEST_F(MemoryTest, BoostersActThroughTheirOneSecondGatesAndSpendOnlyWhenTheyAct)
{
    ODynamicMemory& mechanic = Start();
    mechanic.HintBooster();
    EXPECT_EQ(mechanic.BoosterAmount(INGAMEBOOSTERTYPE::ColorHint), 2) << "nothing to hint during the preview";
    ASSERT_TRUE(WaitForFlag());

    Flag* flag = mechanic.FlagInPlay();
    // Two presses in the same frame: the first lowers the amount from 2 to 1 and the second falls
    // within the gate.
    mechanic.HintBooster();
    mechanic.HintBooster();
    EXPECT_EQ(mechanic.BoosterAmount(INGAMEBOOSTERTYPE::ColorHint), 1) << "the second press within 1 s does nothing";
    EXPECT_EQ(mechanic.ColorPoints(), 1) << "a hinted region counts as a right touch";
    EXPECT_EQ(std::count_if(flag->ColorMap().begin(), flag->ColorMap().end(),
                  [](const ColorMapping& region) { return region.targetedColor == region.color; }),
        1);

    const size_t buttons = mechanic.CurrentPalette()->colorButtons.size();
    EXPECT_EQ(buttons, 8u);
    mechanic.RocketBooster();
    mechanic.RocketBooster();
    EXPECT_EQ(mechanic.BoosterAmount(INGAMEBOOSTERTYPE::Rocket), 0);
    // Gives the button time to leave the palette before the 8 - 1 = 7 buttons are counted.
    harness.RunFor(0.3);
    EXPECT_EQ(mechanic.CurrentPalette()->colorButtons.size(), buttons - 1);
    // Asks for a button of each colour of the flag; a missing one would leave the flag impossible
    // to finish.
    for (const Color colour : flag->GetFlagColors())
    {
        EXPECT_NE(ButtonShowing(colour, true), nullptr) << "the rocket takes decoys only";
    }

    mechanic.WildCardBooster();
    mechanic.WildCardBooster();
    EXPECT_EQ(mechanic.BoosterAmount(INGAMEBOOSTERTYPE::WildCard), 0);
    ASSERT_EQ(mechanic.WildFlags().size(), 1u);
    EXPECT_EQ(mechanic.FlagInPlay(), nullptr) << "the replaced flag leaves at once";
    ASSERT_TRUE(WaitForFlag(2));
    Flag* wild = mechanic.FlagInPlay();
    EXPECT_EQ(wild->flagType, mechanic.WildFlags().front());
    const std::vector<FLAG_TYPE> twelve = MemoryMatchFlags();
    EXPECT_EQ(std::find(twelve.begin(), twelve.end(), wild->flagType), twelve.end()) << "never previewed";
    const int colours = static_cast<int>(wild->GetFlagColors().size());
    // A flag of three colours takes three buttons; the clamp keeps the count between the smallest
    // and largest palettes, so a one-colour flag would take two.
    EXPECT_EQ(static_cast<int>(mechanic.CurrentPalette()->colorButtons.size()), std::clamp(colours, 2, 10)) << "a palette of its colours";

    // Lets the one-second gates run out, so that the hint refused at the end is refused for want
    // of a flag and not because of its gate.
    harness.RunFor(1.1);
    PaintFlag();
    EXPECT_EQ(memory.published, (std::vector<int>{1})) << "the wild flag counts in the replaced one's place";
    const int hints = mechanic.BoosterAmount(INGAMEBOOSTERTYPE::ColorHint);
    mechanic.HintBooster();
    EXPECT_EQ(mechanic.BoosterAmount(INGAMEBOOSTERTYPE::ColorHint), hints) << "nothing to hint between flags";
}

TEST_F(MemoryTest, AResumeRestoresWhatThePauseHidAndAPreviewStaysAPreview)
{
    ODynamicMemory& mechanic = Start();
    harness.RunFor(1);
    mechanic.Pause();
    // One second before the pause and six within it exceed the four-second preview, so the flag
    // would have come by now without the pause.
    harness.RunFor(6);
    EXPECT_EQ(mechanic.FlagInPlay(), nullptr) << "the round waits for the pause";
    mechanic.Resume();
    EXPECT_EQ(mechanic.GameState(), GAME_STATE::WaitingForPopup) << "still the preview";
    // The limit of one second shows that the preview's time ran on during the pause: had it
    // stopped, about three more seconds would be needed.
    ASSERT_TRUE(WaitForFlag(1));
    EXPECT_EQ(mechanic.GameState(), GAME_STATE::Playing);

    Flag* flag = mechanic.FlagInPlay();
    Paint(flag->ColorMap().front(), true);
    mechanic.Pause();
    harness.RunFor(1.5);
    EXPECT_FALSE(flag->GetNode().ActiveInHierarchy()) << "the pause hides the flag";
    const int points = mechanic.ColorPoints();
    harness.TouchWorld(flag->ColorMap().back().target3d->WorldPosition());
    EXPECT_EQ(mechanic.ColorPoints(), points) << "no touch while paused";
    mechanic.Resume();
    harness.RunFor(1.5);
    EXPECT_TRUE(flag->GetNode().ActiveInHierarchy());
    EXPECT_EQ(mechanic.GameState(), GAME_STATE::Playing);
    const ColorMapping& painted = flag->ColorMap().front();
    EXPECT_EQ(painted.image->color, painted.color) << "a painted region shows its colour";
    // Passes over the region painted before the pause and finishes the rest, so the progress on
    // the flag survived.
    EXPECT_EQ(PaintFlag(), FLAG_TYPE::Italy);
}

TEST_F(MemoryTest, TheBotsMovesAreTapsOnAColourThenOnARegion)
{
    ODynamicMemory& mechanic = Start();
    EXPECT_TRUE(mechanic.AutoPlayMoves().empty()) << "nothing to play in a preview";
    ASSERT_TRUE(WaitForFlag());
    const std::vector<AutoPlayMove> moves = mechanic.AutoPlayMoves();
    const size_t regions = mechanic.FlagInPlay()->ColorMap().size();
    // One right move for each region still to paint; the rest of the list are wrong moves.
    EXPECT_EQ(std::count_if(moves.begin(), moves.end(), [](const AutoPlayMove& m) { return m.right; }), static_cast<long>(regions));
    const auto wrong = std::find_if(moves.begin(), moves.end(), [](const AutoPlayMove& m) { return !m.right; });
    ASSERT_NE(wrong, moves.end());
    // The taps are made in their order, since the region takes the colour chosen by the tap before
    // it.
    for (const Vec2 tap : wrong->taps)
    {
        harness.TouchWorld(tap);
    }
    EXPECT_EQ(memory.sentLifes, (std::vector<int>{2})) << "a wrong move costs a life";
    for (size_t i = 0; i < regions; ++i)
    {
        // Fetched again on each pass because painting a region changes which moves remain.
        const std::vector<AutoPlayMove> now = mechanic.AutoPlayMoves();
        const auto right = std::find_if(now.begin(), now.end(), [](const AutoPlayMove& m) { return m.right; });
        ASSERT_NE(right, now.end()) << "move " << i;
        ASSERT_EQ(right->taps.size(), 2u);
        for (const Vec2 tap : right->taps)
        {
            harness.TouchWorld(tap);
        }
    }
    EXPECT_EQ(memory.published, (std::vector<int>{1})) << "the right moves paint the flag";
    EXPECT_TRUE(mechanic.AutoPlayMoves().empty()) << "nothing between flags";
}

TEST_F(MemoryTest, AStepPendingAtTheEndOfTheRunCreatesNothing)
{
    struct Case
    {
        const char* what;
        int flagsPainted;
    };
    // Round one has two flags: after one the second flag is still to come, and after two the
    // preview of round two.
    for (const Case c : {Case{"next flag pending", 1}, Case{"next round's preview pending", 2}})
    {
        SCOPED_TRACE(c.what);
        // Restored on each pass, because the previous case ended with the opponent gone.
        memory.opponentInRoom = true;
        ODynamicMemory& mechanic = Start();
        for (int i = 0; i < c.flagsPainted; ++i)
        {
            PaintFlag();
        }
        memory.opponentInRoom = false;
        // The recorded count-downs add up over both cases, so the check compares with the number
        // at this moment and not with a fixed one.
        const size_t previews = memory.countDownsCreated.size();
        harness.RunFor(3);
        EXPECT_TRUE(mechanic.ResultShownOnce());
        EXPECT_EQ(mechanic.FlagInPlay(), nullptr);
        EXPECT_EQ(mechanic.CurrentPalette(), nullptr);
        EXPECT_EQ(mechanic.RoundMemoryPopupNode(), nullptr);
        EXPECT_EQ(memory.countDownsCreated.size(), previews);
        EXPECT_NE(mechanic.GameState(), GAME_STATE::Playing);
        EXPECT_EQ(memory.paletteParent->ChildCount(), 0u);
        CloseResult();
    }
}

TEST_F(MemoryTest, TheOpponentLeavingMidFlagEndsTheMatchWithTheResult)
{
    ODynamicMemory& mechanic = Start();
    PaintFlag();
    ASSERT_TRUE(WaitForFlag());
    Flag* flag = mechanic.FlagInPlay();
    // A copy, so that its colour and target can still be used after the match has ended.
    const ColorMapping region = flag->ColorMap().front();
    memory.opponentInRoom = false;
    harness.Step();
    EXPECT_TRUE(mechanic.ResultShownOnce());
    EXPECT_TRUE(harness.Find("CanvasPopups/OResultPopup(Clone)") != nullptr);
    EXPECT_EQ(mechanic.CurrentPalette(), nullptr);
    const int points = mechanic.ColorPoints();
    // With the palette gone there is no button to hand over, so its parent node is passed to make
    // the call. Neither the colour nor the touch after it may earn a point.
    mechanic.OnClickColorButton(region.color, *memory.paletteParent);
    harness.TouchWorld(region.target3d->WorldPosition());
    harness.RunFor(2);
    EXPECT_EQ(mechanic.ColorPoints(), points) << "nothing plays on";
    EXPECT_EQ(memory.published, (std::vector<int>{1}));
    EXPECT_EQ(memory.ownTurn, 0) << "the run did not end by itself";
}

TEST_F(MemoryTest, TheStatisticsOfTheRunFollowHowItEnded)
{
    struct Case
    {
        const char* what;
        bool markForLose;
        bool opponentLeaves;
        int memoryDelta;
        int agilityDelta;
    };
    const Case cases[] = {
        {"equal scores", false, false, 20, 20},
        {"opponent gone: stronger memory, equal agility", false, true, 40, 50},
        {"marked for loss", true, true, -60, -60},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starts each case from the same statistics; otherwise one case's changes would alter the
        // next one's starting values.
        StorageManager::Instance()->userStats = Stats{};
        for (StatDO& entry : StorageManager::Instance()->userStats.StatsData())
        {
            if (entry.Stat() == STATS::Memory)
            {
                // Raises memory alone and leaves mental agility at its starting value, which is
                // why the opponent's leaving yields 40 for the one and 50 for the other.
                entry.SetCount(3000);
            }
        }
        memory.opponentInRoom = true;
        memory.markForLose = c.markForLose;
        memory.ownTurn = 0;
        ODynamicMemory& mechanic = Start();
        if (c.opponentLeaves)
        {
            // In the marked case the opponent leaves as well, so its -60 shows that the mark
            // outweighs the gain from an opponent who has gone.
            memory.opponentInRoom = false;
        }
        else
        {
            // Both runs end on lives with no flag completed.
            memory.opponentTurn = 1;
            for (int i = 0; i < 3; ++i)
            {
                WrongTouch();
            }
        }
        ASSERT_TRUE(harness.RunUntil([&] { return mechanic.ResultShownOnce(); }, 5));
        const std::vector<StatDO>& stats = mechanic.StatsAdquired();
        ASSERT_EQ(stats.size(), 2u);
        EXPECT_EQ(stats[0].Stat(), STATS::Memory);
        EXPECT_EQ(stats[0].Count(), c.memoryDelta);
        EXPECT_EQ(stats[1].Stat(), STATS::MentalAgility);
        EXPECT_EQ(stats[1].Count(), c.agilityDelta);
        CloseResult();
    }
}

TEST(MemoryPalettes, TheButtonCountOfAPaletteTemplate)
{
    EXPECT_EQ(ODynamicMemory::ButtonsOf(PALETTE_TYPE::Palette2), 2);
    EXPECT_EQ(ODynamicMemory::ButtonsOf(PALETTE_TYPE::Palette8), 8);
    EXPECT_EQ(ODynamicMemory::ButtonsOf(PALETTE_TYPE::Palette10), 10);
    EXPECT_EQ(ODynamicMemory::ButtonsOf(PALETTE_TYPE::PaletteWC4), 0) << "an answer palette offers no colours";
}

TEST_F(MemoryTest, AFlagWithMoreColoursThanTheRecordsPaletteTakesAPaletteOfItsColourCount)
{
    // Italy has three colours, one more than this palette's two buttons.
    memory.stage.palette = PALETTE_TYPE::Palette2;
    // Created before Start so that it is listening when the palette is chosen.
    LogCapture log;
    ODynamicMemory& mechanic = Start();
    ASSERT_TRUE(WaitForFlag());
    ASSERT_EQ(mechanic.FlagInPlay()->flagType, FLAG_TYPE::Italy);
    ASSERT_EQ(mechanic.CurrentPalette()->colorButtons.size(), 3u);
    for (const Color colour : mechanic.FlagInPlay()->GetFlagColors())
    {
        EXPECT_NE(ButtonShowing(colour, true), nullptr);
    }
    EXPECT_TRUE(log.Contains("more than")) << "the content gap is logged";
    PaintFlag();
    EXPECT_EQ(memory.published, (std::vector<int>{1}));
}

// The flags the online memory match can deal, from the shipped buckets of its bands: each has a
// palette with a button for every colour, the record's or one of its colour count.
TEST_F(MemoryTest, EveryFlagOfTheMemoryBucketsFitsAPalette)
{
    const auto& records = Catalogue().StagesData();
    const auto record = records.find("Memory");
    ASSERT_NE(record, records.end());
    EXPECT_GE(ODynamicMemory::ButtonsOf(record->second.palette), 2);
    std::set<FLAG_DIFICULTY> bands;
    // Looks up the band of each of the match's twelve positions; the set keeps a band shared by
    // several positions once.
    for (int position = 0; position < 12; ++position)
    {
        bands.insert(OnlineMechanics::PositionDificulty(LEVELTYPE::Memory, position));
    }
    int checked = 0;
    for (const DificultMapData& bucket : Catalogue().dificultMap())
    {
        if (!bands.contains(bucket.FlagDificulty()))
        {
            continue;
        }
        for (FLAG_TYPE type : bucket.Flags())
        {
            Flag* flag = FlagFactory::Create(harness.GetDevice(), type, memory.flagParent);
            ASSERT_NE(flag, nullptr) << EnumName(type);
            EXPECT_LE(static_cast<int>(flag->GetFlagColors().size()), ODynamicMemory::largestPalette) << EnumName(type);
            flag->DestroyFlag();
            ++checked;
        }
        // A frame between buckets lets the destroyed flags go before more are created.
        harness.Step();
    }
    // Guards against an empty pass: if no bucket matched the bands, the checks above would not run
    // and the test would still succeed.
    EXPECT_GT(checked, 50);
}
}
}
