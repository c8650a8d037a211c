/*
 * Plays the opening of the game in an in-process harness while writing a script, then has the
 * built program replay that script with the same seed. RecordRoad looks at the live stage to
 * decide what to tap, and Recorder keeps harness and script in step by sending each action to
 * both. The test then checks the program's exit status, pictures and save file. A last launch on
 * the same data folder repeats the map expectations, which by then can rest only on what was
 * saved.
 */
#include "tests/game/stage/StageTestKit.h"

#include "engine/assets/Image.h"
#include "engine/core/Log.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

// The road of a new player through the real program: consent, the home screen, the stage map,
// the first stage won with its tutorial, and back on the map with its stars and the next stage
// open, all from one recorded script on a fresh data folder.
namespace pq
{
using stagetest::StageDriver;

namespace
{
// Used for both the harness and the program. With different seeds the program could draw other
// flags and palettes, and the recorded button names would no longer fit.
constexpr uint64_t campaignSeed = 5;
constexpr double campaignFlagPause = 1.6;
// The map after the first win: three stars on the first stage, the second open, the third not.
constexpr const char* mapWon = "expect w1s1/Banner/StarsGroup/Star3\nexpect-not w1s2/Banner/NumberDisc/Lock\n"
                               "expect w1s3/Banner/NumberDisc/Lock";

// Drives the harness and writes each step down as the script command that repeats it.
class Recorder
{
public:
    // Keeps a reference, so the harness must outlive the recorder.
    explicit Recorder(GameHarness& h) : harness(h) {}

    void Wait(double seconds)
    {
        script << "wait " << seconds << "\n";
        harness.RunFor(seconds);
    }
    // The node must be active as well as present, so a hidden one keeps the wait going. The
    // harness stops as soon as the node shows; the seconds are only the upper limit, and running
    // out returns false.
    bool WaitFor(const std::string& name, double seconds)
    {
        script << "wait-for " << name << " " << seconds << "\n";
        return harness.RunUntil([&] {
            const Node* node = harness.Find(name);
            return node != nullptr && node->ActiveInHierarchy();
        }, seconds);
    }
    bool Tap(const std::string& name)
    {
        script << "tap " << name << "\n";
        return harness.Tap(name);
    }
    // The node must exist at this moment, since the result of Find is used directly.
    void TouchNode(const std::string& name)
    {
        script << "touch-node " << name << "\n";
        harness.TouchWorld(harness.Find(name)->WorldPosition());
    }
    // Goes to the script alone and the harness doesn't move, which suits screenshots, expectations
    // and quit.
    void Line(const std::string& line) { script << line << "\n"; }
    std::string Text() const { return script.str(); }

private:
    GameHarness& harness;
    std::ostringstream script;
};

// Failures here are EXPECTs, so the recording continues past them and the script text is still
// returned.
std::string RecordRoad(const std::string& replay)
{
    GameHarness harness(HarnessOptions{.seed = campaignSeed});
    StageDriver stage(harness);
    Recorder road(harness);
    // The script opens with the command that replays it, written as a script comment.
    road.Line("# " + replay);
    harness.LoadScene("Boot");
    EXPECT_TRUE(road.WaitFor("PrivacyPopup(Clone)/ButtonsGroup/ContinueButton", 10)) << "the consent";
    road.Wait(1);
    EXPECT_TRUE(road.Tap("PrivacyPopup(Clone)/ButtonsGroup/ContinueButton"));
    // The first avatar's screen, once the consent has gone.
    road.Wait(1.5);
    // The next steps use the bare name ContinueButton, which the consent popup's own button also
    // bears, so that popup has to be gone first.
    EXPECT_EQ(harness.Find("PrivacyPopup(Clone)"), nullptr);
    EXPECT_TRUE(road.WaitFor("ContinueButton", 10));
    road.Wait(0.5);
    EXPECT_TRUE(road.Tap("ContinueButton"));
    EXPECT_TRUE(road.WaitFor("WorldButton_w1", 10));
    road.Wait(1.5);
    road.Line("screenshot home.png");
    EXPECT_TRUE(road.Tap("WorldButton_w1"));
    EXPECT_TRUE(road.WaitFor("w1s1", 10));
    road.Wait(1.5);
    road.Line("screenshot map.png");
    EXPECT_TRUE(road.Tap("MissionsButton"));
    road.Wait(1);
    road.Line("screenshot missions-map.png");
    EXPECT_TRUE(road.Tap("MissionsButton"));
    road.Wait(1);
    EXPECT_TRUE(road.Tap("w1s1"));
    EXPECT_TRUE(road.WaitFor("StagePopup(Clone)", 5));
    road.Wait(0.5);
    road.Line("screenshot stage-popup.png");
    EXPECT_TRUE(road.Tap("StagePopup(Clone)/ButtonsGroup/PlayButton"));
    EXPECT_TRUE(road.WaitFor("StageManager", 10));
    // The tutorial builds the palette after its first hints.
    road.Wait(7);
    // Flag and palette are fetched anew each round because play moves on after each painted flag.
    // The loop also ends if the mechanic or the palette disappears.
    while (stage.Mechanic() != nullptr && !stage.Mechanic()->FlagsLeft().empty() && stage.CurrentPalette() != nullptr)
    {
        const Flag* flag = stage.CurrentFlag();
        const Palette* palette = stage.CurrentPalette();
        const Color lost = flag->GetLosedColor().value();
        std::string button;
        // The right button is found by comparing its image colour with the colour the flag has
        // lost. The scan doesn't stop at a match, so if two buttons had that colour the later one
        // would be used.
        for (size_t i = 0; i < palette->colorButtons.size(); ++i)
        {
            if (palette->ButtonImageAt(i)->color == lost)
            {
                button = palette->GetNode().Name() + "/ColorButtons_Group/" + palette->colorButtons[i]->Name();
            }
        }
        EXPECT_TRUE(road.Tap(button));
        road.Wait(0.5);
        // The colour is tapped before the region is touched, because the touch paints with the
        // chosen colour. The path is built from live node names, so the program can find the same
        // region by name.
        road.TouchNode(flag->GetNode().Name() + "/FlagMapingItems_Group/" + flag->losedColorImage->GetNode().Name() + "/Anchor");
        // 1.6 + 1 gives 2.6 seconds, recorded as "wait 2.6", for the next flag and palette to
        // arrive.
        road.Wait(campaignFlagPause + 1);
    }
    EXPECT_TRUE(road.WaitFor("WinPopup(Clone)", 15)) << "the recorded play wins";
    road.Wait(2);
    // The popup's home is the stage map.
    EXPECT_TRUE(road.Tap("WinPopup(Clone)/ButtonsGroup/HomeButton"));
    road.Wait(1);
    EXPECT_TRUE(road.WaitFor("w1s1", 10));
    road.Wait(2);
    road.Line("screenshot map-after-win.png");
    // These expectations are tested only when the program runs the script; the harness checks the
    // third star itself below.
    road.Line(mapWon);
    road.Line("quit");
    const Node* star = harness.Find("w1s1/Banner/StarsGroup/Star3");
    EXPECT_TRUE(star != nullptr && star->ActiveInHierarchy()) << "the recorded play won three stars";
    return road.Text();
}
}

TEST(EndToEnd, ANewPlayerWinsTheFirstStageFromTheMapAndFindsTheNextOneOpen)
{
    const std::filesystem::path binary = BuildFolder() / "pennaquil";
    if (!std::filesystem::exists(binary))
    {
        GTEST_SKIP() << "the game's program is not built";
    }
    const std::filesystem::path folder = BuildFolder() / "e2e-campaign";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Kept without the log redirection so the same text can head the script and, with the
    // redirection added, be run.
    const std::string replay = "cd '" + folder.string() + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + binary.string() +
        "' --data-dir data --seed " + std::to_string(campaignSeed) + " --offscreen --script road.script";
    {
        std::ofstream out(folder / "road.script");
        // The whole harness play happens here, and the block then closes the file before the
        // program opens it.
        out << RecordRoad(replay);
    }
    const int status = std::system((replay + " > out.log 2>&1").c_str());
    std::ifstream log(folder / "out.log");
    const std::string output((std::istreambuf_iterator<char>(log)), {});
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    for (const char* shot : {"home.png", "map.png", "missions-map.png", "stage-popup.png", "map-after-win.png"})
    {
        const auto image = Image::LoadPng((folder / shot).string());
        ASSERT_TRUE(image != nullptr) << shot << " was written\n" << output;
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / "dat" / "dat.json")) << "the win is saved";

    // A relaunch straight onto the map shows the same.
    {
        std::ofstream out(folder / "relaunch.script");
        out << "wait-for w1s1 10\nwait 1\n" << mapWon << "\nscreenshot map-relaunched.png\nquit\n";
    }
    // The data folder is kept from the first run, and the map scene is opened directly, so the
    // stars and the open stage must come from the save. No seed is given, as the script plays no
    // stage.
    const int again = std::system(("cd '" + folder.string() + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + binary.string() +
                                   "' --data-dir data --scene StageSelectionScene --offscreen --script relaunch.script > relaunch.log 2>&1")
                                      .c_str());
    EXPECT_TRUE(WIFEXITED(again) && WEXITSTATUS(again) == 0) << "see relaunch.log in " << folder;
}
}
