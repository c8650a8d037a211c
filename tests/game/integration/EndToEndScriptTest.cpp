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
constexpr uint64_t seed = 11;
constexpr const char* stageId = "w1s5";
constexpr double betweenFlags = 1.6;

std::filesystem::path BuildFolder()
{
    return std::filesystem::path(PENNAQUIL_BUILD_ASSETS).parent_path();
}

// Plays the stage in the harness with the seed the program will run with, and writes down each
// tap and touch as a script command. The game's random draws follow its events, so the program
// replaying the same commands with the same seed meets the same flags and palettes.
std::string RecordWinningScript()
{
    GameHarness harness(HarnessOptions{.seed = seed});
    StageDriver stage(harness);
    stage.Start(stageId);
    std::ostringstream script;
    script << "# " << stageId << " played to its win, recorded with --seed " << seed << "\n";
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
        script << "wait " << betweenFlags << "\n";
        harness.RunFor(betweenFlags);
    }
    script << "wait-for WinPopup(Clone) 10\nwait 1.5\nscreenshot win-popup.png\nexpect WinPopup(Clone)\n";
    EXPECT_TRUE(stage.WaitFor("WinPopup(Clone)")) << "the recorded play wins";
    return script.str();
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
    const std::string command = "cd '" + folder.string() + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + binary.string() +
        "' --data-dir data --seed " + std::to_string(seed) + " --scene StageScene --stage " + stageId +
        " --offscreen --script play.script > out.log 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream log(folder / "out.log");
    const std::string output((std::istreambuf_iterator<char>(log)), {});
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    for (const char* shot : {"stage-start.png", "stage-colour-chosen.png", "win-popup.png"})
    {
        const auto image = Image::LoadPng((folder / shot).string());
        ASSERT_TRUE(image != nullptr) << shot << " was written\n" << output;
        EXPECT_GT(image->Width(), 0);
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / "dat" / "dat.json")) << "the win is saved";
}
}
