/*
 * Steps a device by hand to check that a component is created, started and resumed from a timed
 * wait in the right frames, and that a handle to a destroyed node turns false.
 */
#include "engine/core/Device.h"

#include <gtest/gtest.h>

namespace pq
{
namespace
{
class Counter : public Component
{
public:
    std::vector<std::string>* log = nullptr;
    void OnCreate() override { log->push_back("create"); }
    void OnStart() override
    {
        log->push_back("start");
        StartRoutine(Run());
    }
    Routine Run()
    {
        log->push_back("routine");
        co_await Seconds(0.5);
        log->push_back("half");
    }
};
}

TEST(DeviceSmoke, RoutineWaitsHalfASecond)
{
    Device device(DeviceOptions{.seed = 1});
    std::vector<std::string> log;
    device.BeginCreationBatch();
    Node* node = device.CreateNode("A");
    node->AddComponent<Counter>()->log = &log;
    device.EndCreationBatch();
    EXPECT_EQ(log, (std::vector<std::string>{"create"}));
    for (int i = 0; i < 30; ++i)
    {
        device.Step(1.0f / 60);
    }
    // Creation logs just "create", so the start falls in a later step and the wait counts from
    // there: 30 steps of 1/60 s do not end it, the 31st does.
    EXPECT_EQ(log.back(), "routine");
    device.Step(1.0f / 60);
    EXPECT_EQ(log.back(), "half");
    Handle<Node> h(node);
    device.Destroy(node);
    device.Step(1.0f / 60);
    EXPECT_FALSE(h);
}
}
