/*
 * Plays local matches for one or two players and checks the draw of flags, the turns, results,
 * popups and ranking. A match driver starts the match and waits for popups, a stage driver paints
 * flags in the turn in play, and both work on the same harness, whose fixed seed keeps runs
 * repeatable. Control goes from turn popup to turn to round result, then to the next challenge or
 * the final result. A turn is over once the manager no longer holds a mechanic, and the turn loops
 * wait for just that.
 */
#include "game/data/StageMultiLocalDataManager.h"
#include "game/data/StorageManager.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/LifesUIController.h"
#include "game/stage/MultiLocalText.h"
#include "tests/game/stage/MultiLocalTestKit.h"
#include "tests/game/stage/StageTestKit.h"

#include <set>

namespace pq
{
using localtest::finalPopup;
using localtest::MatchDriver;
using localtest::roundPopup;
using localtest::turnPopup;

namespace
{
std::vector<int> Ids(const std::vector<LocalMultiPlayerResult>& results)
{
    std::vector<int> ids;
    for (const LocalMultiPlayerResult& r : results)
    {
        ids.push_back(r.playerId);
    }
    return ids;
}

int LitIcons(const LifesUIController& row)
{
    int lit = 0;
    for (size_t i = 0; i < row.IconCount(); ++i)
    {
        // A heart is lit while its icon's first child is active; the icon itself stays when a life
        // goes.
        lit += row.IconAt(i)->FirstChild()->ActiveSelf() ? 1 : 0;
    }
    return lit;
}

class MultiLocalMatch : public ::testing::Test
{
protected:
    // Plays the turn in play to its end: each flag painted right, except the first `wrong`
    // touches, which miss.
    // `livesLeft` is what the mechanic held at the end of the turn.
    void PlayTurn(int wrong, int* livesLeft = nullptr)
    {
        // A fatal check returns from this helper only, and works only in a function returning
        // void, so the lives are handed back through a pointer.
        ASSERT_TRUE(match.BeginTurn());
        // Time moves in ticks of 0.1 s up to a limit of 60 s, so a turn that never ends fails the
        // check below instead of hanging.
        for (double t = 0; t < 60 && match.Manager().StageDynamic() != nullptr; t += 0.1)
        {
            const Dynamic* dynamic = match.Mechanic();
            // Read on each tick before the touch, because the mechanic is gone once the turn ends;
            // the value left is from the last tick that still had it.
            if (livesLeft != nullptr)
            {
                *livesLeft = dynamic->Lifes();
            }
            // A touch is made only while playing, with a flag and a palette present; at other
            // moments the loop just lets time pass.
            if (dynamic->GameState() == GAME_STATE::Playing && dynamic->FlagInPlay() != nullptr && stage.CurrentPalette() != nullptr)
            {
                if (wrong > 0)
                {
                    --wrong;
                    stage.PaintWrong();
                }
                else
                {
                    stage.PaintRight();
                }
            }
            harness.RunFor(0.1);
        }
        ASSERT_EQ(match.Manager().StageDynamic(), nullptr) << "the turn reports";
    }

    void TapPopup(const char* popup, const char* button)
    {
        ASSERT_TRUE(match.WaitFor(popup)) << popup;
        ASSERT_TRUE(harness.Tap(std::string(popup) + "/ButtonsGroup/" + button));
    }

    // The harness is built first and destroyed last, since both drivers are made from it.
    GameHarness harness{HarnessOptions{.seed = 5}};
    MatchDriver match{harness};
    stagetest::StageDriver stage{harness};
};
}

TEST(MultiLocalRanking, MostFlagsFirstErrorsNeverRankAndTiesPutTheLaterEntryFirst)
{
    struct Case
    {
        std::vector<LocalMultiPlayerResult> results;
        std::vector<int> ranked;
    };
    // Entries are player, flags, errors. In the first case 5, 3 and 1 flags rank the players 2, 1,
    // 3. In the third, players 1 and 2 tie at 4 flags and 2 leads as the later entry, although it
    // has 3 errors.
    const Case cases[] = {
        {{{1, 3, 0}, {2, 5, 4}, {3, 1, 0}}, {2, 1, 3}},
        // More flags and more errors stand above fewer of both.
        {{{1, 2, 0}, {2, 4, 5}}, {2, 1}},
        {{{1, 4, 0}, {2, 4, 3}, {3, 2, 0}}, {2, 1, 3}},
        {{{1, 0, 5}, {2, 0, 5}, {3, 0, 1}, {4, 0, 0}}, {4, 3, 2, 1}},
        {{{2, 7, 1}}, {2}},
    };
    for (const Case& c : cases)
    {
        // Ranking reorders the vector in place, so it works on a copy of the constant case.
        std::vector<LocalMultiPlayerResult> results = c.results;
        MultiLocalManager::RankResults(results);
        EXPECT_EQ(Ids(results), c.ranked);
    }
}

TEST_F(MultiLocalMatch, AChallengeDrawsDistinctFlagsFromTheBucketsOfItsPositions)
{
    struct Case
    {
        int flags;
        std::vector<FLAG_DIFICULTY> dificulties;
    };
    using D = FLAG_DIFICULTY;
    // Positions 0-1 draw from Easy, 2-4 from Normal, 5-7 from Hard and 8-9 from VeryHard. That
    // makes ten positions, so asking for 12 flags gives the same spread as asking for 10.
    const Case cases[] = {
        {12, {D::Easy, D::Easy, D::Normal, D::Normal, D::Normal, D::Hard, D::Hard, D::Hard, D::VeryHard, D::VeryHard}},
        {10, {D::Easy, D::Easy, D::Normal, D::Normal, D::Normal, D::Hard, D::Hard, D::Hard, D::VeryHard, D::VeryHard}},
        {5, {D::Easy, D::Easy, D::Normal, D::Normal, D::Normal}},
        {1, {D::Easy}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        match.Settings().numberOfFlags = c.flags;
        match.Start(1, {LEVELTYPE::LostColor});
        const std::vector<FLAG_TYPE>& drawn = match.Manager().StageData()->FlagsRounds().front().Flags();
        ASSERT_EQ(drawn.size(), c.dificulties.size());
        EXPECT_EQ(std::set<FLAG_TYPE>(drawn.begin(), drawn.end()).size(), drawn.size()) << "no flag twice";
        const auto& buckets = StageMultiLocalDataManager::Instance()->dificultMap();
        for (size_t i = 0; i < drawn.size(); ++i)
        {
            // The difficulty's enum value serves as the bucket's index.
            const std::vector<FLAG_TYPE>& bucket = buckets[static_cast<size_t>(c.dificulties[i])].Flags();
            EXPECT_NE(std::find(bucket.begin(), bucket.end(), drawn[i]), bucket.end()) << "position " << i;
        }
        // The draw must fill the match's own copy: flags written into the catalogue would still be
        // there at the next draw.
        EXPECT_TRUE(StageMultiLocalDataManager::Instance()->StagesData().at("LostColor").FlagsRounds().front().Flags().empty())
            << "the catalogue record keeps its own round";
    }
}

TEST_F(MultiLocalMatch, AShortBucketYieldsFewerFlagsAndNeverARepeat)
{
    match.Start(1, {LEVELTYPE::LostColor});
    auto* catalogue = StageMultiLocalDataManager::Instance();
    // The catalogue is replaced under a running match, and the scene is then loaded again to draw
    // from it. Ten positions meet 1 easy, 2 normal, 0 hard and, with 70 listed three times, 1
    // distinct very hard flag: 1 + 2 + 0 + 1 = 4.
    catalogue->LoadData(R"([{"flagDificulty":0,"flags":[55]},{"flagDificulty":1,"flags":[60,61]},{"flagDificulty":2,"flags":[]},{"flagDificulty":3,"flags":[70,70,70]}])");
    harness.LoadScene("MultiLocalGamePlayScene");
    harness.Step(2);
    const std::vector<FLAG_TYPE> drawn = match.Manager().StageData()->FlagsRounds().front().Flags();
    EXPECT_EQ(drawn.size(), 4u);
    EXPECT_EQ(std::set<FLAG_TYPE>(drawn.begin(), drawn.end()).size(), drawn.size());
}

TEST_F(MultiLocalMatch, TheWildCardNeedsMoreThanFourOwnedFlagsAndTheCatalogueKeepsIt)
{
    for (const auto& [owned, kept] : {std::pair{0, false}, std::pair{4, false}, std::pair{5, true}})
    {
        SCOPED_TRACE(owned);
        harness.LoadScene("MultiLocalMenuScene");
        harness.Step();
        StorageManager& store = *StorageManager::Instance();
        // The store keeps its flags from case to case, so just the missing ones are added: none
        // for 0, types 0 to 3 for 4, then type 4 for 5.
        for (int i = static_cast<int>(store.FlagsStorage().Size()); i < owned; ++i)
        {
            store.AddFlagAndSave(static_cast<FLAG_TYPE>(i));
        }
        match.Start(1, {LEVELTYPE::LostColor});
        const auto& boosters = match.Manager().StageData()->InGameBoosters();
        EXPECT_EQ(std::find(boosters.begin(), boosters.end(), INGAMEBOOSTERTYPE::WildCard) != boosters.end(), kept);
        // The card is dropped from the match's copy only. Were it taken out of the shared record,
        // the case with 5 flags, which runs last, could no longer find it.
        const auto& shipped = StageMultiLocalDataManager::Instance()->StagesData().at("LostColor").InGameBoosters();
        EXPECT_NE(std::find(shipped.begin(), shipped.end(), INGAMEBOOSTERTYPE::WildCard), shipped.end());
    }
}

TEST_F(MultiLocalMatch, AChallengeThatCannotBeSetUpIsSkippedAndNothingToPlayLeadsBackToTheMenu)
{
    // Question has no local record; Memory's mechanic never ends a local turn and has none either.
    struct Case
    {
        std::vector<LEVELTYPE> levelTypes;
        bool plays;
    };
    const Case cases[] = {
        {{}, false},
        {{LEVELTYPE::Question}, false},
        {{LEVELTYPE::Memory, LEVELTYPE::Question}, false},
        {{LEVELTYPE::Question, LEVELTYPE::LostColor}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.levelTypes.size());
        match.Start(1, c.levelTypes);
        if (c.plays)
        {
            // The unplayable Question is passed over without being counted, so LostColor is
            // challenge 1, not 2.
            EXPECT_TRUE(match.WaitFor(turnPopup, 1));
            EXPECT_EQ(match.Manager().ChallengeCount(), 1);
            EXPECT_EQ(match.Manager().StageData()->LevelType(), LEVELTYPE::LostColor);
        }
        else
        {
            EXPECT_EQ(harness.Find(turnPopup), nullptr);
            EXPECT_TRUE(harness.RunUntil([&] { return harness.GetDevice().ActiveSceneName() == "MultiLocalMenuScene"; }, 10));
        }
    }
}

TEST_F(MultiLocalMatch, OnePlayerPlaysEveryChallengeAloneAndWinsTheMatch)
{
    match.Start(1, {LEVELTYPE::LostColor, LEVELTYPE::LostColor});
    EXPECT_EQ(match.Text(std::string(turnPopup) + "/PopupBg/PlayerNameText"), MultiLocalText::PlayerName(1));
    EXPECT_EQ(match.Text(std::string(turnPopup) + "/PopupBg/ChallengeNameText"),
        MultiLocalText::ChallengeTitle(1, MultiLocalText::DynamicName(LEVELTYPE::LostColor)));
    // Copied, because the next challenge brings new stage data and this list is compared with it.
    const std::vector<FLAG_TYPE> firstFlags = match.Manager().StageData()->FlagsRounds().front().Flags();
    PlayTurn(0);
    EXPECT_EQ(harness.Find(roundPopup), nullptr) << "the round result waits a moment";
    ASSERT_TRUE(match.WaitFor(roundPopup, MultiLocalManager::nextActionDelay)) << "the round result follows the one turn";
    harness.Step();
    const Node* rows = harness.Find(std::string(roundPopup) + "/PopupBg/PlayerResultParent");
    ASSERT_EQ(rows->ChildCount(), 1u);
    EXPECT_EQ(match.Text(std::string(roundPopup) + "/PopupBg/PlayerResultParent/PlayerResultUI(Clone)/FlagsSuccededText"), "10");
    EXPECT_EQ(match.Text(std::string(roundPopup) + "/PopupBg/ChallengeNameText"),
        MultiLocalText::ChallengeTitle(1, MultiLocalText::Localized(LOCALIZED_TEXT::result)));

    TapPopup(roundPopup, "PlayButton");
    ASSERT_TRUE(match.WaitFor(turnPopup));
    EXPECT_EQ(match.Manager().ChallengeCount(), 2);
    EXPECT_NE(match.Manager().StageData()->FlagsRounds().front().Flags(), firstFlags) << "the second challenge draws anew";
    int livesLeft = 0;
    PlayTurn(2, &livesLeft);
    // At least one life must have gone, or the error count checked next would be 0 and prove
    // little.
    ASSERT_LT(livesLeft, 5);
    ASSERT_TRUE(match.WaitFor(roundPopup));
    harness.Step();
    EXPECT_EQ(match.Text(std::string(roundPopup) + "/PopupBg/PlayerResultParent/PlayerResultUI(Clone)/ErrorsText"),
        std::to_string(5 - livesLeft));
    TapPopup(roundPopup, "PlayButton");
    ASSERT_TRUE(match.WaitFor(finalPopup));
    harness.Step();
    EXPECT_EQ(match.Text(std::string(finalPopup) + "/PopupBg/WinnerPlayerText"), MultiLocalText::PlayerName(1));
    const std::vector<LocalMultiPlayerResult>& totals = match.Manager().FinalResult();
    ASSERT_EQ(totals.size(), 1u);
    const auto& turns = match.Manager().ChallengesResults();
    EXPECT_EQ(totals[0].succededFlags, turns[0].playersResults[0].succededFlags + turns[1].playersResults[0].succededFlags);
    // The first turn was played without a wrong touch, so the match total equals the errors of the
    // second.
    EXPECT_EQ(totals[0].errorsCount, 5 - livesLeft);
    EXPECT_TRUE(match.Manager().fireworks0->ActiveSelf());
}

TEST_F(MultiLocalMatch, EveryTurnStartsWithFullLivesAndTheFullStartPack)
{
    match.Start(2, {LEVELTYPE::LostColor}, 3);
    ASSERT_TRUE(match.BeginTurn());
    BoosterButtonUI& hint = *match.Manager().hintBooster;
    const std::string startPack = std::to_string(match.Manager().StageData()->HintBoosterStartPack());
    EXPECT_EQ(hint.boosterCountText->text, startPack);
    harness.RunFor(1.5);
    ASSERT_TRUE(harness.Tap(&hint.boosterButton->GetNode()));
    harness.RunFor(0.5);
    EXPECT_NE(hint.boosterCountText->text, startPack) << "the first player spends the hint";
    // Wrong touches only: the turn ends by running out of its 3 lives, so exactly 3 errors are
    // expected.
    for (double t = 0; t < 30 && match.Mechanic() != nullptr; t += 0.1)
    {
        if (match.Mechanic()->GameState() == GAME_STATE::Playing && match.Mechanic()->FlagInPlay() != nullptr &&
            stage.CurrentPalette() != nullptr)
        {
            stage.PaintWrong();
        }
        harness.RunFor(0.1);
    }
    ASSERT_EQ(match.Mechanic(), nullptr) << "the turn reports";
    const LocalMultiPlayerResult first = match.Manager().ChallengesResults()[0].playersResults[0];
    EXPECT_EQ(first.errorsCount, 3) << "errors are the lives lost";
    EXPECT_EQ(first.playerId, match.Manager().FirstPlayer());

    ASSERT_TRUE(match.BeginTurn());
    // The players are 1 and 2, so 3 minus one id gives the other: 3 - 1 = 2 and 3 - 2 = 1. The
    // test does not assume who begins.
    EXPECT_EQ(match.Manager().CurrentPlayer(), 3 - first.playerId);
    EXPECT_EQ(match.Mechanic()->Lifes(), 3);
    EXPECT_EQ(LitIcons(*match.Manager().lifesUIController), 3);
    EXPECT_EQ(hint.boosterCountText->text, startPack);
    EXPECT_EQ(match.Manager().stageNameText->text, MultiLocalText::PlayerName(3 - first.playerId));
}

TEST_F(MultiLocalMatch, ATieNamesTheHigherPlayerAndRetryStartsANewMatchOnce)
{
    match.Start(2, {LEVELTYPE::LostColor}, 1);
    for (int turn = 0; turn < 2; ++turn)
    {
        // With one life, a single wrong touch ends the turn before a flag is painted. Both players
        // tie at 0 flags, and the ranking's rule for ties puts player 2 on top.
        PlayTurn(1);
    }
    EXPECT_EQ(match.Manager().ChallengesResults()[0].playersResults.size(), 2u);
    TapPopup(roundPopup, "PlayButton");
    ASSERT_TRUE(match.WaitFor(finalPopup));
    harness.Step();
    const auto& totals = match.Manager().FinalResult();
    ASSERT_EQ(totals.size(), 2u);
    EXPECT_EQ(Ids(totals), (std::vector<int>{2, 1}));
    EXPECT_EQ(match.Text(std::string(finalPopup) + "/PopupBg/WinnerPlayerText"), MultiLocalText::PlayerName(2));
    EXPECT_EQ(harness.Find(std::string(finalPopup) + "/PopupBg/PlayerResultParent")->ChildCount(), 2u);

    // A copy taken before Retry, so the settings of the new match can be compared with the old
    // ones.
    const MultiLocalSettings before = match.Settings();
    ASSERT_TRUE(harness.Tap(std::string(finalPopup) + "/ButtonsGroup/RetryButton"));
    // The result of this tap is ignored: whether or not the button still takes it, the scene must
    // stay the same.
    harness.Tap(std::string(finalPopup) + "/ButtonsGroup/MenuButton");
    harness.RunFor(1);
    EXPECT_EQ(harness.GetDevice().ActiveSceneName(), "MultiLocalGamePlayScene") << "Menu after Retry does nothing";
    EXPECT_EQ(match.Manager().ChallengeCount(), 1);
    EXPECT_TRUE(match.Manager().ChallengesResults().empty());
    EXPECT_FALSE(match.Manager().fireworks0->ActiveSelf());
    EXPECT_EQ(harness.GetDevice().FindObjectsOfType<PlayerTurnPopup>().size(), 1u);
    EXPECT_EQ(match.Settings().levelTypes, before.levelTypes);
    EXPECT_EQ(match.Settings().numberOfLifes, before.numberOfLifes);
    EXPECT_EQ(match.Manager().PlayerSequence().size(), 2u);
}
}

namespace pq
{
TEST(MultiLocalPopups, PlayOnTheTurnAndRoundPopupsActsOnceAndTheReportDelayTakesNoPause)
{
    GameHarness harness(HarnessOptions{.seed = 4});
    localtest::MatchDriver match(harness);
    match.Start(1, {LEVELTYPE::LostColor, LEVELTYPE::LostColor}, 1);
    ASSERT_TRUE(match.WaitFor(localtest::turnPopup));
    const std::string play = std::string(localtest::turnPopup) + "/ButtonsGroup/PlayButton";
    ASSERT_TRUE(harness.Tap(play));
    // The second tap comes with no step in between; if both were accepted, the node could end up
    // with two mechanics for one turn.
    harness.Tap(play);
    harness.Step();
    EXPECT_EQ(match.Manager().GetNode().GetComponents<Dynamic>().size(), 1u) << "one mechanic for the turn";

    // The one life goes on a wrong touch and the turn ends.
    stagetest::StageDriver stage(harness);
    ASSERT_TRUE(harness.RunUntil([&] { return harness.Find(localtest::turnPopup) == nullptr; }, 2));
    stage.PaintWrong();
    // In the report's delay the pause takes no tap, so no resume can reach the removed mechanic.
    harness.Tap("PauseButton");
    harness.RunFor(0.4);
    EXPECT_EQ(harness.Find("PausePopup(Clone)"), nullptr);
    ASSERT_TRUE(match.WaitFor(localtest::roundPopup));
    harness.Step();
    const std::string next = std::string(localtest::roundPopup) + "/ButtonsGroup/PlayButton";
    ASSERT_TRUE(harness.Tap(next));
    // A second accepted tap would carry the match past challenge 2; the count and the single turn
    // popup below rule that out.
    harness.Tap(next);
    harness.RunFor(1);
    EXPECT_EQ(match.Manager().ChallengeCount(), 2) << "one tap, one next challenge";
    EXPECT_EQ(harness.GetDevice().FindObjectsOfType<PlayerTurnPopup>().size(), 1u);
}
}
