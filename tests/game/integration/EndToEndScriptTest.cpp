#include "tests/game/stage/StageTestKit.h"

#include "engine/assets/Image.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace pq
{
using stagetest::StageDriver;

namespace
{
constexpr uint64_t stageSeed = 11;
constexpr const char* stageId = "w1s5";
constexpr double stageFlagPause = 1.6;

// Plays the stage in the harness with the seed the program will run with, and writes down each
// tap and touch as a script command. The game's random draws follow its events, so the program
// replaying the same commands with the same seed meets the same flags and palettes.
std::string RecordWinningScript()
{
    GameHarness harness(HarnessOptions{.seed = stageSeed});
    StageDriver stage(harness);
    stage.Start(stageId);
    std::ostringstream script;
    script << "# " << stageId << " played to its win, recorded with --seed " << stageSeed << "\n";
    script << "wait-for StageManager 5\nwait 1\nscreenshot stage-start.png\n";
    harness.RunFor(1);
    bool first = true;
    while (stage.Mechanic() != nullptr && !stage.Mechanic()->FlagsLeft().empty())
    {
        const Flag* flag = stage.CurrentFlag();
        const Palette* palette = stage.CurrentPalette();
        const Color lost = flag->GetLosedColor().value();
        std::string button;
        for (size_t i = 0; i < palette->colorButtons.size(); ++i)
        {
            if (palette->ButtonImageAt(i)->color == lost)
            {
                button = palette->GetNode().Name() + "/ColorButtons_Group/" + palette->colorButtons[i]->Name();
            }
        }
        const std::string region = flag->GetNode().Name() + "/FlagMapingItems_Group/" +
            flag->losedColorImage->GetNode().Name() + "/Anchor";
        script << "tap " << button << "\n";
        harness.Tap(harness.Find(button));
        if (first)
        {
            script << "screenshot stage-colour-chosen.png\n";
            first = false;
        }
        script << "touch-node " << region << "\n";
        harness.TouchWorld(harness.Find(region)->WorldPosition());
        script << "wait " << stageFlagPause << "\n";
        harness.RunFor(stageFlagPause);
    }
    script << "wait-for WinPopup(Clone) 10\nwait 1.5\nscreenshot win-popup.png\nexpect WinPopup(Clone)\n";
    EXPECT_TRUE(stage.WaitFor("WinPopup(Clone)")) << "the recorded play wins";
    return script.str();
}
// Runs the program on the script in `folder` for the stage, offscreen, and checks that it ends
// well and wrote the named pictures and the saved result.
void ReplayScript(const std::filesystem::path& folder, const std::string& id, std::initializer_list<const char*> shots)
{
    const std::filesystem::path binary = BuildFolder() / "pennaquil";
    const std::string command = "cd '" + folder.string() + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + binary.string() +
        "' --data-dir data --seed " + std::to_string(stageSeed) + " --scene StageScene --stage " + id +
        " --offscreen --script play.script > out.log 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream log(folder / "out.log");
    const std::string output((std::istreambuf_iterator<char>(log)), {});
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    for (const char* shot : shots)
    {
        const auto image = Image::LoadPng((folder / shot).string());
        ASSERT_TRUE(image != nullptr) << shot << " was written\n" << output;
        EXPECT_GT(image->Width(), 0);
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / "dat" / "dat.json")) << "the win is saved";
}
}

TEST(EndToEnd, TheProgramPlaysALostColourStageToItsWinFromAScript)
{
    const std::filesystem::path binary = BuildFolder() / "pennaquil";
    if (!std::filesystem::exists(binary))
    {
        GTEST_SKIP() << "the game's program is not built";
    }
    const std::filesystem::path folder = BuildFolder() / "e2e-lost-colour";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        std::ofstream out(folder / "play.script");
        out << RecordWinningScript();
    }
    ReplayScript(folder, stageId, {"stage-start.png", "stage-colour-chosen.png", "win-popup.png"});
}
}

namespace pq
{
namespace
{
// The path a script names a node by: from its nearest template copy ("…(Clone)") down to it.
std::string ScriptPath(const Node* node)
{
    std::string path = node->Name();
    for (const Node* up = node->Parent(); up != nullptr && node->Name().find("(Clone)") == std::string::npos; up = up->Parent())
    {
        path = up->Name() + "/" + path;
        node = up;
    }
    return path;
}

// Records a painting stage played right in the harness as script commands: each colour tap and
// region touch, with waits of fixed length after them, so the program replaying the script with
// the same seed meets the same flags and palettes at the same moments.
class PaintScriptRecorder
{
public:
    PaintScriptRecorder(GameHarness& harness, stagetest::StageDriver& stage) : harness(harness), stage(stage) {}

    void Wait(double seconds)
    {
        out << "wait " << seconds << "\n";
        harness.RunFor(seconds);
    }

    void Tap(const Node* node)
    {
        out << "tap " << ScriptPath(node) << "\n";
        harness.Tap(node);
    }

    void Touch(const UiImage* region)
    {
        const Node* anchor = region->GetNode().Child("Anchor");
        out << "touch-node " << ScriptPath(anchor) << "\n";
        harness.TouchWorld(anchor->WorldPosition());
    }

    void PickColor(Color color)
    {
        const Palette* palette = stage.PaletteInPlay();
        ASSERT_NE(palette, nullptr);
        for (size_t i = 0; i < palette->colorButtons.size(); ++i)
        {
            if (palette->ButtonImageAt(i)->color == color)
            {
                Tap(palette->colorButtons[i].Get());
                return;
            }
        }
        FAIL() << "the palette offers the colour";
    }

    // The region to paint next on the flag in play, with the colour it takes.
    const ColorMapping* NextRegion() const
    {
        if (auto* full = stage.As<DynamicOneByFull>())
        {
            return &stage.FlagInPlay()->ColorMap()[static_cast<size_t>(full->currentRandomIndexZone)];
        }
        if (auto* multi = stage.As<DynamicMultiFlags>())
        {
            for (const Handle<Flag>& flag : multi->currentsFlags)
            {
                for (const ColorMapping& region : flag->ColorMap())
                {
                    if (region.targetedColor != region.color)
                    {
                        return &region;
                    }
                }
            }
            return nullptr;
        }
        return stage.OfferedOpenRegion();
    }

    std::string Record(bool& won)
    {
        const bool slowPalettes = stage.As<DynamicOneByOne>() != nullptr || stage.As<DynamicOneByFull>() != nullptr;
        int steps = 0;
        while (steps++ < 2000 && stage.Any()->GameState() == GAME_STATE::Playing)
        {
            if (!stage.Ready())
            {
                Wait(0.5);
                continue;
            }
            if (auto* incorrect = stage.As<DynamicWichColorIncorrect>())
            {
                Touch(incorrect->incorrectMap.image.Get());
                Wait(1.8);
                continue;
            }
            const ColorMapping* region = NextRegion();
            if (region == nullptr)
            {
                Wait(0.5);
                continue;
            }
            PickColor(region->color);
            Touch(region->image.Get());
            // A palette made after a right region comes 0.5 s later; the old one goes after 1 s.
            Wait(slowPalettes ? 1.1 : 0.2);
        }
        out << "wait-for WinPopup(Clone) 15\nwait 1.5\nscreenshot win-popup.png\nexpect WinPopup(Clone)\n";
        won = stage.WaitFor("WinPopup(Clone)", 15);
        return out.str();
    }

    std::ostringstream out;

private:
    GameHarness& harness;
    stagetest::StageDriver& stage;
};

class PaintEndToEnd : public ::testing::TestWithParam<std::string>
{
};
}

// Each painting mechanic's stage played by the program from a recorded script to its saved win,
// offscreen, with pictures of its start, of play and of the win.
TEST_P(PaintEndToEnd, TheProgramPlaysTheStageToItsWinFromAScript)
{
    const std::string id = GetParam();
    const std::filesystem::path binary = BuildFolder() / "pennaquil";
    if (!std::filesystem::exists(binary))
    {
        GTEST_SKIP() << "the game's program is not built";
    }
    const std::filesystem::path folder = BuildFolder() / ("e2e-" + id);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    bool won = false;
    {
        GameHarness harness(HarnessOptions{.seed = stageSeed});
        StageDriver stage(harness);
        stage.Start(id);
        PaintScriptRecorder recorder(harness, stage);
        recorder.out << "# " << id << " played to its win, recorded with --seed " << stageSeed << "\nwait-for StageManager 5\n";
        recorder.Wait(1);
        while (!stage.Ready() && harness.GetDevice().Time() < 15)
        {
            recorder.Wait(0.5);
        }
        // A margin for a mechanic that a tutorial attaches late.
        recorder.Wait(1.5);
        recorder.out << "screenshot stage-start.png\n";
        const std::string script = recorder.Record(won);
        std::ofstream(folder / "play.script") << script;
    }
    ASSERT_TRUE(won) << "the recorded play wins";
    ReplayScript(folder, id, {"stage-start.png", "win-popup.png"});
    ASSERT_FALSE(HasFatalFailure());
    if (id == "w1s10")
    {
        std::ifstream settings(folder / "data" / "settings.json");
        const std::string text((std::istreambuf_iterator<char>(settings)), {});
        EXPECT_NE(text.find("\"ligue1\""), std::string::npos) << "the league keeps its score";
    }
}

INSTANTIATE_TEST_SUITE_P(Paint, PaintEndToEnd, ::testing::Values("w1s12", "w1s18", "w1s37", "w1s19", "w1s10"),
    [](const ::testing::TestParamInfo<std::string>& stageInfo) { return stageInfo.param; });
}
