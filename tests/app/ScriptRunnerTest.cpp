/*
 * Plays short scripts through ScriptRunner on a GameHarness and checks the input, device time,
 * failure text and exit code they leave behind. ScriptRun does the whole run in its constructor:
 * it loads AppTestScene, parses the text, then alternates the runner's Update with the harness's
 * Step, so a test only reads the outcome afterwards. The screenshot and mask tests run their own
 * loop, because one needs a renderer and the other its own nodes.
 */
#include "engine/app/ScriptRunner.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RectMask.h"
#include "tests/app/AppTestScene.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace pq
{
namespace
{
using apptest::TapTarget;

struct ScriptRun
{
    // Declared before the runner, which works on this harness's device, so that the runner is
    // destroyed first.
    GameHarness harness;
    std::unique_ptr<ScriptRunner> runner;
    int frames = 0;

    explicit ScriptRun(const std::string& text)
    {
        apptest::RegisterAppTestScene();
        harness.LoadScene("AppTestScene");
        std::string error;
        auto script = Script::Parse(text, "test.txt", error);
        EXPECT_TRUE(script) << error;
        // A text that does not parse is replaced by an empty script: the check above reports the
        // error and the constructor goes on without dereferencing an empty result.
        runner = std::make_unique<ScriptRunner>(harness.GetDevice(), script ? std::move(*script) : Script());
        // As the offscreen loop does, with a bound so a broken runner cannot hang the test.
        while (true)
        {
            runner->Update();
            // Checked between Update and Step, so frames counts only the steps taken before the
            // end: a script that ends in its first Update takes none. The bound of 6000 frames is
            // 100 s at 60 frames a second.
            if (runner->Finished() || frames > 6000)
            {
                break;
            }
            harness.Step();
            ++frames;
        }
    }
    TapTarget& Button() { return *harness.Find("Canvas/Button")->GetComponent<TapTarget>(); }
};
}

TEST(ScriptRunner, TapsWaitsAndChecksLikeAPlayer)
{
    // The 2 after "wait-for Later" is a limit, not a delay, so the whole script ends a few frames
    // after 1 s and not after 2 s.
    ScriptRun run("expect Button\n"
            "tap Button\n"
            "expect Canvas/Done\n"
            "wait-for Later 2\n"
            "touch 10 20\n"
            "touch-node Button\n"
            "back\n");
    EXPECT_TRUE(run.runner->Finished());
    EXPECT_FALSE(run.runner->Failed()) << run.runner->Failure();
    EXPECT_EQ(run.runner->ExitCode(), 0);
    EXPECT_EQ(run.Button().taps, 2);
    EXPECT_EQ(run.Button().backs, 1);
    // touch-node presses at the node's own position (here its top-left pivot).
    EXPECT_EQ(run.Button().lastPress, run.harness.Find("Button")->WorldPosition());
    // The timer reveals "Later" after 1 s; the script went on as soon as it appeared.
    EXPECT_NEAR(run.harness.GetDevice().Time(), 1.0 + 5.0 / 60, 1.5 / 60);
}

TEST(ScriptRunner, ADragPressesMovesEveryFrameAndReleasesAtItsEnd)
{
    ScriptRun run("drag 20 30 320 630 0.5\n"
            "expect-not Canvas/Done\n");
    EXPECT_FALSE(run.runner->Failed()) << run.runner->Failure();
    EXPECT_EQ(run.Button().lastPress, (Vec2{20, 30}));
    EXPECT_EQ(run.Button().lastRelease, (Vec2{320, 630}));
    // Half a second of moves at 60 frames a second.
    EXPECT_GE(run.Button().heldMoves, 29);
    // 0.5 s gives 30 moves; the bounds leave room for one fewer or two more around the press and
    // the release.
    EXPECT_LE(run.Button().heldMoves, 32);
}

TEST(ScriptRunner, ExpectNotFailsWhileTheNodeIsThere)
{
    ScriptRun run("expect-not Button\n");
    EXPECT_TRUE(run.runner->Failed());
    // A failure starts with the name given to Parse, then the line, counted from 1, then the
    // command as written.
    EXPECT_NE(run.runner->Failure().find("test.txt:1: expect-not Button"), std::string::npos) << run.runner->Failure();
}

TEST(ScriptRunner, WaitUsesTheDeviceClock)
{
    ScriptRun run("wait 0.5\nwait 0.25\n");
    // 0.5 s is 30 frames and 0.25 s is 15. The sum must match exactly, so going from one wait to
    // the next may not cost a frame.
    EXPECT_EQ(run.frames, 45);
}

TEST(ScriptRunner, AFailedCheckStopsWithExitCodeOneAndSaysWhat)
{
    const struct
    {
        const char* text;
        const char* failure;
        // Device time in seconds when the run should end, compared within a frame and a half: 0
        // for a command that fails at once, 0.5 for the wait-for that first uses up its limit.
        double endsAt;
    } cases[] = {
        {"expect Button\nexpect Nowhere\ntap Button", "test.txt:2: expect Nowhere: no active node", 0},
        // An inactive node is not there for a player.
        {"expect Done", "test.txt:1: expect Done: no active node", 0},
        {"wait-for Never 0.5", "test.txt:1: wait-for Never: no active node after 0.5 s", 0.5},
        {"tap Ghost", "test.txt:1: tap Ghost: no active node", 0},
        {"touch-node Ghost", "test.txt:1: touch-node Ghost: no active node", 0},
        {"screenshot a.png", "test.txt:1: screenshot a.png: could not be written", 0},
    };
    for (const auto& c : cases)
    {
        // A new run for each case, so the clock and the tap count start from zero.
        ScriptRun run(c.text);
        EXPECT_TRUE(run.runner->Failed()) << c.text;
        EXPECT_EQ(run.runner->ExitCode(), 1);
        EXPECT_NE(run.runner->Failure().find(c.failure), std::string::npos) << run.runner->Failure();
        EXPECT_TRUE(run.harness.Log().Contains(LogLevel::Error, c.failure));
        EXPECT_NEAR(run.harness.GetDevice().Time(), c.endsAt, 1.5 / 60) << c.text;
        // The first case has a tap after its failing line; no taps shows that the script stopped
        // there.
        EXPECT_EQ(run.Button().taps, 0) << c.text;
    }
}

TEST(ScriptRunner, QuitEndsTheScriptThere)
{
    ScriptRun run("quit\ntap Button\n");
    EXPECT_TRUE(run.runner->Finished());
    EXPECT_FALSE(run.runner->Failed());
    EXPECT_EQ(run.Button().taps, 0);
}

TEST(ScriptRunner, ScreenshotsTheLastFrame)
{
    apptest::RegisterAppTestScene();
    GameHarness harness;
    // ScriptRun sets no renderer, and the table above expects its screenshot to fail. This test
    // sets an offscreen one before the scene loads.
    harness.GetDevice().Set<SdlRenderer>(SdlRenderer::Create(harness.GetDevice(), RendererOptions{.offscreen = true}));
    harness.LoadScene("AppTestScene");
    const auto file = harness.DataDir() / "shots/one.png";
    std::string error;
    ScriptRunner runner(harness.GetDevice(), *Script::Parse("wait 0.1\nscreenshot " + file.string(), "t.txt", error));
    // The wait of 0.1 s takes about 6 frames, so 20 are plenty, and the loop still ends if the
    // runner never finishes.
    for (int i = 0; i < 20 && !runner.Finished(); ++i)
    {
        runner.Update();
        harness.Step();
    }
    EXPECT_FALSE(runner.Failed()) << runner.Failure();
    EXPECT_TRUE(std::filesystem::exists(file));
}
}

namespace pq
{
TEST(ScriptRunner, ATapOnANodeScrolledOutOfItsMaskFailsInsteadOfLandingElsewhere)
{
    struct Case
    {
        const char* target;
        bool fails;
    };
    const Case cases[] = {{"Visible", false}, {"Hidden", true}, {"Straddling", false}};
    for (const Case& c : cases)
    {
        GameHarness harness;
        Node* view = harness.GetDevice().CreateNode("View");
        RectLayout::Place(*view, {0, 0}, {100, 100}, {300, 300});
        view->AddComponent<RectMask>();
        auto place = [&](const char* name, Vec2 topLeft) {
            Node* node = view->CreateChild(name);
            RectLayout::Place(*node, {0, 0}, topLeft, {100, 100});
        };
        // The mask is 300 by 300. In its coordinates Visible spans 50 to 150 both ways and Hidden
        // starts at y 900, far outside. Straddling spans x 250 to 350, so its centre is at x 300,
        // on the very edge, which has to count as inside.
        place("Visible", {50, 50});
        place("Hidden", {50, 900});
        // Its centre is still inside the view.
        place("Straddling", {250, 120});
        harness.Step();
        std::string error;
        auto script = Script::Parse(std::string("tap ") + c.target + "\n", "test.txt", error);
        ASSERT_TRUE(script) << error;
        ScriptRunner runner(harness.GetDevice(), std::move(*script));
        for (int frame = 0; frame < 10 && !runner.Finished(); ++frame)
        {
            runner.Update();
            harness.Step();
        }
        EXPECT_EQ(runner.Failed(), c.fails) << c.target << ": " << runner.Failure();
        if (c.fails)
        {
            // The reason must be the mask, not the "no active node" of a missing target.
            EXPECT_NE(runner.Failure().find("clipped"), std::string::npos) << runner.Failure();
        }
    }
}
}
