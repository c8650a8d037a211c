/*
 * Tests drawing and whole runs of the program without a window. One part renders inside the test
 * process, one starts the built program through a shell and judges its exit code, log and files,
 * and one runs Application directly. The data folder lock is tested both on its own and through a
 * second game. Scratch files live in a GameHarness's data folder, which goes away with the
 * harness.
 */
#include "engine/app/Application.h"
#include "engine/render/SdlRenderer.h"
#include "engine/store/DataFolderLock.h"
#include "tests/app/AppTestScene.h"
#include "tests/support/GameHarness.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sys/wait.h>

namespace pq
{
namespace
{
size_t DistinctColours(const Image& image)
{
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < image.Pixels().size(); i += 4)
    {
        const auto& p = image.Pixels();
        // Four bytes make a pixel and become one 32-bit key: red 200, green 0, blue 0, alpha 255
        // gives 0xC80000FF. The cast comes before the shift so that the top byte is not shifted
        // into the sign of an int.
        colours.insert(uint32_t(p[i]) << 24 | uint32_t(p[i + 1]) << 16 | uint32_t(p[i + 2]) << 8 | p[i + 3]);
    }
    return colours.size();
}

// The interface layer's scene walk may still be a stand-in that draws nothing.
bool SceneWalkDraws(Device& device)
{
    DrawList list;
    CollectSceneDrawList(device, list);
    return !list.commands.empty();
}

std::filesystem::path Binary()
{
    // The program is expected next to the assets folder of the build.
    return std::filesystem::path(PENNAQUIL_BUILD_ASSETS).parent_path() / "pennaquil";
}

// Runs the game's program offscreen and returns its exit code.
int RunGame(const std::string& args, const std::filesystem::path& folder)
{
    // The cd makes relative names in args, such as out.png, land in folder. out.log is overwritten
    // by each run, so ReadLog shows only the latest one.
    const std::string command = "cd '" + folder.string() + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                                Binary().string() + "' --data-dir '" + (folder / "data").string() + "' " + args +
                                " > out.log 2>&1";
    // system returns a wait status, not the exit code. -1 marks an abnormal end and equals none of
    // the codes the tests expect.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadLog(const std::filesystem::path& folder)
{
    std::ifstream in(folder / "out.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}

TEST(Offscreen, AScreenshotOfATestSceneShowsItsGraphics)
{
    apptest::RegisterAppTestScene();
    GameHarness harness;
    Device& device = harness.GetDevice();
    SdlRenderer& renderer = device.Set<SdlRenderer>(SdlRenderer::Create(device, RendererOptions{.offscreen = true}));
    harness.LoadScene("AppTestScene");
    harness.Step();
    if (!SceneWalkDraws(device))
    {
        GTEST_SKIP() << "the scene walk draws nothing yet";
    }
    auto frame = renderer.Capture();
    ASSERT_NE(frame, nullptr);
    // Canvas grey and button red are the two; Done is hidden until a tap.
    EXPECT_GE(DistinctColours(*frame), 2u);
    // The red button: 300x120 units from the canvas centre plus (0, 400), at half scale.
    EXPECT_EQ(frame->PixelAt(270 + 75, 480 + 200 + 30), (Color{200, 0, 0, 255}));
    EXPECT_EQ(frame->PixelAt(10, 10), (Color{40, 40, 40, 255}));
}

class GameProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(Binary())) << Binary() << " is built with the tests";
    }
    GameHarness harness;
    std::filesystem::path folder = harness.DataDir();
};

TEST_F(GameProgram, WritesAScreenshotOffscreenAndExits)
{
    ASSERT_EQ(RunGame("--screenshot out.png --after 0.5", folder), 0) << ReadLog(folder);
    auto shot = Image::LoadPng((folder / "out.png").string());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->Width(), 540);
    EXPECT_EQ(shot->Height(), 960);
    // Nothing in the test creates this folder, so the program must have done it.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "data"));
    // The program was given no scene and so started Boot; the same scene is loaded here to see
    // whether it draws at all.
    harness.LoadScene("Boot");
    if (!SceneWalkDraws(harness.GetDevice()))
    {
        GTEST_SKIP() << "the scene walk draws nothing yet";
    }
    EXPECT_GE(DistinctColours(*shot), 2u);
}

TEST_F(GameProgram, ExitCodesTellWhatWentWrong)
{
    // The codes expected below: 0 for success, 1 for a run that started but failed, 2 for a
    // script, scene or option that cannot be used. The bad script fails on its second line, which
    // is the number the log has to show.
    std::ofstream(folder / "good.txt") << "wait-for Canvas 1\nexpect Canvas\nquit\n";
    std::ofstream(folder / "bad.txt") << "expect Canvas\nexpect NoSuchNode\n";
    std::ofstream(folder / "broken.txt") << "tapp Canvas\n";

    EXPECT_EQ(RunGame("--script good.txt --offscreen", folder), 0) << ReadLog(folder);
    EXPECT_EQ(RunGame("--script bad.txt --offscreen", folder), 1);
    EXPECT_NE(ReadLog(folder).find("bad.txt:2: expect NoSuchNode"), std::string::npos) << ReadLog(folder);
    EXPECT_EQ(RunGame("--script broken.txt --offscreen", folder), 2);
    EXPECT_NE(ReadLog(folder).find("broken.txt:1: unknown command \"tapp\""), std::string::npos);
    EXPECT_EQ(RunGame("--scene NoSuchScene --screenshot x.png", folder), 2);
    EXPECT_NE(ReadLog(folder).find("No scene named \"NoSuchScene\""), std::string::npos);
    EXPECT_EQ(RunGame("--after 1", folder), 2);
    EXPECT_NE(ReadLog(folder).find("Usage: pennaquil"), std::string::npos);
    // /dev/full is a Linux device on which every write fails with "No space left on device".
    if (std::filesystem::exists("/dev/full"))
    {
        EXPECT_EQ(RunGame("--screenshot /dev/full", folder), 1) << "a disk that takes nothing fails the screenshot";
        EXPECT_NE(ReadLog(folder).find("Cannot save image /dev/full: No space left on device"), std::string::npos) << ReadLog(folder);
        EXPECT_EQ(ReadLog(folder).find("Screenshot written"), std::string::npos);
    }
}

TEST_F(GameProgram, ASecondGameOnTheSameDataFolderStopsAtOnceAndChangesNothing)
{
    std::string error;
    // This test plays the first game by holding its lock. Acquire also has to create the data
    // folder, since the settings file is written into it next.
    std::optional<DataFolderLock> running = DataFolderLock::Acquire(folder / "data", error);
    ASSERT_TRUE(running) << error;
    std::ofstream(folder / "data" / "settings.json") << R"({"ColorPoints":12})";
    const auto before = std::filesystem::last_write_time(folder / "data" / "settings.json");
    // Counted with the lock already held, so whatever the lock itself puts there is in both
    // counts.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::recursive_directory_iterator(folder / "data"))
    {
        ++entries;
    }

    EXPECT_EQ(RunGame("--screenshot out.png", folder), 1);
    EXPECT_NE(ReadLog(folder).find("another game is running on the data folder"), std::string::npos) << ReadLog(folder);
    EXPECT_NE(ReadLog(folder).find("--data-dir"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "out.png"));
    size_t after = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::recursive_directory_iterator(folder / "data"))
    {
        ++after;
    }
    EXPECT_EQ(after, entries);
    EXPECT_EQ(std::filesystem::last_write_time(folder / "data" / "settings.json"), before);

    // Once the first game has ended, the folder is free again.
    running.reset();
    EXPECT_EQ(RunGame("--screenshot out.png", folder), 0) << ReadLog(folder);
}

TEST(DataFolderLock, OneHolderAtATimeAndHarnessDevicesNeedNone)
{
    GameHarness first;
    GameHarness second;
    std::string error;
    std::optional<DataFolderLock> lock = DataFolderLock::Acquire(first.DataDir(), error);
    ASSERT_TRUE(lock) << error;
    EXPECT_FALSE(DataFolderLock::Acquire(first.DataDir(), error));
    EXPECT_NE(error.find("--data-dir"), std::string::npos) << error;
    EXPECT_TRUE(DataFolderLock::Acquire(second.DataDir(), error)) << error;
    lock.reset();
    EXPECT_TRUE(DataFolderLock::Acquire(first.DataDir(), error)) << error;
}

namespace
{
// Asks the game to quit half a second in.
class QuitSoon : public Component
{
public:
    void OnStart() override
    {
        RunAfter(0.5, [this] { GetDevice().RequestQuit(); });
    }
};
}

TEST(Application, AQuitBeforeTheScriptOrScreenshotIsDoneFails)
{
    SceneRegistry::Register("QuitSoonScene", [](Device& device) { device.CreateNode("Canvas")->AddComponent<QuitSoon>(); });
    GameHarness scratch;
    const auto folder = scratch.DataDir();
    std::ofstream(folder / "short.txt") << "wait 0.2\nexpect Canvas\n";
    std::ofstream(folder / "long.txt") << "wait 1\nexpect Canvas\n";
    // Runs the game inside this process, so scratch can see its log. The scene quits at 0.5 s: a
    // script that waits 0.2 s or a picture at 0.3 s is done by then, a wait of 1 s or a picture at
    // 1 s is not.
    auto run = [&](const char* script, const char* shot, double after) {
        AppOptions options{.dataDir = folder / "data", .assetsDir = PENNAQUIL_BUILD_ASSETS, .scene = "QuitSoonScene"};
        options.offscreen = true;
        // An empty name has to become an empty path, because folder / "" would give the folder
        // itself.
        options.script = script[0] != 0 ? folder / script : std::filesystem::path();
        options.screenshot = shot[0] != 0 ? folder / shot : std::filesystem::path();
        options.after = after;
        return Application(options).Run();
    };
    EXPECT_EQ(run("short.txt", "", 0), 0);
    EXPECT_EQ(run("long.txt", "", 0), 1);
    EXPECT_TRUE(scratch.Log().Contains("before the script ended"));
    EXPECT_EQ(run("", "late.png", 1), 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "late.png"));
    EXPECT_EQ(run("short.txt", "early.png", 0.3), 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "early.png"));
}
}
