/*
 * Tests rewarded videos from loading to closing, with a worker thread answering loads and a device
 * whose frame step hands queued answers to listeners. A network must have a loaded video before
 * Show() starts a playback, and ClosePlayback() ends it, with a reward if it ran its full length.
 * Readiness after a load changes on the frame that delivers the answer, while showing a video
 * takes effect at once. Other tests cover destruction with answers outstanding, clamped
 * configuration and a fake fed from another thread.
 */
#include "PlatformTestSupport.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "platform/ads/FakeRewardedVideos.h"
#include "platform/ads/LocalRewardedVideos.h"
#include "platform/core/MainThreadPump.h"

#include <gtest/gtest.h>

namespace pq::platform
{
namespace
{
// One step at sixty frames a second, in device time. No real time passes between steps.
constexpr float frame = 1.0f / 60;

// By default both networks fill each load, so a test changes just the one setting it is about.
RewardedVideosConfig Instant(double primaryFill = 1, double fallbackFill = 1)
{
    RewardedVideosConfig config;
    config.primary = {true, primaryFill, 0};
    config.fallback = {true, fallbackFill, 0};
    config.videoSeconds = 5;
    return config;
}

// Records what one network's listener heard.
struct Heard
{
    std::vector<std::string> events;
    // The callbacks hold this object's address, so a Heard must stay where it is for as long as a
    // service may call it.
    RewardedVideoListener Listener()
    {
        return {
            .loaded = [this] { events.push_back("loaded"); },
            .failedToLoad = [this](const std::string& message) { events.push_back("failed: " + message); },
            .opening = [this] { events.push_back("opening"); },
            .started = [this] { events.push_back("started"); },
            .rewarded = [this](const VideoReward&) { events.push_back("rewarded"); },
            .closed = [this] { events.push_back("closed"); },
            .leftApplication = [this] { events.push_back("left"); },
        };
    }
};

class LocalRewardedVideosTest : public ::testing::Test
{
protected:
    Device device{DeviceOptions{.seed = 1}};
    // The queue is taken from the device, so the device must be declared first. Stepping the
    // device is what drains it.
    std::shared_ptr<MainThreadQueue> queue = MainQueue(device);

    // Lets the worker answer, then hands the answers over as a frame does.
    void Answer(size_t count = 1)
    {
        // A failed ASSERT leaves this helper and not the test that called it, so the test goes on
        // to its own checks without a frame having been stepped.
        ASSERT_TRUE(test::WaitForPending(*queue, count));
        device.Step(frame);
    }
};
}

TEST_F(LocalRewardedVideosTest, ALoadAnsweredOnTheWorkerReachesTheListenerOnlyWhenDrained)
{
    LocalRewardedVideos videos(device, Instant(), queue);
    Heard heard;
    videos.SetListener(AdNetwork::Primary, heard.Listener());
    videos.Initialise(AdNetwork::Primary, "app");
    videos.Load(AdNetwork::Primary, "unit");

    // The answer is known to be queued at this point, so the two checks below cannot pass merely
    // because the worker is slow.
    ASSERT_TRUE(test::WaitForPending(*queue));
    EXPECT_TRUE(heard.events.empty());
    EXPECT_FALSE(videos.IsReady(AdNetwork::Primary));
    device.Step(frame);
    EXPECT_EQ(heard.events, (std::vector<std::string>{"loaded"}));
    EXPECT_TRUE(videos.IsReady(AdNetwork::Primary));
}

TEST_F(LocalRewardedVideosTest, FillAndReadinessDecideEachLoad)
{
    struct Case
    {
        const char* name;
        VideoNetworkConfig network;
        std::vector<bool> loads;
    };
    // Half fill gives failure, success, failure, success: a fixed pattern and not chance, so exact
    // results can be listed. The last row has full fill but a network that does not answer, and
    // each of its loads still ends in a failure event.
    const Case cases[] = {
        {"full fill", {true, 1, 0}, {true, true, true}},
        {"no fill", {true, 0, 0}, {false, false, false}},
        {"half fill alternates", {true, 0.5, 0}, {false, true, false, true}},
        {"not answering", {false, 1, 0}, {false, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RewardedVideosConfig config = Instant();
        config.fallback = c.network;
        // Each case gets a new service, so the fill pattern starts from its beginning. Device and
        // queue carry on from the case before.
        LocalRewardedVideos videos(device, config, queue);
        Heard heard;
        videos.SetListener(AdNetwork::Fallback, heard.Listener());
        for (bool expected : c.loads)
        {
            // Events from the previous load and its playback would otherwise break the check for
            // exactly one event.
            heard.events.clear();
            videos.Load(AdNetwork::Fallback, "");
            Answer();
            ASSERT_EQ(heard.events.size(), 1u);
            EXPECT_EQ(heard.events[0] == "loaded", expected) << heard.events[0];
            EXPECT_EQ(videos.IsReady(AdNetwork::Fallback), expected);
            if (expected)
            {
                // Use it up, so that the next load is decided anew.
                videos.Show(AdNetwork::Fallback);
                videos.ClosePlayback();
                // Showing and closing each queue something, so two entries must be waiting before
                // the frame is stepped.
                Answer(2);
            }
        }
    }
}

TEST_F(LocalRewardedVideosTest, ALoadWhileAVideoIsReadyKeepsItAndUsesNoFill)
{
    // With a fill of 0.5, the first load fails and the second succeeds. The third finds a video
    // ready and reports it without taking a turn.
    LocalRewardedVideos videos(device, Instant(1, 0.5), queue);
    Heard heard;
    videos.SetListener(AdNetwork::Fallback, heard.Listener());
    for (int i = 0; i < 3; ++i)
    {
        videos.Load(AdNetwork::Fallback, "");
        Answer();
    }
    EXPECT_EQ(heard.events, (std::vector<std::string>{"failed: no fill", "loaded", "loaded"}));
    EXPECT_TRUE(videos.IsReady(AdNetwork::Fallback));
    videos.Show(AdNetwork::Fallback);
    videos.ClosePlayback();
    Answer(2);
    heard.events.clear();
    // This load takes the third turn of the pattern, which fails. Had the load on a ready video
    // taken that turn, this would be the fourth and would succeed.
    videos.Load(AdNetwork::Fallback, "");
    Answer();
    EXPECT_EQ(heard.events, (std::vector<std::string>{"failed: no fill"}));
}

TEST_F(LocalRewardedVideosTest, ThePrimaryNetworkFailsToLoadBeforeInitialisation)
{
    LocalRewardedVideos videos(device, Instant(), queue);
    Heard heard;
    videos.SetListener(AdNetwork::Primary, heard.Listener());
    // Fill is complete here, so the missing Initialise call is the sole cause of failure. The
    // fallback network loads without one in the other tests.
    videos.Load(AdNetwork::Primary, "unit");
    Answer();
    EXPECT_EQ(heard.events, (std::vector<std::string>{"failed: the network is not initialised"}));
}

TEST_F(LocalRewardedVideosTest, AVideoWatchedToTheEndIsRewardedThenClosedAndOneClosedEarlyIsOnlyClosed)
{
    for (bool watchToEnd : {true, false})
    {
        SCOPED_TRACE(watchToEnd ? "watched to the end" : "closed early");
        LocalRewardedVideos videos(device, Instant(), queue);
        Heard heard;
        videos.SetListener(AdNetwork::Primary, heard.Listener());
        videos.Initialise(AdNetwork::Primary, "app");
        videos.Load(AdNetwork::Primary, "unit");
        Answer();

        // Taken just before Show, because playback is timed on the device clock from the moment of
        // that call.
        const double shownAt = device.Time();
        videos.Show(AdNetwork::Primary);
        // The video is used up as soon as it is shown, before any listener has heard of it.
        EXPECT_FALSE(videos.IsReady(AdNetwork::Primary));
        ASSERT_TRUE(videos.Playback());
        EXPECT_EQ(videos.Playback()->network, AdNetwork::Primary);
        EXPECT_DOUBLE_EQ(videos.Playback()->startTime, shownAt);
        EXPECT_DOUBLE_EQ(videos.Playback()->duration, 5);
        Answer();
        EXPECT_EQ(heard.events, (std::vector<std::string>{"loaded", "opening", "started"}));

        // The clock moves in frames and may pass the mark by part of one, so the loop compares
        // times and does not count steps.
        while (device.Time() < shownAt + (watchToEnd ? 5 : 2))
        {
            device.Step(frame);
        }
        // Reaching the end does not close the playback. It stays until ClosePlayback, which
        // empties it, so completeness has to be read first.
        EXPECT_EQ(videos.Playback()->Complete(device.Time()), watchToEnd);
        videos.ClosePlayback();
        EXPECT_FALSE(videos.Playback());
        Answer();
        std::vector<std::string> expected{"loaded", "opening", "started"};
        if (watchToEnd)
        {
            // The reward comes before the closing event, so a listener already knows the outcome
            // when it hears that the video closed.
            expected.push_back("rewarded");
        }
        expected.push_back("closed");
        EXPECT_EQ(heard.events, expected);
    }
}

TEST_F(LocalRewardedVideosTest, ShowingWithoutAReadyVideoShowsNothing)
{
    LocalRewardedVideos videos(device, Instant(), queue);
    Heard heard;
    videos.SetListener(AdNetwork::Fallback, heard.Listener());
    videos.Show(AdNetwork::Fallback);
    EXPECT_FALSE(videos.Playback());
    // A step delivers whatever might have been queued, so the empty list below also rules out a
    // late failure event.
    device.Step(frame);
    EXPECT_TRUE(heard.events.empty());
}

TEST_F(LocalRewardedVideosTest, AnAnswerStillOnItsWayIsDroppedWhenTheServiceIsReplaced)
{
    // Declared outside the block so that it outlives the service and could still record a late
    // call.
    Heard heard;
    {
        LocalRewardedVideos videos(device, Instant(), queue);
        videos.SetListener(AdNetwork::Fallback, heard.Listener());
        videos.Load(AdNetwork::Fallback, "");
        ASSERT_TRUE(test::WaitForPending(*queue));
    }
    // The answer was queued before the service was destroyed. Its queue entry still runs here, so
    // it must notice that the service is gone and touch neither service nor listener.
    device.Step(frame);
    EXPECT_TRUE(heard.events.empty());
}

TEST_F(LocalRewardedVideosTest, DestroyingTheServiceDuringASlowLoadDoesNotWaitForIt)
{
    RewardedVideosConfig config = Instant();
    config.fallback.loadSeconds = 30;
    {
        LocalRewardedVideos videos(device, config, queue);
        videos.Load(AdNetwork::Fallback, "");
    }
    // Nothing is queued, so the load was given up when the block ended and not carried through to
    // an answer.
    EXPECT_EQ(queue->Pending(), 0u);
}

TEST_F(LocalRewardedVideosTest, ConfigurationOutOfRangeIsClampedAndLogged)
{
    LogCapture log;
    log.Silence();
    // Fill is held between 0 and 1, so 7 becomes 1 and -1 becomes 0. A video length of 0 is raised
    // to 1 second.
    RewardedVideosConfig config = Instant(7, -1);
    config.videoSeconds = 0;
    LocalRewardedVideos videos(device, config, queue);
    EXPECT_DOUBLE_EQ(videos.Config().primary.fill, 1);
    EXPECT_DOUBLE_EQ(videos.Config().fallback.fill, 0);
    EXPECT_DOUBLE_EQ(videos.Config().videoSeconds, 1);
    EXPECT_TRUE(log.Contains("primary.fill 7 is out of range"));
}

TEST(FakeRewardedVideos, AnswersSentFromAnotherThreadReachTheListenerAtTheNextFrame)
{
    Device device(DeviceOptions{.seed = 1});
    FakeRewardedVideos videos(MainQueue(device));
    int rewards = 0;
    // The other callbacks are left empty. This test sends the primary network no other event.
    videos.SetListener(AdNetwork::Primary, {.rewarded = [&](const VideoReward&) { ++rewards; }});
    // Joining at once means the send has finished, so a count of zero shows that the reward is
    // waiting for a frame and not for the thread.
    std::thread([&] { videos.SendRewarded(AdNetwork::Primary); }).join();
    EXPECT_EQ(rewards, 0);
    device.Step(frame);
    EXPECT_EQ(rewards, 1);

    // The fake records each call even though nothing was loaded, so tests can count attempts to
    // show a video.
    videos.Show(AdNetwork::Primary);
    videos.Show(AdNetwork::Primary);
    EXPECT_EQ(videos.Count("Show primary"), 2);
    // No listener was set for this network, yet the answer still makes its video ready.
    videos.SendLoaded(AdNetwork::Fallback);
    device.Step(frame);
    EXPECT_TRUE(videos.IsReady(AdNetwork::Fallback));
}
}
