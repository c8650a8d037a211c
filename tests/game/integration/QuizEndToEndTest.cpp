/*
 * Records a winning play of a quiz or memory stage in the harness and has the built program replay
 * it to the same win. The recorder waits for each question, answers it in the harness and writes
 * the measured wait and the same action to a script. The test runs the program on that script in
 * an emptied folder. It then checks the exit status, the pictures and the save file, which must
 * hold three stars. Recording and replay have to share one seed, or the questions would differ.
 */
#include "tests/game/mechanics/QuizTestKit.h"

#include "engine/assets/Image.h"
#include "tests/game/data/SaveTestSupport.h"

#include <cstdlib>
#include <sstream>
#include <sys/wait.h>

namespace pq
{
using quiztest::QuizDriver;

namespace
{
constexpr uint64_t quizSeed = 11;
// Time given after a question is ready before it is answered, in the recording and the replay.
constexpr double settle = 0.5;
// Game time between two looks for the next question; recorded waits are built up from steps of
// this size.
constexpr double poll = 0.1;

// The path of `node` from `root`, as scripts address nodes.
std::string PathFrom(const Node& root, const Node* node)
{
    // Climbs from the node to the root and puts each name in front: for C under B under root A it
    // goes "/C", "/B/C", then "A/B/C". The node must lie below the root, because the root's name
    // is put in front even when the climb ends at null.
    std::string path;
    for (; node != nullptr && node != &root; node = node->Parent())
    {
        path = "/" + node->Name() + path;
    }
    return root.Name() + path;
}

// One stage to record, the folder its run is kept in, and whether a picture is taken before the
// first question.
struct Recording
{
    std::string stageId;
    std::string folder;
    bool memorisePicture;
};

// Plays the stage in the harness with the seed the program will run with, every answer right,
// and writes each tap and touch down as a script command with the waits between them. The
// game's draws follow its events, so the program replaying the commands with the same seed meets
// the same questions.
std::string RecordWinningScript(const Recording& recording, const std::string& replay)
{
    GameHarness harness(HarnessOptions{.seed = quizSeed});
    QuizDriver quiz(harness);
    quiz.stage.Start(recording.stageId);
    std::ostringstream script;
    // The command heads the script, so whoever opens the file sees how to run it again.
    script << "# " << replay << "\n";
    script << "wait-for StageManager 5\nwait 1\n";
    harness.RunFor(1);
    if (recording.memorisePicture)
    {
        script << "screenshot memorise-popup.png\n";
    }
    bool first = true;
    // The guard bounds the recording at 200 questions in case the win popup does not come.
    for (int guard = 0; guard < 200 && harness.Find("WinPopup(Clone)") == nullptr; ++guard)
    {
        double waited = 0;
        bool ready = false;
        // Asks with no waiting time of its own, so the time spent can be counted here and written
        // to the script. Gives up after 30 seconds or as soon as the win popup stands.
        while (!(ready = quiz.WaitForQuestion(0)) && waited < 30 && harness.Find("WinPopup(Clone)") == nullptr)
        {
            harness.RunFor(poll);
            waited += poll;
        }
        if (!ready)
        {
            // Reached by a win as well as by a timeout; the expectation at the end of the function
            // tells them apart.
            break;
        }
        harness.RunFor(settle);
        // One line covers the search and the settling time: three polls of 0.1 plus 0.5 are
        // written as a wait of 0.8.
        script << "wait " << waited + settle << "\n";
        if (first)
        {
            script << "screenshot palette.png\n";
            first = false;
        }
        Dynamic* mechanic = quiz.Mechanic();
        // Memory stages are answered by painting the flag region by region, the others with a
        // single button.
        if (auto* memory = dynamic_cast<DynamicMemory*>(mechanic))
        {
            const Flag* flag = memory->FlagInPlay();
            const Palette* palette = memory->CurrentPalette();
            // An own copy of the list, so the loop does not depend on the flag while the touches
            // change it.
            const std::vector<ColorMapping> regions = flag->ColorMap();
            for (const ColorMapping& region : regions)
            {
                for (size_t i = 0; i < palette->colorButtons.size(); ++i)
                {
                    if (palette->ButtonImageAt(i)->color == region.color)
                    {
                        const std::string button = PathFrom(palette->GetNode(), palette->colorButtons[i].Get());
                        script << "tap " << button << "\n";
                        // The harness looks the button up by the very path written to the script,
                        // so a path that leads nowhere shows up during the recording.
                        harness.Tap(harness.Find(button));
                        break;
                    }
                }
                const std::string anchor = PathFrom(flag->GetNode(), region.image->GetNode().Child("Anchor"));
                script << "touch-node " << anchor << "\n";
                harness.TouchWorld(harness.Find(anchor)->WorldPosition());
                // A touch that finishes the flag can move the mechanic on. The flag and palette
                // held here then belong to the old question, so the remaining regions are dropped.
                if (memory->FlagInPlay() != flag)
                {
                    break;
                }
            }
        }
        else
        {
            const std::string button = PathFrom(mechanic->CurrentPalette()->GetNode(), quiz.CorrectButton());
            script << "tap " << button << "\n";
            harness.Tap(harness.Find(button));
        }
        script << "wait " << settle << "\n";
        harness.RunFor(settle);
    }
    // The closing steps are for the program alone; the harness does its own wait for the popup in
    // the next statement.
    script << "wait-for WinPopup(Clone) 15\nwait 1.5\nscreenshot win-popup.png\nexpect WinPopup(Clone)\n";
    EXPECT_TRUE(quiz.stage.WaitFor("WinPopup(Clone)")) << recording.stageId << ": the recorded play wins";
    return script.str();
}

class QuizEndToEnd : public ::testing::TestWithParam<Recording>
{
};
}

TEST_P(QuizEndToEnd, TheProgramPlaysTheStageToItsWinFromARecordedScript)
{
    const Recording& recording = GetParam();
    const std::filesystem::path binary = BuildFolder() / "pennaquil";
    if (!std::filesystem::exists(binary))
    {
        GTEST_SKIP() << "the game's program is not built";
    }
    const std::filesystem::path folder = BuildFolder() / recording.folder;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Kept without the redirection of output, as the same text also serves as the heading of the
    // script.
    const std::string replay = "cd '" + folder.string() + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + binary.string() +
        "' --data-dir data --seed " + std::to_string(quizSeed) + " --scene StageScene --stage " + recording.stageId +
        " --offscreen --script play.script";
    {
        // The block closes the file before the program reads it.
        std::ofstream out(folder / "play.script");
        out << RecordWinningScript(recording, replay);
    }
    const int status = std::system((replay + " > out.log 2>&1").c_str());
    std::ifstream log(folder / "out.log");
    const std::string output((std::istreambuf_iterator<char>(log)), {});
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    std::vector<std::string> shots = {"palette.png", "win-popup.png"};
    if (recording.memorisePicture)
    {
        shots.push_back("memorise-popup.png");
    }
    for (const std::string& shot : shots)
    {
        const auto image = Image::LoadPng((folder / shot).string());
        ASSERT_TRUE(image != nullptr) << shot << " was written\n" << output;
        EXPECT_GT(image->Width(), 0);
    }
    ASSERT_TRUE(std::filesystem::exists(folder / "data" / "dat" / "dat.json")) << "the win is saved";
    // Opens the data folder the program has written, so the stars are read back from its save and
    // not from the harness.
    testing::StoreFixture saved(folder / "data");
    EXPECT_EQ(saved.Store().GetStageStars("w1", recording.stageId), 3) << "the save holds the three-star result";
}

// The test name is the folder without its first four characters: "e2e-memory" becomes "memory".
// GoogleTest takes no hyphen in such names, so a new folder needs the same prefix and no further
// hyphen.
INSTANTIATE_TEST_SUITE_P(Recorded, QuizEndToEnd,
    ::testing::Values(Recording{"w1s8", "e2e-memory", true}, Recording{"w1s17", "e2e-quiz", false}, Recording{"w1s21", "e2e-question", false}),
    [](const ::testing::TestParamInfo<Recording>& recorded) { return recorded.param.folder.substr(4); });
}
