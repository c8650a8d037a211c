/*
 * Drives coroutines on a device frame by frame and checks when each one resumes, in which phase,
 * and what ends it. A routine runs at once up to its first wait when it is started, and later
 * steps happen only while the device is stepped. Components write marks with the frame number into
 * a shared trace, which the tests compare as a whole, so both order and timing are fixed. Frame
 * counts assume the kit's frame length, 1/60 s, unless a case gives its own.
 */
#include "engine/core/Component.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "tests/engine/core/EngineTestKit.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace pq
{
namespace
{
using test::Frames;
using test::PhaseRecorder;
using test::Trace;

// Stamps a mark with the current frame, such as "resumed@30". Frame 0 means that no step has run
// yet.
std::string At(const std::string& what, const Device& device)
{
    return what + "@" + std::to_string(device.FrameCount());
}

class Host : public Component
{
public:
    Trace* trace = nullptr;
    int ticks = 0;

    void Write(const std::string& what) { trace->push_back(what); }

    Routine WaitThenMark(double seconds)
    {
        co_await Seconds(seconds);
        Write(At("resumed", GetDevice()));
    }

    // Counts before it waits, so starting it already gives one tick: after n frames the count is n
    // + 1.
    Routine TickEveryFrame()
    {
        while (true)
        {
            ++ticks;
            co_await NextFrame();
        }
    }

    // The name is taken by value because a coroutine keeps its own copy of such a parameter. A
    // reference to a temporary string would dangle after the first wait.
    Routine Child(std::string name, double seconds)
    {
        Write(name + " begins");
        // With zero seconds the body never suspends, which is how the tests get a child that
        // finishes at once.
        if (seconds > 0)
        {
            co_await Seconds(seconds);
        }
        Write(At(name + " ends", GetDevice()));
    }

    Routine Middle()
    {
        co_await Child("inner", 0.05);
        Write(At("middle ends", GetDevice()));
    }

    Routine Parent()
    {
        Write("parent begins");
        co_await Child("instant", 0);
        co_await Child("child", 0.1);
        co_await Middle();
        Write(At("parent ends", GetDevice()));
    }

    // The stop does not cut the current step short. It takes effect at the next wait, which never
    // resumes, so "after stop" must not appear.
    Routine StopsItself()
    {
        Write("before stop");
        StopAllRoutines();
        co_await NextFrame();
        Write("after stop");
    }

    Routine DestroysItsNode()
    {
        co_await NextFrame();
        // The node is only marked here: the step goes on to write "destroy asked", and the routine
        // ends with its node before the next resume.
        GetDevice().Destroy(&GetNode());
        Write("destroy asked");
        co_await NextFrame();
        Write("after destroy");
    }

    Routine Throws()
    {
        co_await NextFrame();
        throw std::runtime_error("broken step");
    }
};

// Starts routines from the hooks of the frame, to check which phase they resume in.
class PhaseHost : public Component
{
public:
    Trace* trace = nullptr;
    bool startedInFrame = false;

    void OnStart() override
    {
        trace->push_back("Start");
        StartRoutine(NextFrameMark("next frame from start"));
    }
    void OnFrame() override
    {
        trace->push_back("Frame");
        // Runs once, so the second frame shows only the routines carried over from the first.
        if (!startedInFrame)
        {
            startedInFrame = true;
            StartRoutine(EndOfFrameTwice());
            StartRoutine(NextFrameMark("next frame from frame"));
            GetDevice().Destroy(GetNode().Child("Doomed"));
        }
    }

    Routine NextFrameMark(std::string what)
    {
        co_await NextFrame();
        trace->push_back(At(what, GetDevice()));
    }

    // The second wait begins inside the end-of-frame phase itself. It must hold until the next
    // frame's phase and not resume again in the same one.
    Routine EndOfFrameTwice()
    {
        co_await EndOfFrame();
        trace->push_back(At("end of frame", GetDevice()));
        co_await EndOfFrame();
        trace->push_back(At("end of frame again", GetDevice()));
    }
};

class DestroyMark : public Component
{
public:
    Trace* trace = nullptr;
    void OnDestroy() override { trace->push_back("Destroy"); }
};

// A device with one node and one Host that writes to the trace. Member order matters: the node and
// the host are made from the members above them, and the trace is destroyed after the device that
// may still write to it.
struct Fixture
{
    Trace trace;
    Device device{DeviceOptions{.seed = 1}};
    Node* node = device.CreateNode("Host");
    Host* host = node->AddComponent<Host>();

    Fixture() { host->trace = &trace; }
};
}

TEST(Routines, WaitOfSecondsResumesOnTheFirstFrameAtOrPastIt)
{
    struct Case
    {
        double seconds;
        float frameDelta;
        uint64_t expectedFrame;
    };
    // For example 0.51 s at 1/60 s a frame needs 30.6 frames, so the wait ends on frame 31. The
    // 0.7f case expects frame 1, so a shortfall as small as float rounding must still count as
    // reached.
    const Case cases[] = {
        {0.0, test::frameSeconds, 1},   // never within the frame that started it
        {1.0 / 60, test::frameSeconds, 1},
        {0.5, test::frameSeconds, 30},
        {0.51, test::frameSeconds, 31},
        {1.0, test::frameSeconds, 60},
        {0.25, 1.0f, 1},                // a long frame passes the wait at once
        {0.3, 0.1f, 3},
        {0.7, 0.1f, 7},
        {0.7, 0.7f, 1},                 // 0.7f falls just short of 0.7
    };
    for (const Case& c : cases)
    {
        Fixture f;
        f.host->StartRoutine(f.host->WaitThenMark(c.seconds));
        // Stops at the first mark. The limit of 200 frames keeps a routine that never resumes from
        // hanging the test.
        for (int i = 0; i < 200 && f.trace.empty(); ++i)
        {
            f.device.Step(c.frameDelta);
        }
        EXPECT_EQ(f.trace, (Trace{"resumed@" + std::to_string(c.expectedFrame)}))
            << c.seconds << " s at " << c.frameDelta << " s a frame";
    }
}

TEST(Routines, ResumeInThePhaseTheFrameOrderGives)
{
    Trace trace;
    Device device(DeviceOptions{.seed = 1});
    // Writes the device's own phases into the same trace as the component hooks, so their order
    // against each other can be checked.
    device.Get<PhaseRecorder>().trace = &trace;
    Node* node = device.CreateNode("Node");
    node->AddComponent<PhaseHost>()->trace = &trace;
    node->CreateChild("Doomed")->AddComponent<DestroyMark>()->trace = &trace;
    Frames(device, 2);
    // A next-frame wait resumes after that frame's OnFrame calls and before layout, whether it
    // began in OnStart or in OnFrame.
    EXPECT_EQ(trace, (Trace{
                         "BeginFrame", "Start", "Frame", "Layout",
                         // EndOfFrame awaited in OnFrame: after layout, before the frame's destroys.
                         "end of frame@1", "Destroy", "Draw",
                         "BeginFrame", "Frame", "next frame from start@2", "next frame from frame@2", "Layout",
                         "end of frame again@2", "Draw",
                     }));
}

TEST(Routines, UntilChecksFromTheNextFrameAndResumesWhenTheConditionHolds)
{
    Fixture f;
    // True from the start, yet the routine must not pass its first wait until frame 1.
    bool ready = true;
    int resumedAt = 0;
    f.host->StartRoutine([&]() -> Routine {
        co_await Until([&] { return ready; });
        resumedAt = static_cast<int>(f.device.FrameCount());
        ready = false;
        co_await Until([&] { return ready; });
        resumedAt = static_cast<int>(f.device.FrameCount());
    });
    EXPECT_EQ(resumedAt, 0);
    Frames(f.device, 1);
    EXPECT_EQ(resumedAt, 1);
    // Frames 2 to 6 pass with the condition false. It turns true before frame 7, which is where
    // the routine resumes.
    Frames(f.device, 5);
    EXPECT_EQ(resumedAt, 1);
    ready = true;
    Frames(f.device, 1);
    EXPECT_EQ(resumedAt, 7);
}

TEST(Routines, StopWithTheirComponentNodeActivationOrHandle)
{
    struct Case
    {
        const char* how;
        std::function<void(Fixture&, RoutineHandle)> stop;
    };
    // Each way of stopping gets its own fixture and the same ticking routine, so one set of checks
    // covers them all.
    const Case cases[] = {
        {"component removed", [](Fixture& f, RoutineHandle) { f.device.Destroy(f.host); }},
        {"node destroyed", [](Fixture& f, RoutineHandle) { f.device.Destroy(f.node); }},
        {"node deactivated", [](Fixture& f, RoutineHandle) { f.node->SetActive(false); }},
        {"parent deactivated",
            [](Fixture& f, RoutineHandle) {
                Node* parent = f.device.CreateNode("Parent");
                // Only an ancestor is switched off here. The node's own active flag is not
                // touched, so the routine has to follow the state of the whole hierarchy.
                f.node->SetParent(parent);
                parent->SetActive(false);
            }},
        {"StopAllRoutines", [](Fixture& f, RoutineHandle) { f.host->StopAllRoutines(); }},
        {"StopRoutine", [](Fixture& f, RoutineHandle h) { f.host->StopRoutine(h); }},
        {"its handle", [](Fixture&, RoutineHandle h) { h.Stop(); }},
    };
    for (const Case& c : cases)
    {
        Fixture f;
        const RoutineHandle handle = f.host->StartRoutine(f.host->TickEveryFrame());
        Frames(f.device, 3);
        // One tick from the start itself plus one for each of the three frames.
        ASSERT_EQ(f.host->ticks, 4) << c.how;
        ASSERT_TRUE(handle.Running()) << c.how;
        // Some cases destroy the host. The handle reads as empty then, so the later tick check is
        // skipped for them.
        const Handle<Host> alive(f.host);
        c.stop(f, handle);
        const int ticksAtStop = alive ? alive->ticks : f.host->ticks;
        Frames(f.device, 3);
        EXPECT_FALSE(handle.Running()) << c.how;
        EXPECT_EQ(f.device.Routines().Count(), 0u) << c.how;
        if (alive)
        {
            EXPECT_EQ(alive->ticks, ticksAtStop) << c.how;
        }
    }
}

TEST(Routines, KeepRunningWhileTheirComponentIsDisabledAndStayStoppedAfterReactivation)
{
    Fixture f;
    f.host->StartRoutine(f.host->TickEveryFrame());
    // Disabling the component leaves its routines running: one tick at the start and two frames
    // make 3. Deactivating the node below ends them for good, and activating it again does not
    // bring them back.
    f.host->SetEnabled(false);
    Frames(f.device, 2);
    EXPECT_EQ(f.host->ticks, 3);

    f.node->SetActive(false);
    f.node->SetActive(true);
    Frames(f.device, 2);
    EXPECT_EQ(f.host->ticks, 3);
}

TEST(Routines, ThatStopThemselvesOrDestroyTheirNodeEndSafely)
{
    {
        Fixture f;
        const RoutineHandle handle = f.host->StartRoutine(f.host->StopsItself());
        Frames(f.device, 3);
        EXPECT_EQ(f.trace, (Trace{"before stop"}));
        EXPECT_FALSE(handle.Running());
    }
    {
        Fixture f;
        const Handle<Node> node(f.node);
        f.host->StartRoutine(f.host->DestroysItsNode());
        Frames(f.device, 3);
        EXPECT_EQ(f.trace, (Trace{"destroy asked"}));
        EXPECT_FALSE(node);
        EXPECT_EQ(f.device.Routines().Count(), 0u);
    }
    {
        // Stopped from inside its own step, through its own handle.
        Fixture f;
        // The handle is only known once StartRoutine returns, after the body has already run to
        // its first wait. Sharing it by pointer lets the body see the value assigned later, and
        // the wait before Stop makes sure it is there.
        auto handle = std::make_shared<RoutineHandle>();
        *handle = f.host->StartRoutine([&f, handle]() -> Routine {
            co_await NextFrame();
            handle->Stop();
            // Still written, because a routine stopped from inside its own step runs on to its
            // next wait.
            f.trace.push_back("stopped");
            co_await NextFrame();
            f.trace.push_back("still running");
        });
        Frames(f.device, 3);
        EXPECT_EQ(f.trace, (Trace{"stopped"}));
    }
}

TEST(Routines, NestedRoutinesRunInOrderAndAnInstantChildDoesNotCostAFrame)
{
    Fixture f;
    f.host->StartRoutine(f.host->Parent());
    // No frame has run yet. The instant child finishes within the start, and the parent goes
    // straight on to the next child.
    EXPECT_EQ(f.trace, (Trace{"parent begins", "instant begins", "instant ends@0", "child begins"}));
    Frames(f.device, 20);
    // 0.1 s is frame 6; the inner 0.05 s starts there and ends at frame 6 + 3.
    EXPECT_EQ(f.trace, (Trace{"parent begins", "instant begins", "instant ends@0", "child begins", "child ends@6",
                           "inner begins", "inner ends@9", "middle ends@9", "parent ends@9"}));
}

TEST(Routines, StoppingAParentEndsTheChildItWaitsOn)
{
    Fixture f;
    const RoutineHandle handle = f.host->StartRoutine(f.host->Parent());
    // Frame 8 lies between the end of "child" on frame 6 and the end of "inner" on frame 9, so the
    // parent is two levels deep in waits when it is stopped.
    Frames(f.device, 8);
    handle.Stop();
    Frames(f.device, 20);
    EXPECT_EQ(f.trace.back(), "inner begins");
    // Counts zero only if the nested routines were released along with the parent.
    EXPECT_EQ(f.device.Routines().Count(), 0u);
}

TEST(Routines, ExceptionStopsOnlyThatRoutineAndIsLogged)
{
    LogCapture log;
    log.Silence();
    Fixture f;
    f.host->StartRoutine(f.host->Throws());
    // Started after the failing routine, to show that the frame carries on past the exception: one
    // tick at the start and three frames make 4.
    f.host->StartRoutine(f.host->TickEveryFrame());
    Frames(f.device, 3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken step"));
    EXPECT_EQ(f.host->ticks, 4);
    EXPECT_EQ(f.device.Routines().Count(), 1u);
}

TEST(Routines, CapturingCallableLivesAsLongAsItsRoutine)
{
    Fixture f;
    auto shared = std::make_shared<int>(0);
    std::weak_ptr<int> watch = shared;
    // Moving the pointer in makes the callable its only owner. The coroutine body reads its
    // captures through the callable, so the callable must be kept until the routine ends, although
    // it was passed as a temporary.
    f.host->StartRoutine([counter = std::move(shared)]() -> Routine {
        for (int i = 0; i < 3; ++i)
        {
            co_await NextFrame();
            ++*counter;
        }
    });
    Frames(f.device, 2);
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(*watch.lock(), 2);
    // The first of these frames is the third resume: it ends the loop, and with the routine gone
    // the counter is freed.
    Frames(f.device, 2);
    EXPECT_TRUE(watch.expired());
}

TEST(Routines, RunAfterRunsOnceOrNeverWhenItsComponentEndsFirst)
{
    Fixture f;
    int runs = 0;
    f.host->RunAfter(0.5, [&] { ++runs; });
    // Half a second is 30 frames, so frame 29 is the last on which nothing may have run.
    Frames(f.device, 29);
    EXPECT_EQ(runs, 0);
    // Goes far past frame 30, so a callback that repeated would be counted again.
    Frames(f.device, 40);
    EXPECT_EQ(runs, 1);

    f.host->RunAfter(0.5, [&] { ++runs; });
    Frames(f.device, 10);
    f.device.Destroy(f.host);
    Frames(f.device, 60);
    EXPECT_EQ(runs, 1);
}

TEST(Routines, NotStartedOnAnInactiveNode)
{
    LogCapture log;
    log.Silence();
    Fixture f;
    f.node->SetActive(false);
    const RoutineHandle handle = f.host->StartRoutine(f.host->TickEveryFrame());
    EXPECT_FALSE(handle);
    // Zero ticks shows that not even the part before the first wait was run.
    EXPECT_EQ(f.host->ticks, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not started"));
}
}
