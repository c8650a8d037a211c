/*
 * Checks how the device takes nodes and components apart: a destroy request only marks its target,
 * and the removal with its hooks comes at the end of a frame. The tests request destruction, step
 * the device and compare the hook trace, the handles and the list of roots. Where creation hooks
 * would get in the way, a warm-up frame runs first and the trace is cleared.
 */
#include "engine/core/Component.h"
#include "engine/core/Device.h"
#include "tests/engine/core/EngineTestKit.h"

#include <gtest/gtest.h>

namespace pq
{
namespace
{
using test::AddRecorder;
using test::Frames;
using test::HookRecorder;
using test::Trace;

// Destroys another node from its own OnDestroy.
class TakesOtherDown : public Component
{
public:
    Handle<Node> other;
    // When two of these point at each other, the second call names a node that is already being
    // destroyed.
    void OnDestroy() override { GetDevice().Destroy(other.Get()); }
};
}

TEST(Destroy, TakesEffectAtTheEndOfTheFrameForTheWholeSubtree)
{
    Trace trace;
    Device device(DeviceOptions{.seed = 1});
    Node* parent = device.CreateNode("Parent");
    Node* child = device.CreateNode("Child", parent);
    AddRecorder(*parent, trace, "parent");
    HookRecorder* childRecorder = AddRecorder(*child, trace, "child");
    Frames(device, 1);
    trace.clear();

    const Handle<Node> parentHandle(parent);
    const Handle<Node> childHandle(child);
    const Handle<HookRecorder> recorderHandle(childRecorder);
    device.Destroy(parent);
    EXPECT_TRUE(parentHandle);
    EXPECT_EQ(device.Find("Parent"), nullptr) << "a node on its way out is no longer found";

    Frames(device, 1);
    // Both nodes still get their frame. The parent is then disabled and destroyed before the
    // child's turn comes.
    EXPECT_EQ(trace, (Trace{"parent:Frame", "child:Frame", "parent:Disable", "parent:Destroy", "child:Disable",
                         "child:Destroy"}));
    EXPECT_FALSE(parentHandle);
    EXPECT_FALSE(childHandle);
    EXPECT_FALSE(recorderHandle);
    EXPECT_EQ(parentHandle.Get(), nullptr);
}

TEST(Destroy, TwiceOrWithATimerAsWellIsHarmlessAndOnDestroyRunsOnce)
{
    Trace trace;
    Device device(DeviceOptions{.seed = 1});
    Node* node = device.CreateNode("Node");
    AddRecorder(*node, trace, "n");
    // Due after 12 frames, when the immediate request below has long removed the node; the 30
    // frames stepped make sure the timer runs out.
    device.Destroy(node, 0.2);
    device.Destroy(node);
    device.Destroy(node);
    device.Destroy(node->GetComponent<HookRecorder>());
    Frames(device, 30);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "n:Destroy"), 1);
    EXPECT_TRUE(device.Roots().empty());
}

TEST(Destroy, DelayedDestructionFiresOnAnInactiveNodeWhenTheDelayHasPassed)
{
    Trace trace;
    Device device(DeviceOptions{.seed = 1});
    Node* node = device.CreateNode("Node");
    AddRecorder(*node, trace, "n");
    const Handle<Node> handle(node);
    device.Destroy(node, 0.5);
    node->SetActive(false);
    // 0.5 s is 30 frames, so after 29 the node must still exist.
    Frames(device, 29);
    EXPECT_TRUE(handle);
    Frames(device, 1);
    EXPECT_FALSE(handle);
    // The node was active when the recorder was added, so it was created and is owed its
    // OnDestroy.
    EXPECT_EQ(trace.back(), "n:Destroy");

    // A node that was never active was never created, so it gets no OnDestroy either.
    trace.clear();
    Node* dormant = device.CreateNode("Dormant");
    // Has to come before the recorder is added, or OnCreate would run at once.
    dormant->SetActive(false);
    AddRecorder(*dormant, trace, "d");
    device.Destroy(dormant, 0.1);
    Frames(device, 10);
    EXPECT_TRUE(device.Roots().empty());
    EXPECT_TRUE(trace.empty());
}

TEST(Destroy, ComponentAloneLeavesItsNodeAndDisablesBeforeItGoes)
{
    Trace trace;
    Device device(DeviceOptions{.seed = 1});
    Node* node = device.CreateNode("Node");
    HookRecorder* recorder = AddRecorder(*node, trace, "c");
    Frames(device, 1);
    trace.clear();
    device.Destroy(recorder);
    // The component can still be fetched until the frame ends, unlike a dying node, which Find no
    // longer returns.
    EXPECT_NE(node->GetComponent<HookRecorder>(), nullptr);
    Frames(device, 1);
    // A component on its way out gets no more frames.
    EXPECT_EQ(trace, (Trace{"c:Disable", "c:Destroy"}));
    EXPECT_EQ(node->GetComponent<HookRecorder>(), nullptr);
    EXPECT_EQ(device.Find("Node"), node);
}

TEST(Destroy, OnDestroyMayDestroyMoreInTheSameFrame)
{
    Device device(DeviceOptions{.seed = 1});
    Node* first = device.CreateNode("First");
    Node* second = device.CreateNode("Second");
    first->AddComponent<TakesOtherDown>()->other = second;
    second->AddComponent<TakesOtherDown>()->other = first;
    device.Destroy(first);
    Frames(device, 1);
    // First takes Second down from its hook, and Second asks for First again; one frame must clear
    // both.
    EXPECT_TRUE(device.Roots().empty());
}
}
