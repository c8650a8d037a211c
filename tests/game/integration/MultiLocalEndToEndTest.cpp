/*
 * Records a local two-player match in the in-process harness and has the built program replay it
 * from the menu to the results and back. The recorder performs each tap, touch and wait in the
 * harness and writes the same step to a script, so both runs share seed, order and timing. The
 * test saves that script in an emptied folder and runs the program there through the shell. It
 * then judges the run by its exit status, by the screenshots it wrote and by the absence of a
 * progress file.
 */
#include "engine/assets/Image.h"
#include "tests/game/stage/MultiLocalTestKit.h"
#include "tests/game/stage/StageTestKit.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace pq
{
using localtest::finalPopup;
using localtest::MatchDriver;
using localtest::roundPopup;
using localtest::turnPopup;

namespace
{
constexpr uint64_t matchSeed = 23;
// Time given to both runs after each painted flag, before the loop in PlayTurn looks for the next
// one.
constexpr double matchFlagPause = 1.6;

// Plays the match in the harness with the seed the program will run with and writes down each
// tap and touch as a script command, so the program replaying them meets the same turn order,
// flags and palettes: two players, one lost-colour challenge, both turns, both results, Menu.
class MatchRecorder
{
public:
    // The helpers below write a step and perform it in the harness. The screenshot and expect
    // lines are written straight to the script, as they concern the replaying program alone; the
    // harness makes its own checks with EXPECT.
    std::string Record()
    {
        script << "# a local match of two players and one lost-colour challenge, recorded with --seed " << matchSeed << "\n";
        harness.LoadScene("MultiLocalMenuScene");
        Wait(1);
        Tap("PlayerButton2");
        // The menu opens with three challenges, so two taps leave one. The check of levelTypes
        // below fails if that start value changes.
        Tap("ChallengeCountBox/DecreaseButton");
        Tap("ChallengeCountBox/DecreaseButton");
        Wait(0.5);
        Tap("ChallengeBox1/IncreaseButton");
        script << "screenshot menu.png\n";
        EXPECT_EQ(match.Settings().levelTypes, std::vector<LEVELTYPE>{LEVELTYPE::LostColor});
        Tap("PlayButton");
        for (int turn = 1; turn <= 2; ++turn)
        {
            WaitFor(turnPopup);
            Wait(1);
            // One picture is enough, and a second turn would write over the same file name.
            if (turn == 1)
            {
                script << "screenshot turn-popup.png\n";
            }
            Tap(std::string(turnPopup) + "/ButtonsGroup/PlayButton");
            Wait(1);
            PlayTurn(turn == 1);
        }
        WaitFor(roundPopup);
        Wait(1);
        script << "screenshot round-result.png\n";
        Tap(std::string(roundPopup) + "/ButtonsGroup/PlayButton");
        WaitFor(finalPopup);
        Wait(1.5);
        script << "screenshot final-result.png\n";
        Tap(std::string(finalPopup) + "/ButtonsGroup/MenuButton");
        WaitFor("MultiLocalMenuSceneController");
        Wait(0.5);
        script << "expect ChallengeBox1\n";
        EXPECT_NE(harness.Find("ChallengeBox1"), nullptr) << "the recorded match ends on the menu";
        return script.str();
    }

private:
    void Tap(const std::string& path)
    {
        script << "tap " << path << "\n";
        EXPECT_TRUE(harness.Tap(path)) << path;
    }
    void Wait(double seconds)
    {
        script << "wait " << seconds << "\n";
        harness.RunFor(seconds);
    }
    void WaitFor(const std::string& name)
    {
        // The same limit of 15 goes to the script and to the harness, so the replay is given as
        // long as the recording had.
        script << "wait-for " << name << " 15\n";
        EXPECT_TRUE(match.WaitFor(name, 15)) << name;
    }

    // Every flag of the turn painted right; a picture of the first one with its colour chosen.
    void PlayTurn(bool withScreenshot)
    {
        // Flag and palette are fetched anew on each pass because the next flag brings its own. The
        // mechanic is tested first, since it can be gone once the turn is over.
        while (stage.Mechanic() != nullptr && !stage.Mechanic()->FlagsLeft().empty())
        {
            const Flag* flag = stage.CurrentFlag();
            const Palette* palette = stage.CurrentPalette();
            ASSERT_TRUE(flag != nullptr && palette != nullptr);
            const Color lost = flag->GetLosedColor().value();
            std::string button;
            for (size_t i = 0; i < palette->colorButtons.size(); ++i)
            {
                // The right button is found by its colour, as its place in the palette depends on
                // the seed.
                if (palette->ButtonImageAt(i)->color == lost)
                {
                    button = palette->GetNode().Name() + "/ColorButtons_Group/" + palette->colorButtons[i]->Name();
                }
            }
            Tap(button);
            if (withScreenshot)
            {
                script << "screenshot turn.png\n";
                withScreenshot = false;
            }
            // Path from the flag down to the anchor of its lost region. The script names the node,
            // while the harness touches the world position of that same node.
            const std::string region =
                flag->GetNode().Name() + "/FlagMapingItems_Group/" + flag->losedColorImage->GetNode().Name() + "/Anchor";
            script << "touch-node " << region << "\n";
            harness.TouchWorld(harness.Find(region)->WorldPosition());
            Wait(matchFlagPause);
        }
    }

    // Must stay declared before match and stage: both are built from it, and members are
    // initialised in the order of their declaration.
    GameHarness harness{HarnessOptions{.seed = matchSeed}};
    MatchDriver match{harness};
    stagetest::StageDriver stage{harness};
    std::ostringstream script;
};
}

TEST(EndToEnd, TheProgramPlaysALocalMatchFromItsMenuToTheResultsAndBack)
{
    const std::filesystem::path binary = BuildFolder() / "pennaquil";
    if (!std::filesystem::exists(binary))
    {
        GTEST_SKIP() << "the game's program is not built";
    }
    const std::filesystem::path folder = BuildFolder() / "e2e-local";
    // Starting from an empty folder keeps pictures or saves of an earlier run from passing the
    // checks below.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        // The inner block closes the stream, so the whole script is on disk before the program
        // starts.
        std::ofstream out(folder / "match.script");
        out << MatchRecorder().Record();
    }
    // Changing into the folder first makes the relative names data, match.script and out.log land
    // there. The offscreen and dummy drivers let SDL run without a display or a sound device.
    const std::string command = "cd '" + folder.string() + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + binary.string() +
        "' --data-dir data --seed " + std::to_string(matchSeed) + " --scene MultiLocalMenuScene --offscreen --script match.script > out.log 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream log(folder / "out.log");
    const std::string output((std::istreambuf_iterator<char>(log)), {});
    // std::system returns a wait status, not an exit code. WEXITSTATUS has a meaning only after
    // WIFEXITED holds, hence the ASSERT before it.
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    for (const char* shot : {"menu.png", "turn-popup.png", "turn.png", "round-result.png", "final-result.png"})
    {
        const auto image = Image::LoadPng((folder / shot).string());
        ASSERT_TRUE(image != nullptr) << shot << " was written\n" << output;
        EXPECT_GT(image->Width(), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "data" / "dat" / "dat.json")) << "the match saves no progress";
}
}
