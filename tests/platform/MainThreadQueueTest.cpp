/*
 * Checks how work moves between threads: a queue that collects callbacks for the main loop, the
 * pump that drains it each frame, and a worker that runs jobs in the background. Callbacks posted
 * from another thread wait until a drain and then run on the thread that drains. The tests join or
 * wait for the other thread before checking, so their results do not depend on timing.
 */
#include "PlatformTestSupport.h"

#include "engine/core/Component.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "platform/core/MainThreadPump.h"
#include "platform/core/ServiceWorker.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace pq::platform
{
namespace
{
// OnFrame uses the log pointer without a check, so it must be set before the device's first step.
class FrameRecorder : public Component
{
public:
    std::vector<std::string>* log = nullptr;
    void OnFrame() override { log->push_back("frame"); }
};
}

TEST(MainThreadQueue, WorkFromOtherThreadsRunsOnlyWhenDrainedOnTheDrainingThreadInOrder)
{
    MainThreadQueue queue;
    std::vector<int> ran;
    std::vector<std::thread::id> threads;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
        {
            // The index is captured by value because the loop moves on before the callback runs.
            // The two vectors need no lock, since they are touched only by the draining thread.
            queue.Post([&ran, &threads, i] {
                ran.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
        }
    });
    worker.join();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(queue.Pending(), 100u);

    EXPECT_EQ(queue.Drain(), 100u);
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i)
    {
        EXPECT_EQ(ran[static_cast<size_t>(i)], i);
        EXPECT_EQ(threads[static_cast<size_t>(i)], std::this_thread::get_id());
    }
    EXPECT_EQ(queue.Drain(), 0u);
}

TEST(MainThreadQueue, WorkPostedWhileDrainingWaitsForTheNextDrain)
{
    MainThreadQueue queue;
    int second = 0;
    // One drain takes the work present when it began. The outer callback runs in the first drain
    // and the inner one in the second, so work that reposts itself cannot keep a drain going
    // forever.
    queue.Post([&] { queue.Post([&] { ++second; }); });
    queue.Drain();
    EXPECT_EQ(second, 0);
    queue.Drain();
    EXPECT_EQ(second, 1);
}

TEST(MainThreadQueue, WorkBoundToAnOwnerIsDroppedOnceTheOwnerIsGone)
{
    MainThreadQueue queue;
    auto owner = std::make_shared<int>(0);
    int ran = 0;
    queue.Post(std::weak_ptr<const void>(owner), [&] { ++ran; });
    queue.Post(std::weak_ptr<const void>(owner), [&] { ++ran; });
    queue.Drain();
    // The owner is still alive when this is posted and gone when it is drained. The check
    // therefore happens at run time, giving 2 runs from 3 posts.
    queue.Post(std::weak_ptr<const void>(owner), [&] { ++ran; });
    owner.reset();
    queue.Drain();
    EXPECT_EQ(ran, 2);
}

TEST(MainThreadQueue, AThrowingAnswerIsLoggedAndTheOthersStillRun)
{
    LogCapture log;
    log.Silence();
    MainThreadQueue queue;
    int ran = 0;
    queue.Post([] { throw std::runtime_error("broken handler"); });
    queue.Post([&] { ++ran; });
    queue.Drain();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken handler"));
}

TEST(MainThreadPump, DrainsOncePerFrameBeforeTheFrameHandlers)
{
    Device device(DeviceOptions{.seed = 1});
    std::vector<std::string> log;
    Node* node = device.CreateNode("Recorder");
    node->AddComponent<FrameRecorder>()->log = &log;
    device.Step(1.0f / 60);
    // Drops whatever the first step recorded, so the final list covers exactly one frame.
    log.clear();

    // The queue is fetched on the test's thread, as the capture is evaluated before the new thread
    // starts; only the post happens there.
    std::thread([queue = MainQueue(device), &log] { queue->Post([&log] { log.push_back("answer"); }); }).join();
    EXPECT_TRUE(log.empty());
    device.Step(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"answer", "frame"}));
}

TEST(ServiceWorker, StoppingWakesASleepingJobAndDropsTheJobsNotBegun)
{
    // The flags live outside the scope because the jobs refer to them until the worker has been
    // destroyed.
    std::atomic<bool> sleeping{false};
    std::atomic<bool> woke{false};
    std::atomic<int> laterJobs{0};
    {
        ServiceWorker worker;
        worker.Post([&] {
            // A false result from Wait means it was interrupted before its hour was over.
            sleeping = true;
            woke = !worker.Wait(3600);
        });
        worker.Post([&] { ++laterJobs; });
        // Leaving the scope before the first job has begun could drop that job too, and then
        // nothing would be woken.
        while (!sleeping)
        {
            std::this_thread::yield();
        }
    }
    EXPECT_TRUE(woke);
    EXPECT_EQ(laterJobs, 0);
}
}
