/*
 * Plays whole local matches in the harness and checks what they report and what they leave behind.
 * The first test gives each built mechanic two turns of random taps and compares every report with
 * counters sampled while the mechanic was still alive. The second goes through the menu's own
 * buttons, plays two challenges with a planned number of mistakes, and compares the data folder
 * before and after. Both wait for a turn to end by watching the mechanic disappear.
 */
#include "engine/core/Random.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/LevelMechanics.h"
#include "tests/game/stage/MultiLocalTestKit.h"
#include "tests/game/stage/StageTestKit.h"

#include <fstream>
#include <map>
#include <sstream>

namespace pq
{
using localtest::finalPopup;
using localtest::MatchDriver;
using localtest::roundPopup;
using localtest::turnPopup;

namespace
{
// Every file of a folder with its contents.
std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder)
{
    // Keyed by path relative to the folder, so two snapshots compare equal whatever order the
    // directory is walked in. A missing folder gives an empty map, not an error.
    std::map<std::string, std::string> files;
    if (!std::filesystem::exists(folder))
    {
        return files;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        if (entry.is_regular_file())
        {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            files[std::filesystem::relative(entry.path(), folder).string()] = text.str();
        }
    }
    return files;
}

// Flags whose node is already queued for destruction are left out, so one on its way out does not
// count as outliving its turn.
size_t Live(const std::vector<Flag*>& flags)
{
    return static_cast<size_t>(std::count_if(flags.begin(), flags.end(), [](const Flag* f) { return !f->GetNode().DestroyQueued(); }));
}
}

// Each mechanic of a local challenge that this build has: a two-player match of that one
// challenge, each turn played by random taps on whatever the turn offers until it ends.
TEST(MultiLocalMechanics, EveryBuiltMechanicReportsEachTurnOnceWithItsOwnCounts)
{
    const LEVELTYPE levelTypes[] = {LEVELTYPE::LostColor, LEVELTYPE::CapitalOf, LEVELTYPE::CountryOf, LEVELTYPE::ContinentOf,
        LEVELTYPE::WichCorrect, LEVELTYPE::OneByOne, LEVELTYPE::WichColorIncorrect, LEVELTYPE::OneByFull, LEVELTYPE::WichFlag};
    int played = 0;
    for (LEVELTYPE levelType : levelTypes)
    {
        // A fresh harness with the same seed for each type keeps one mechanic's match from
        // influencing the next.
        GameHarness harness(HarnessOptions{.seed = 3});
        if (!LevelMechanics::IsBuilt(levelType))
        {
            continue;
        }
        SCOPED_TRACE(EnumName(levelType));
        ++played;
        MatchDriver match(harness);
        match.Start(2, {levelType}, 3);
        // Seeded from the level type, so each mechanic gets its own sequence of taps, and the same
        // one on every run.
        Random random(static_cast<uint64_t>(levelType) + 17);
        for (size_t turn = 1; turn <= 2; ++turn)
        {
            ASSERT_TRUE(match.BeginTurn()) << "turn " << turn;
            // Both counters live outside the loop because the mechanic is gone when the turn ends;
            // the last values sampled are then compared with the report.
            size_t completed = 0;
            int errors = 0;
            bool hintTappedOutOfPlay = false;
            // At most 300 seconds of game time in steps of 0.25, which makes 1200 passes. A turn
            // still running after that fails the check below the loop.
            for (double t = 0; t < 300 && match.Mechanic() != nullptr; t += 0.25)
            {
                Dynamic& dynamic = *match.Mechanic();
                // Sampled before the tap of this pass, so the effect of a tap is seen on the next
                // pass. The final counts are right because the mechanic stays for the report's
                // delay after the last tap.
                completed = dynamic.CompletedFlags().size();
                // Errors are the lives lost so far: a lose condition of 3 with 1 life left gives
                // 2.
                errors = match.Manager().StageData()->LoseCondiditon().AmountCondition() - dynamic.Lifes();
                BoosterButtonUI* hint = match.Manager().hintBooster.Get();
                if (dynamic.GameState() != GAME_STATE::Playing)
                {
                    // Out of play (between flags, in the report's delay) a hint spends nothing.
                    if (hint != nullptr && hint->GetNode().ActiveInHierarchy() && !hintTappedOutOfPlay)
                    {
                        const std::string before = hint->boosterCountText->text;
                        harness.Tap(&hint->boosterButton->GetNode());
                        EXPECT_EQ(hint->boosterCountText->text, before);
                        // Becomes true only once no flags are left, so the check is repeated
                        // between flags until it has also been made at the end of the turn.
                        hintTappedOutOfPlay = dynamic.FlagsLeft().empty();
                    }
                }
                else if (std::vector<Node*> targets = match.Targets(); !targets.empty())
                {
                    // The number of targets is passed as the upper bound, so Range has to exclude
                    // it for the index to stay inside the list.
                    Node* target = targets[static_cast<size_t>(random.Range(0, static_cast<int>(targets.size())))];
                    // An anchor marks the exact point to touch; any other target is touched at the
                    // middle of its rectangle.
                    harness.TouchWorld(target->Name() == "Anchor" ? target->WorldPosition() : target->WorldRect().Center());
                }
                harness.RunFor(0.25);
            }
            ASSERT_EQ(match.Mechanic(), nullptr) << "turn " << turn << " ends";
            const auto& results = match.Manager().ChallengesResults();
            ASSERT_EQ(results.size(), 1u);
            // The list grows by one with each turn: one entry after the first, two after the
            // second. A turn reported twice would show here.
            ASSERT_EQ(results[0].playersResults.size(), turn) << "one report per turn";
            EXPECT_EQ(results[0].playersResults.back().succededFlags, static_cast<int>(completed));
            EXPECT_EQ(results[0].playersResults.back().errorsCount, errors);
            // One step for the clean-up at the end of the turn before leftovers are counted.
            harness.Step();
            EXPECT_EQ(Live(harness.GetDevice().FindObjectsOfType<Flag>(true)), 0u) << "no flag outlives its turn";
            EXPECT_TRUE(harness.GetDevice().FindObjectsOfType<Palette>(true).empty()) << "no palette outlives its turn";
        }
        ASSERT_TRUE(match.WaitFor(roundPopup));
        harness.RunFor(1);
        // Looked at again a second after the result popup, so that a late extra report would be
        // noticed.
        EXPECT_EQ(match.Manager().ChallengesResults()[0].playersResults.size(), 2u);
    }
    EXPECT_GE(played, 1) << "the lost colour is always built";
}

TEST(MultiLocalMatchWhole, AMatchOfTwoPlayersAndTwoChallengesSavesNothing)
{
    GameHarness harness(HarnessOptions{.seed = 9});
    MatchDriver match(harness);
    stagetest::StageDriver stage(harness);
    harness.LoadScene("MultiLocalMenuScene");
    harness.RunFor(1.5);
    // Writes pending settings out before the snapshot; otherwise a change made by opening the menu
    // could look like one made by the match.
    harness.GetDevice().Settings().Flush();
    const auto before = FolderContents(harness.DataDir());
    // With nothing in the snapshot the comparison at the end would say little about existing files
    // being left alone.
    ASSERT_FALSE(before.empty());

    ASSERT_TRUE(harness.Tap("PlayerButton2"));
    // One tap takes the count from three challenges to two, so two boxes remain to be set.
    ASSERT_TRUE(harness.Tap("ChallengeCountBox/DecreaseButton"));
    for (const char* box : {"ChallengeBox1/IncreaseButton", "ChallengeBox2/IncreaseButton"})
    {
        ASSERT_TRUE(harness.Tap(box));
    }
    ASSERT_EQ(match.Settings().levelTypes, (std::vector<LEVELTYPE>{LEVELTYPE::LostColor, LEVELTYPE::LostColor}));
    ASSERT_TRUE(harness.Tap("PlayButton"));
    ASSERT_TRUE(harness.RunUntil([&] { return harness.GetDevice().ActiveSceneName() == "MultiLocalGamePlayScene"; }, 10));

    for (int challenge = 1; challenge <= 2; ++challenge)
    {
        for (int turn = 0; turn < 2; ++turn)
        {
            ASSERT_TRUE(match.BeginTurn());
            // Gives each turn its own number of wrong paints: 1 and 2 in the first challenge, 2
            // and 3 in the second. The players' results therefore differ.
            int wrong = turn + challenge;
            for (double t = 0; t < 60 && match.Mechanic() != nullptr; t += 0.1)
            {
                const Dynamic& dynamic = *match.Mechanic();
                // Between two flags there may be no flag or palette to act on. Such passes just
                // let time run and use up none of the planned mistakes.
                if (dynamic.GameState() == GAME_STATE::Playing && dynamic.FlagInPlay() != nullptr && stage.CurrentPalette() != nullptr)
                {
                    if (wrong-- > 0)
                    {
                        stage.PaintWrong();
                    }
                    else
                    {
                        stage.PaintRight();
                    }
                }
                harness.RunFor(0.1);
            }
            ASSERT_EQ(match.Mechanic(), nullptr);
        }
        ASSERT_TRUE(match.WaitFor(roundPopup));
        harness.RunFor(0.5);
        // After the first challenge this button leads on to the next turn, after the second to the
        // final result.
        ASSERT_TRUE(harness.Tap(std::string(roundPopup) + "/ButtonsGroup/PlayButton"));
    }
    ASSERT_TRUE(match.WaitFor(finalPopup));
    harness.RunFor(1);
    EXPECT_EQ(match.Manager().FinalResult().size(), 2u);

    // A setting changed only in memory would escape the comparison, so it is forced to disk first.
    harness.GetDevice().Settings().Flush();
    EXPECT_EQ(FolderContents(harness.DataDir()), before) << "no progress, points, statistics or settings are written";

    ASSERT_TRUE(harness.Tap(std::string(finalPopup) + "/ButtonsGroup/MenuButton"));
    ASSERT_TRUE(harness.RunUntil([&] { return harness.GetDevice().ActiveSceneName() == "MultiLocalMenuScene"; }, 2));
    harness.Step(2);
    // The menu comes back with the choices made before the match: two players and two challenges,
    // hence a second box and no third.
    EXPECT_EQ(match.Settings().numberOfPlayers, 2);
    EXPECT_EQ(match.Settings().numberOfChallenges, 2);
    EXPECT_NE(harness.Find("ChallengeBox2"), nullptr);
    EXPECT_EQ(harness.Find("ChallengeBox3"), nullptr);
}
}
