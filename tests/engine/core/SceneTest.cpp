/*
 * Switches between two small registered scenes and watches the order in which nodes are torn down
 * and built, then checks which objects belong to which device. Scene builders are global and take
 * only a device, so they reach the running test's trace through a shared pointer that the fixture
 * sets and clears. Scene changes are requests: they are carried out while the device is stepped,
 * which is why the tests run a frame before looking. The last tests run two devices side by side
 * to show that clocks, instances and routines stay apart.
 */
#include "engine/core/Component.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "tests/engine/core/EngineTestKit.h"

#include <gtest/gtest.h>

namespace pq
{
namespace
{
using test::Frames;
using test::HookRecorder;
using test::Trace;

// The trace that the scene builders below write to; each test sets it.
Trace* sceneTrace = nullptr;

// Gives the root a name made from the scene's, such as "firstRoot", which the tests use to look it
// up. The trace pointer must be set before any scene is built, since it is dereferenced here.
void BuildNamed(Device& device, const char* scene)
{
    device.CreateNode(std::string(scene) + "Root")->AddComponent<HookRecorder>(*sceneTrace, scene);
}

// Its single static object below registers both scenes during start-up, before any test runs. The
// builders read the trace pointer when they are called, not when they are registered.
struct RegisterScenes
{
    RegisterScenes()
    {
        SceneRegistry::Register("SceneTestFirst", [](Device& d) { BuildNamed(d, "first"); });
        SceneRegistry::Register("SceneTestSecond", [](Device& d) { BuildNamed(d, "second"); });
    }
};
const RegisterScenes registerScenes;

// Keeps itself only if it is the first of its kind on its device. A later copy fails to register
// and asks for its own node to be destroyed.
class SoundService : public Component
{
public:
    bool registered = false;
    void OnCreate() override
    {
        registered = GetDevice().RegisterInstance(this);
        if (!registered)
        {
            GetDevice().Destroy(&GetNode());
        }
    }
};

// Notes which device was current and what its clock read in each of its frames and routines.
class ClockReader : public Component
{
public:
    std::vector<std::pair<Device*, double>> frames;
    int resumed = 0;
    void OnFrame() override { frames.emplace_back(Device::CurrentOrNull(), GetDevice().Time()); }
    Routine WaitHalfASecond()
    {
        co_await Seconds(0.5);
        ++resumed;
    }
    Routine Forever()
    {
        while (true)
        {
            co_await NextFrame();
            ++resumed;
        }
    }
};

// Starts with the first scene loaded and past its first frame, then clears the trace, so tests see
// only what they cause. The trace is declared before the device because the recorders can still
// write to it while the device is being destroyed.
struct SceneFixture
{
    Trace trace;
    Device device{DeviceOptions{.seed = 1}};
    SceneFixture()
    {
        sceneTrace = &trace;
        device.LoadSceneImmediately("SceneTestFirst");
        Frames(device, 1);
        trace.clear();
    }
    ~SceneFixture() { sceneTrace = nullptr; }
};
}

TEST(Scenes, LoadSceneSwitchesAtTheEndOfTheFrameAndTearsTheOldOneDown)
{
    SceneFixture f;
    const Handle<Node> oldRoot(f.device.Find("firstRoot"));
    f.device.LoadScene("SceneTestSecond");
    EXPECT_EQ(f.device.ActiveSceneName(), "SceneTestFirst");
    Frames(f.device, 1);
    // The old scene still gets its whole last frame before it is torn down. The new one is created
    // and enabled in that same frame, but its start waits for the next.
    EXPECT_EQ(f.trace, (Trace{"first:Frame", "first:Disable", "first:Destroy", "second:Create", "second:Enable"}));
    EXPECT_EQ(f.device.ActiveSceneName(), "SceneTestSecond");
    EXPECT_FALSE(oldRoot);
    EXPECT_NE(f.device.Find("secondRoot"), nullptr);
    f.trace.clear();
    Frames(f.device, 1);
    EXPECT_EQ(f.trace, (Trace{"second:Start", "second:Frame"}));
}

TEST(Scenes, AsyncLoadHoldsAtNineTenthsUntilActivationIsAllowed)
{
    SceneFixture f;
    std::shared_ptr<AsyncSceneLoad> load = f.device.LoadSceneAsync("SceneTestSecond");
    // Set before the first frame, so the load has no chance to activate earlier.
    load->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i)
    {
        // More frames than the load needs: progress must climb, never fall, and then rest at 0.9.
        Frames(f.device, 1);
        progress.push_back(load->Progress());
    }
    EXPECT_EQ(progress.back(), 0.9f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FALSE(load->IsDone());
    EXPECT_EQ(f.device.ActiveSceneName(), "SceneTestFirst");

    load->allowSceneActivation = true;
    Frames(f.device, 1);
    EXPECT_TRUE(load->IsDone());
    EXPECT_FALSE(load->Failed());
    EXPECT_EQ(load->Progress(), 1.0f);
    EXPECT_EQ(f.device.ActiveSceneName(), "SceneTestSecond");
}

TEST(Scenes, NodesMarkedToSurviveKeepTheirStateAndRoutinesAcrossASwitch)
{
    SceneFixture f;
    Node* keeper = f.device.CreateNode("Keeper");
    f.device.CreateNode("Child", keeper);
    auto* reader = keeper->AddComponent<ClockReader>();
    reader->StartRoutine(reader->Forever());
    f.device.DontDestroyOnLoad(keeper);
    f.device.LoadScene("SceneTestSecond");
    Frames(f.device, 3);
    EXPECT_EQ(f.device.Find("Keeper/Child")->Parent(), keeper);
    // One resume for each of the three frames, including the one in which the scene was switched.
    EXPECT_EQ(reader->resumed, 3);
    // Surviving roots come after the roots of the new scene, even though this node is older.
    EXPECT_EQ(f.device.Roots().back(), keeper);

    LogCapture log;
    log.Silence();
    f.device.DontDestroyOnLoad(f.device.Find("Keeper/Child"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Only a root node"));
}

TEST(Scenes, UnknownSceneIsLoggedAndTheSceneStays)
{
    LogCapture log;
    log.Silence();
    SceneFixture f;
    f.device.LoadScene("NoSuchScene");
    Frames(f.device, 1);
    EXPECT_EQ(f.device.ActiveSceneName(), "SceneTestFirst");
    EXPECT_NE(f.device.Find("firstRoot"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NoSuchScene"));

    // Drops the message of the first attempt, so the last check can only be met by the
    // asynchronous one.
    log.Clear();
    std::shared_ptr<AsyncSceneLoad> load = f.device.LoadSceneAsync("NoSuchScene");
    // Code that waits for IsDone alone would wait for ever on a failed load. It has to look at
    // Failed as well.
    Frames(f.device, 10);
    EXPECT_TRUE(load->Failed());
    EXPECT_FALSE(load->IsDone()) << "a load that did not happen is never reported done";
    EXPECT_EQ(f.device.ActiveSceneName(), "SceneTestFirst");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NoSuchScene"));
}

TEST(Managers, InstanceIsTheFirstLiveOneAndReadsNullOnceDestroyed)
{
    Device device(DeviceOptions{.seed = 1});
    Device other(DeviceOptions{.seed = 2});
    auto* first = device.CreateNode("Sound")->AddComponent<SoundService>();
    // Shares the node name with the first, so it is the component type that decides the clash.
    auto* copy = device.CreateNode("Sound")->AddComponent<SoundService>();
    EXPECT_TRUE(first->registered);
    EXPECT_FALSE(copy->registered);
    EXPECT_EQ(device.Instance<SoundService>(), first);
    EXPECT_EQ(other.Instance<SoundService>(), nullptr) << "instances belong to their device";
    // Destruction is deferred to the frame, which is why the copy could still be read above.
    Frames(device, 1);
    EXPECT_EQ(device.Roots().size(), 1u) << "the copy removed itself";

    device.Destroy(&first->GetNode());
    Frames(device, 1);
    EXPECT_EQ(device.Instance<SoundService>(), nullptr);
    auto* next = device.CreateNode("Sound")->AddComponent<SoundService>();
    EXPECT_TRUE(next->registered);
    EXPECT_EQ(device.Instance<SoundService>(), next);
}

TEST(TwoDevices, EachStepRunsOnItsOwnDeviceAndClock)
{
    Device a(DeviceOptions{.seed = 1});
    Device b(DeviceOptions{.seed = 2});
    auto* onA = a.CreateNode("Reader")->AddComponent<ClockReader>();
    auto* onB = b.CreateNode("Reader")->AddComponent<ClockReader>();
    Device::Use(a);
    // Both devices hand out routine ids from 1: the handles must still tell them apart.
    const RoutineHandle waitOnA = onA->StartRoutine(onA->WaitHalfASecond());
    const RoutineHandle waitOnB = onB->StartRoutine(onB->WaitHalfASecond());
    EXPECT_EQ(waitOnA.Id(), waitOnB.Id());

    // 40 frames are about 0.67 s, past the half second that both routines wait for, but only on
    // a's clock.
    Frames(a, 40);
    EXPECT_EQ(onA->resumed, 1);
    EXPECT_EQ(onB->resumed, 0) << "b's clock has not moved";
    EXPECT_EQ(&Device::Current(), &a) << "a step restores the device that was current";

    Frames(b, 10);
    EXPECT_EQ(onB->frames.back().first, &b);
    EXPECT_NEAR(onB->frames.back().second, 10 * test::frameSeconds, 1e-6);
    // Device a is current and has used the same id, so the handle must reach its own device and
    // not the current one.
    waitOnB.Stop();
    // Brings b to 50 frames, well past the 30 its wait needed, so a zero count means that the stop
    // worked.
    Frames(b, 40);
    EXPECT_EQ(onB->resumed, 0);

    Device::Use(b);
    EXPECT_EQ(&Device::Current(), &b);
}

TEST(TwoDevices, DestroyingTheCurrentDeviceHandsOverToTheOtherOne)
{
    // Held by pointer so that it can be destroyed while b is still alive.
    auto a = std::make_unique<Device>(DeviceOptions{.seed = 1});
    Device b(DeviceOptions{.seed = 2});
    Device::Use(*a);
    a.reset();
    EXPECT_EQ(Device::CurrentOrNull(), &b);
}
}
