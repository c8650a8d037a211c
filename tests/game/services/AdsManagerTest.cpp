/*
 * Tests how rewarded videos are loaded, shown and paid out across a primary and a fallback
 * network. Most tests use a fake that logs its calls as text: the test sets which network has a
 * video, makes a request, sends a network notice, and steps the harness so that the manager
 * handles the notice on the main loop. Checks made before that step see the old state. The last
 * test replaces the fake with the local networks, which answer from a thread of their own.
 */
#include "engine/ui/Text.h"
#include "game/services/AdsManager.h"
#include "platform/ads/LocalRewardedVideos.h"
#include "tests/game/services/ServicesFixture.h"

#include <thread>

namespace pq::testing
{
using platform::AdNetwork;

class AdsManagerTest : public ServicesTest
{
protected:
    // Dereferences the current instance, so it may be called only while a manager exists: after a
    // scene with one is loaded and before its node is destroyed.
    AdsManager& Ads() { return *AdsManager::Instance(); }

    // A handler owned by a node of the open scene, counting its runs.
    OwnedAction CountingHandler(int& runs, Node** ownerOut = nullptr)
    {
        Node* owner = GetDevice().CreateNode("Offer");
        if (ownerOut != nullptr)
        {
            *ownerOut = owner;
        }
        // The counter is captured by reference and must outlive the handler. The owner node
        // matters too, since a handler whose owner has been destroyed is dropped instead of run.
        return OwnedAction(*owner, [&runs] { ++runs; });
    }
};

TEST_F(AdsManagerTest, StartsBothNetworksAndSubscribesOnce)
{
    Start();
    // The whole call log is compared, so order counts: the primary network is initialised before
    // it is asked to load, and each network's listener is set after its load request.
    const std::vector<std::string> expected = {"Initialise primary pennaquil-local-app", "Load primary pennaquil-local-rewarded",
        "SetListener primary", "Load fallback ", "SetListener fallback"};
    EXPECT_EQ(videos->calls, expected);
    harness.LoadScene(nextScene);
    harness.Step();
    EXPECT_EQ(videos->Count("SetListener"), 2) << "later scenes subscribe nothing again";
}

TEST_F(AdsManagerTest, EveryEighthRequestPrefersTheFallbackNetwork)
{
    struct Case
    {
        const char* name;
        bool fallbackReady;
        const char* eighthShow;
        size_t chartboostEvents;
    };
    const Case cases[] = {
        {"fallback ready", true, "Show fallback", 1},
        {"no fallback video", false, "Show primary", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The manager counts requests over its lifetime, so each case needs a fresh harness and
        // manager for its eighth request to be the eighth.
        GameHarness local;
        RegisterServicesTestScenes();
        Device& device = local.GetDevice();
        platform::FakeServices installed = platform::InstallFakeServices(device);
        platform::FakeAnalytics& fakeAnalytics = installed.analytics;
        platform::FakeRewardedVideos& fake = installed.ads;
        local.LoadScene(firstScene);
        local.Step();
        fake.SetReady(AdNetwork::Primary, true);
        fake.SetReady(AdNetwork::Fallback, c.fallbackReady);
        // Drops the calls made at start-up, leaving only those caused by the requests.
        fake.calls.clear();
        std::vector<std::string> shows;
        for (int request = 1; request <= 8; ++request)
        {
            // The second argument alternates between false and true while the first seven requests
            // still show the primary video, so the argument alone does not choose the network.
            AdsManager::Instance()->ShowRewardedVideo(OwnedAction::Unbound([] {}), request % 2 == 0);
            ASSERT_EQ(fake.calls.back(), "Load primary pennaquil-local-rewarded") << "every request loads the next primary video";
            // A request logs its show and then the next load, so with the load confirmed as the
            // last entry, the show is the one before it.
            shows.push_back(fake.calls[fake.calls.size() - 2]);
        }
        for (int i = 0; i < 7; ++i)
        {
            EXPECT_EQ(shows[static_cast<size_t>(i)], "Show primary") << "request " << i + 1;
        }
        EXPECT_EQ(shows[7], c.eighthShow);
        // With the fallback ready, the eight requests split into 7 Admob events and 1 Chartboost
        // event; without it, 8 and 0. No payout is sent in this test, so the events come from
        // showing a video, not from earning the reward.
        EXPECT_EQ(fakeAnalytics.Count("Admob", "Rewarded", 1), 8 - c.chartboostEvents);
        EXPECT_EQ(fakeAnalytics.Count("Chartboost", "Rewarded", 1), c.chartboostEvents);
    }
}

TEST_F(AdsManagerTest, WithNoVideoTheSecondRequestAsksTheFallbackToCacheOne)
{
    Start();
    videos->calls.clear();
    int runs = 0;
    Ads().ShowRewardedVideo(CountingHandler(runs), false);
    EXPECT_EQ(videos->Count("Show"), 0);
    EXPECT_EQ(videos->Count("Load fallback"), 0);
    Ads().ShowRewardedVideo(CountingHandler(runs), true);
    EXPECT_EQ(videos->Count("Show"), 0);
    EXPECT_EQ(videos->Count("Load fallback"), 1);
    // A third request adds no second fallback load, so the count stays at 1. Nothing has been
    // shown by now, and therefore no analytics event has been sent either.
    Ads().ShowRewardedVideo(CountingHandler(runs), true);
    EXPECT_EQ(videos->Count("Load fallback"), 1);
    EXPECT_EQ(analytics->events.size(), 0u);

    videos->SetReady(AdNetwork::Fallback, true);
    videos->calls.clear();
    // This is only the fourth request, so the fallback is chosen because the primary has no video,
    // not because of the rule for every eighth request.
    Ads().ShowRewardedVideo(CountingHandler(runs), true);
    EXPECT_EQ(videos->Count("Show fallback"), 1) << "without a primary video the fallback one is shown";
    EXPECT_EQ(analytics->Count("Chartboost"), 1u);
}

TEST_F(AdsManagerTest, APayoutFromAnotherThreadRunsTheHandlerOnceOnTheMainLoop)
{
    Start();
    videos->SetReady(AdNetwork::Primary, true);
    int runs = 0;
    std::thread::id ranOn;
    Node* owner = GetDevice().CreateNode("Offer");
    Ads().ShowRewardedVideo(OwnedAction(*owner, [&] {
        ++runs;
        ranOn = std::this_thread::get_id();
    }), false);
    std::thread network([&] {
        videos->SendRewarded(AdNetwork::Primary);
        videos->SendRewarded(AdNetwork::Fallback);
    });
    // Joining first makes sure both payouts have been sent before runs is read. The zero below
    // then shows that they are waiting for the main loop, not that they are late.
    network.join();
    EXPECT_EQ(runs, 0) << "nothing runs on the network's thread";
    harness.Step();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // The extra half second gives the second payout time to do harm. RewardAdded must be false at
    // the end, or a leftover reward could pay a later request.
    harness.RunFor(0.5);
    EXPECT_EQ(runs, 1) << "two networks paying for one video pay once";
    EXPECT_FALSE(Ads().RewardAdded());
}

TEST_F(AdsManagerTest, ANewerRequestReplacesTheWaitingHandler)
{
    Start();
    int first = 0;
    int second = 0;
    // Neither network has a video here, yet a request still leaves its handler waiting, so the
    // payout can be sent without anything being shown.
    Ads().ShowRewardedVideo(CountingHandler(first), false);
    Ads().ShowRewardedVideo(CountingHandler(second), false);
    videos->SendRewarded(AdNetwork::Primary);
    harness.Step();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(AdsManagerTest, AHandlerWhoseOwnerIsGoneIsDroppedAndAnUnclaimedRewardIsLost)
{
    Start();
    int runs = 0;
    Node* owner = nullptr;
    Ads().ShowRewardedVideo(CountingHandler(runs, &owner), false);
    GetDevice().Destroy(owner);
    // Lets the owner's destruction finish before the payout arrives, so the manager meets a
    // handler whose owner is really gone.
    harness.Step();
    videos->SendRewarded(AdNetwork::Primary);
    harness.Step();
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(harness.Log().Contains("rewarded-video handler is dropped"));

    // The dropped handler no longer waits, so this payout has nobody to go to. The request that
    // follows must not collect it, even after half a second of frames.
    videos->SendRewarded(AdNetwork::Primary);
    harness.Step();
    Ads().ShowRewardedVideo(CountingHandler(runs), false);
    harness.RunFor(0.5);
    EXPECT_EQ(runs, 0) << "a reward with no handler waiting is not kept for the next request";
}

TEST_F(AdsManagerTest, ASceneAssistantReloadsOnlyAfterAFailedLoad)
{
    Start();
    // A failed load is only remembered at first; the retry comes with the next scene, and asking
    // again clears the mark.
    videos->SendFailedToLoad(AdNetwork::Primary);
    harness.Step();
    EXPECT_TRUE(Ads().RewardedVideoFailToLoad());
    videos->calls.clear();
    harness.LoadScene(nextScene);
    harness.Step();
    EXPECT_EQ(videos->Count("Load primary"), 1);
    EXPECT_FALSE(Ads().RewardedVideoFailToLoad());

    // The failure is followed by a successful load before the next scene, so the later notice wins
    // and no reload is needed.
    videos->SendFailedToLoad(AdNetwork::Primary);
    videos->SendLoaded(AdNetwork::Primary);
    harness.Step();
    videos->calls.clear();
    harness.LoadScene(nextScene);
    harness.Step();
    EXPECT_EQ(videos->Count("Load primary"), 0) << "a primary video is already loaded";
}

TEST_F(AdsManagerTest, DisabledVideosAreNeverReadyAndNeverLoadThePrimaryNetwork)
{
    harness.LoadScene(firstScene);
    // Must be set between loading the scene, which creates the manager, and the first step, in
    // which it starts up and would load videos. Start would already have gone past that point.
    Ads().enableRewardeVideo = false;
    harness.Step();
    videos->SetReady(AdNetwork::Primary, true);
    EXPECT_FALSE(Ads().RewardedAdReady());
    EXPECT_EQ(videos->Count("Load"), 0);
    // Switching videos off stops the loading but not the subscription to the fallback network.
    EXPECT_TRUE(videos->HasListener(AdNetwork::Fallback));
    Ads().ShowRewardedVideo(OwnedAction::Unbound([] {}), true);
    EXPECT_EQ(videos->Count("Show primary"), 0);
}

TEST_F(AdsManagerTest, ReadinessFollowsEitherNetwork)
{
    Start();
    EXPECT_FALSE(Ads().RewardedAdReady());
    videos->SetReady(AdNetwork::Fallback, true);
    EXPECT_TRUE(Ads().RewardedAdReady());
    videos->SetReady(AdNetwork::Fallback, false);
    videos->SetReady(AdNetwork::Primary, true);
    EXPECT_TRUE(Ads().RewardedAdReady());
}

TEST_F(AdsManagerTest, ManagerGoneUnsubscribesAndLateNoticesChangeNothing)
{
    Start();
    Handle<Node> node(&Ads().GetNode());
    GetDevice().Destroy(node.Get());
    harness.Step();
    EXPECT_EQ(AdsManager::Instance(), nullptr);
    EXPECT_FALSE(videos->HasListener(AdNetwork::Primary));
    EXPECT_FALSE(videos->HasListener(AdNetwork::Fallback));
    // The instance is null by now, so Ads must not be used. The payout passes if it reaches no
    // listener and the following frame runs normally.
    videos->SendRewarded(AdNetwork::Primary);
    harness.Step();
}

TEST_F(AdsManagerTest, AVideoOnScreenShowsItsCardUntilClosed)
{
    Start();
    // Describes a five-second video starting now. The manager opens the card from this state in
    // the next frame, without a request having been made.
    videos->playback = platform::VideoPlayback{AdNetwork::Primary, GetDevice().Time(), 5};
    harness.Step();
    Node* card = harness.Find("RewardedVideoCard(Clone)");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Find("Panel/CountDownText")->GetComponent<Text>()->text, "Reward in 5");
    ASSERT_TRUE(harness.Tap("RewardedVideoCard(Clone)/Panel/CloseButton"));
    // The tap only asks the network to close the playback; the card itself is gone after the
    // following frame.
    EXPECT_EQ(videos->Count("ClosePlayback"), 1);
    harness.Step();
    EXPECT_EQ(harness.Find("RewardedVideoCard(Clone)"), nullptr);
}

// The local networks answer from their own thread: frames go on, a little apart in real time,
// until the answer has come (a generous bound, never a timing claim).
bool StepUntilAnswered(GameHarness& harness, const std::function<bool()>& answered)
{
    // Sleeping at least a millisecond per frame gives the other thread about five seconds or more
    // in total. The condition is tested before each step and once more after the last, so an
    // answer that comes in the final frame still counts.
    for (int frame = 0; frame < 5000; ++frame)
    {
        if (answered())
        {
            return true;
        }
        harness.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return answered();
}

TEST(LocalRewardedVideosCard, AVideoWatchedToItsEndPaysOnceThroughTheCard)
{
    GameHarness harness;
    RegisterServicesTestScenes();
    Device& device = harness.GetDevice();
    platform::RewardedVideosConfig config;
    config.primary.loadSeconds = 0;
    // With the fallback off, readiness below can only come from the primary network, whose load
    // takes no time.
    config.fallback.ready = false;
    config.videoSeconds = 1;
    // The local networks must be in place before the scene loads, because the manager subscribes
    // and loads when it starts.
    device.Set<platform::RewardedVideos>(std::make_unique<platform::LocalRewardedVideos>(device, config, platform::MainQueue(device)));
    harness.LoadScene(firstScene);
    ASSERT_TRUE(StepUntilAnswered(harness, [] { return AdsManager::Instance()->RewardedAdReady(); }));

    int runs = 0;
    Node* owner = device.CreateNode("WinPopup");
    AdsManager::Instance()->ShowRewardedVideo(OwnedAction(*owner, [&] { ++runs; }), false);
    ASSERT_TRUE(harness.RunUntil([&] { return harness.Find("RewardedVideoCard(Clone)") != nullptr; }, 1));
    // Runs just past the one-second video, so the button now offers Collect. Reaching the end does
    // not pay by itself; runs stays 0 until the button is tapped.
    harness.RunFor(1.1);
    EXPECT_EQ(harness.Find("RewardedVideoCard(Clone)/Panel/CloseButton/Text")->GetComponent<Text>()->text, "Collect");
    EXPECT_EQ(runs, 0);
    ASSERT_TRUE(harness.Tap("RewardedVideoCard(Clone)/Panel/CloseButton"));
    // The payout comes from the network's thread, so simulated time alone is not enough and frames
    // must pass in real time. The half second after it would reveal a second payment.
    ASSERT_TRUE(StepUntilAnswered(harness, [&] { return runs > 0; }));
    harness.RunFor(0.5);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(harness.Find("RewardedVideoCard(Clone)"), nullptr);
}
}
