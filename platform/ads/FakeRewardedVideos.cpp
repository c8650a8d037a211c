/*
 * Lets a test play the part of both ad networks. Calls from the code under test are written to a
 * text log and change the network's state at once, but produce no answer. Answers start from the
 * test: each Send operation wraps its effect in a function that Deliver posts to the main-thread
 * queue, and the listener is looked up only when that function runs.
 */
#include "platform/ads/FakeRewardedVideos.h"

#include <algorithm>

namespace pq::platform
{
FakeRewardedVideos::FakeRewardedVideos(std::shared_ptr<MainThreadQueue> mainQueue) : queue(std::move(mainQueue))
{
}

void FakeRewardedVideos::Initialise(AdNetwork network, const std::string& appId)
{
    calls.push_back(std::string("Initialise ") + AdNetworkName(network) + " " + appId);
}

void FakeRewardedVideos::Load(AdNetwork network, const std::string& unitId)
{
    calls.push_back(std::string("Load ") + AdNetworkName(network) + " " + unitId);
}

// Leaves no entry in calls, so polling for readiness does not disturb the log.
bool FakeRewardedVideos::IsReady(AdNetwork network) const
{
    return State(network).ready;
}

// Logged even when nothing is ready. No playback starts here: a test that needs one assigns
// playback itself.
void FakeRewardedVideos::Show(AdNetwork network)
{
    calls.push_back(std::string("Show ") + AdNetworkName(network));
    if (consumeOnShow)
    {
        State(network).ready = false;
    }
}

void FakeRewardedVideos::SetListener(AdNetwork network, RewardedVideoListener listener)
{
    calls.push_back(std::string("SetListener ") + AdNetworkName(network));
    State(network).listener = std::move(listener);
    State(network).hasListener = true;
}

void FakeRewardedVideos::ClearListener(AdNetwork network)
{
    calls.push_back(std::string("ClearListener ") + AdNetworkName(network));
    State(network).listener = {};
    State(network).hasListener = false;
}

// Sends neither rewarded nor closed; the test follows with SendRewarded or SendClosed as its case
// requires.
void FakeRewardedVideos::ClosePlayback()
{
    calls.push_back("ClosePlayback");
    playback.reset();
}

void FakeRewardedVideos::SetReady(AdNetwork network, bool ready)
{
    State(network).ready = ready;
}

bool FakeRewardedVideos::HasListener(AdNetwork network) const
{
    return State(network).hasListener;
}

// After "Load primary unit-1" and "Load fallback x", the prefix "Load" counts 2 and "Load primary"
// counts 1.
int FakeRewardedVideos::Count(std::string_view callPrefix) const
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) { return call.starts_with(callPrefix); }));
}

// State is read at delivery, so a listener set between the Send and the drain gets the answer. The
// weak pointer to alive expires with this object, marking the captured this as gone.
void FakeRewardedVideos::Deliver(AdNetwork network, std::function<void(NetworkState&)> delivery)
{
    queue->Post(std::weak_ptr<const void>(alive), [this, network, delivery = std::move(delivery)] { delivery(State(network)); });
}

void FakeRewardedVideos::SendLoaded(AdNetwork network)
{
    Deliver(network, [](NetworkState& state) {
        // Set before the handler runs, so IsReady is already true inside it, and set even when no
        // handler exists.
        state.ready = true;
        // Calls a copy, so the handler may replace or clear its own listener while running.
        if (auto handler = state.listener.loaded)
        {
            handler();
        }
    });
}

void FakeRewardedVideos::SendFailedToLoad(AdNetwork network, std::string message)
{
    Deliver(network, [message = std::move(message)](NetworkState& state) {
        if (auto handler = state.listener.failedToLoad)
        {
            handler(message);
        }
    });
}

void FakeRewardedVideos::SendRewarded(AdNetwork network, VideoReward reward)
{
    Deliver(network, [reward = std::move(reward)](NetworkState& state) {
        if (auto handler = state.listener.rewarded)
        {
            handler(reward);
        }
    });
}

void FakeRewardedVideos::SendClosed(AdNetwork network)
{
    Deliver(network, [](NetworkState& state) {
        if (auto handler = state.listener.closed)
        {
            handler();
        }
    });
}
}
