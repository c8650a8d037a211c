/*
 * Checks when component hooks run and in which order. Recorders write the hooks they receive to a
 * shared trace, which the tests compare after building, activating, enabling or stepping. On an
 * active node OnCreate and OnEnable run at once, unless a scene or template builder or an open
 * creation batch holds them back. OnStart waits for a frame and comes before the component's first
 * OnFrame. Many tests clear the trace midway, so a comparison covers only what happened since.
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
using test::AddRecorder;
using test::Frames;
using test::HookRecorder;
using test::Trace;

// Wired by its builder after AddComponent; OnCreate must already see the partner.
class NeedsPartner : public Component
{
public:
    Handle<HookRecorder> partner;
    bool partnerSeenAtCreate = false;
    // Keeps the answer from creation time; reading the handle later would not tell when it was
    // set.
    void OnCreate() override { partnerSeenAtCreate = static_cast<bool>(partner); }
};

// Adds a recorder to its own node from its first frame.
class Spawner : public Component
{
public:
    // Must be set before the first frame, because OnFrame uses it without a check.
    Trace* trace = nullptr;
    HookRecorder* spawned = nullptr;
    void OnFrame() override
    {
        if (spawned == nullptr)
        {
            trace->push_back("spawn");
            // Trace and label go in through the constructor, since OnCreate runs before the caller
            // could set them.
            spawned = GetNode().AddComponent<HookRecorder>(*trace, "late");
        }
    }
};
}

TEST(ComponentLifecycle, SceneBuilderWiresFieldsBeforeEveryCreateAndStartsComeBeforeTheFirstFrame)
{
    Trace trace;
    SceneRegistry::Register("LifecycleScene", [&trace](Device& device) {
        for (const char* name : {"A", "B"})
        {
            // Added without trace or label. If OnCreate ran here, the recorder would have nowhere
            // to write and the Create entries would be missing.
            auto* recorder = device.CreateNode(name)->AddComponent<HookRecorder>();
            recorder->trace = &trace;
            recorder->label = name;
        }
    });
    Device device(DeviceOptions{.seed = 1});
    device.LoadSceneImmediately("LifecycleScene");
    // Create and Enable run as a pair for one component after the other, whereas below both Starts
    // come before either Frame.
    EXPECT_EQ(trace, (Trace{"A:Create", "A:Enable", "B:Create", "B:Enable"}));
    trace.clear();
    Frames(device, 1);
    EXPECT_EQ(trace, (Trace{"A:Start", "B:Start", "A:Frame", "B:Frame"}));
}

TEST(ComponentLifecycle, InstantiatedTemplateSeesItsWiringAtCreateAndIsNamedAsAClone)
{
    TemplateRegistry::Register("Tests/Widgets/Gauge", [](Node& root) {
        auto* needs = root.AddComponent<NeedsPartner>();
        // Set after NeedsPartner was added, so the flag turns true only if OnCreate waited for the
        // builder to finish.
        needs->partner = root.CreateChild("Needle")->AddComponent<HookRecorder>();
    });
    Device device(DeviceOptions{.seed = 1});
    Node* clone = device.Instantiate("Tests/Widgets/Gauge");
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Name(), "Gauge(Clone)");
    EXPECT_TRUE(clone->GetComponent<NeedsPartner>()->partnerSeenAtCreate);
    EXPECT_EQ(device.Instantiate("Tests/Widgets/Gauge", clone)->Path(), "Gauge(Clone)/Gauge(Clone)");
}

TEST(ComponentLifecycle, NodeCreatedInactiveRunsCreateAndStartOnlyOnFirstActivation)
{
    Trace trace;
    Device device(DeviceOptions{.seed = 1});
    Node* parent = device.CreateNode("Parent");
    // Comes before the child is made, so the recorder lands on a node that is inactive through its
    // parent.
    parent->SetActive(false);
    Node* child = device.CreateNode("Child", parent);
    AddRecorder(*child, trace, "child");
    Frames(device, 3);
    EXPECT_TRUE(trace.empty());

    parent->SetActive(true);
    // No frame has passed since the activation, so SetActive itself ran both hooks.
    EXPECT_EQ(trace, (Trace{"child:Create", "child:Enable"}));
    Frames(device, 1);
    EXPECT_EQ(trace, (Trace{"child:Create", "child:Enable", "child:Start", "child:Frame"}));

    // A second activation does not create or start again.
    trace.clear();
    parent->SetActive(false);
    parent->SetActive(true);
    Frames(device, 1);
    EXPECT_EQ(trace, (Trace{"child:Disable", "child:Enable", "child:Frame"}));
}

TEST(ComponentLifecycle, ComponentAddedAtRunTimeStartsBeforeItsFirstFrame)
{
    Trace trace;
    Device device(DeviceOptions{.seed = 1});
    auto* spawner = device.CreateNode("Spawner")->AddComponent<Spawner>();
    spawner->trace = &trace;
    Frames(device, 1);
    // Created at once, but no frame in the frame it came.
    EXPECT_EQ(trace, (Trace{"spawn", "late:Create", "late:Enable"}));
    trace.clear();
    Frames(device, 1);
    // The spawner writes nothing this time, because its spawned pointer is already set.
    EXPECT_EQ(trace, (Trace{"late:Start", "late:Frame"}));
}

TEST(ComponentLifecycle, EnableAndDisableFollowActivationAndTheEnabledFlag)
{
    Trace trace;
    Device device(DeviceOptions{.seed = 1});
    Node* parent = device.CreateNode("Parent");
    Node* node = device.CreateNode("Node", parent);
    HookRecorder* recorder = AddRecorder(*node, trace, "c");
    Frames(device, 1);

    // Each step starts from the state the one before left, so their order matters. No frame runs
    // between them, so the hooks must come from the action itself.
    struct Step
    {
        const char* what;
        std::function<void()> action;
        Trace expected;
    };
    // A hook is due only when the combined state changes: component enabled and its node and
    // parents active. Deactivating the parent of a disabled component therefore writes nothing,
    // and enabling it there waits for the parent.
    const std::vector<Step> steps = {
        {"deactivate the node", [&] { node->SetActive(false); }, {"c:Disable"}},
        {"deactivate it again", [&] { node->SetActive(false); }, {}},
        {"activate the node", [&] { node->SetActive(true); }, {"c:Enable"}},
        {"disable the component", [&] { recorder->SetEnabled(false); }, {"c:Disable"}},
        {"disable it again", [&] { recorder->SetEnabled(false); }, {}},
        {"deactivate the parent while disabled", [&] { parent->SetActive(false); }, {}},
        {"enable it under an inactive parent", [&] { recorder->SetEnabled(true); }, {}},
        {"activate the parent", [&] { parent->SetActive(true); }, {"c:Enable"}},
        {"deactivate the parent", [&] { parent->SetActive(false); }, {"c:Disable"}},
        {"move the node to the root", [&] { node->SetParent(nullptr); }, {"c:Enable"}},
        {"move it under the inactive parent", [&] { node->SetParent(parent); }, {"c:Disable"}},
    };
    for (const Step& step : steps)
    {
        trace.clear();
        step.action();
        EXPECT_EQ(trace, step.expected) << step.what;
    }
}

TEST(ComponentLifecycle, DisabledComponentIsCreatedButStartsAndRunsOnlyOnceEnabled)
{
    Trace trace;
    Device device(DeviceOptions{.seed = 1});
    Node* node = device.CreateNode("Node");
    // Holds OnCreate back until the fields are set and the component is disabled. Without the
    // batch it would be created and enabled inside AddComponent, with no trace to write to.
    device.BeginCreationBatch();
    auto* recorder = node->AddComponent<HookRecorder>();
    recorder->trace = &trace;
    recorder->label = "c";
    recorder->SetEnabled(false);
    device.EndCreationBatch();
    Frames(device, 2);
    // Being disabled does not stop creation, but two frames bring neither Enable, Start nor Frame.
    EXPECT_EQ(trace, (Trace{"c:Create"}));

    recorder->SetEnabled(true);
    Frames(device, 1);
    // The Start held over from the disabled frames runs now, ahead of the first Frame.
    EXPECT_EQ(trace, (Trace{"c:Create", "c:Enable", "c:Start", "c:Frame"}));
}

TEST(ComponentLifecycle, AppEventsReachRunningComponentsAtTheNextFrame)
{
    Trace trace;
    Device device(DeviceOptions{.seed = 1});
    AddRecorder(*device.CreateNode("Awake"), trace, "on");
    Node* sleeping = device.CreateNode("Asleep");
    AddRecorder(*sleeping, trace, "off");
    // This recorder was created while its node was active, so only the node's inactivity keeps the
    // events from it.
    sleeping->SetActive(false);
    Frames(device, 1);
    trace.clear();

    device.SendAppPause(true);
    device.SendAppFocus(false);
    EXPECT_TRUE(trace.empty());
    Frames(device, 1);
    // Both events waited for the frame and arrive in the order they were sent, ahead of OnFrame.
    EXPECT_EQ(trace, (Trace{"on:Pause", "on:Blur", "on:Frame"}));
}
}
