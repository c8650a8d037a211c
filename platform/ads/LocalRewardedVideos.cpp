/*
 * Simulates two ad networks with one thread-crossing path: a call on the main loop hands a job to
 * the worker, and the job posts its answer back through the main-thread queue. Network state,
 * listeners and playback are touched only on the main loop, while the fill credit belongs to the
 * worker, so neither needs a lock. A load moves a network from loading to ready, Show turns ready
 * into the single playback, and ClosePlayback ends it.
 */
#include "platform/ads/LocalRewardedVideos.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace pq::platform
{
namespace
{
// Brings a configured number into range and warns only if that changed it: a fill of 1.5 becomes
// 1.
double Clamped(double value, double low, double high, const char* what)
{
    const double clamped = std::clamp(value, low, high);
    if (clamped != value)
    {
        Log::Warning("platform.json: ads: ", what, " ", value, " is out of range; using ", clamped);
    }
    return clamped;
}

void CheckNetwork(VideoNetworkConfig& network, const char* name)
{
    network.fill = Clamped(network.fill, 0, 1, (std::string(name) + ".fill").c_str());
    network.loadSeconds = Clamped(network.loadSeconds, 0, 30, (std::string(name) + ".loadSeconds").c_str());
}
}

// The configuration is written only here, before any job exists, so the worker can later read it
// without a lock. The minimum of one second keeps a video from counting as complete the moment it
// is shown.
LocalRewardedVideos::LocalRewardedVideos(Device& owner, RewardedVideosConfig videosConfig, std::shared_ptr<MainThreadQueue> mainQueue)
    : device(owner), config(std::move(videosConfig)), queue(std::move(mainQueue))
{
    CheckNetwork(config.primary, "primary");
    CheckNetwork(config.fallback, "fallback");
    config.videoSeconds = Clamped(config.videoSeconds, 1, 120, "videoSeconds");
}

const VideoNetworkConfig& LocalRewardedVideos::NetworkConfig(AdNetwork network) const
{
    return network == AdNetwork::Primary ? config.primary : config.fallback;
}

// Ties the work to alive, which expires with this object, because the posted functions capture
// this.
void LocalRewardedVideos::PostToMain(std::function<void()> work)
{
    queue->Post(std::weak_ptr<const void>(alive), std::move(work));
}

// Must run on the main loop, since it reads the listener. The listener is the one set at delivery,
// so an answer already under way goes to a replacement, or nowhere after ClearListener.
template <class F>
void LocalRewardedVideos::Notify(AdNetwork network, F RewardedVideoListener::* member, auto&&... args)
{
    // A copy, so that a listener may replace itself while it runs.
    F handler = State(network).listener.*member;
    if (handler)
    {
        handler(std::forward<decltype(args)>(args)...);
    }
}

void LocalRewardedVideos::Initialise(AdNetwork network, const std::string& appId)
{
    State(network).initialised = true;
    Log::Debug("Rewarded videos: ", AdNetworkName(network), " network initialised", appId.empty() ? " without an application id" : "");
}

void LocalRewardedVideos::Load(AdNetwork network, const std::string&)
{
    NetworkState& state = State(network);
    // A repeated request during a load gets no answer of its own; the answer to the first serves
    // both.
    if (state.loading)
    {
        return;
    }
    // Only the primary network needs Initialise first. The failure is posted rather than called
    // directly, so the handler never runs inside Load.
    if (network == AdNetwork::Primary && !state.initialised)
    {
        PostToMain([this] { Notify(AdNetwork::Primary, &RewardedVideoListener::failedToLoad, std::string("the network is not initialised")); });
        return;
    }
    if (state.ready)
    {
        // The video already loaded stays; the network only confirms it.
        worker.Post([this, network] { PostToMain([this, network] { Notify(network, &RewardedVideoListener::loaded); }); });
        return;
    }
    state.loading = true;
    worker.Post([this, network] { DecideLoad(network); });
}

void LocalRewardedVideos::DecideLoad(AdNetwork network)
{
    const VideoNetworkConfig& settings = NetworkConfig(network);
    // When the wait reports false, the job ends without an answer.
    if (!worker.Wait(settings.loadSeconds))
    {
        return;
    }
    bool filled = false;
    if (settings.ready)
    {
        // Each load adds the fill share and a video costs one credit. With fill 0.4 the credit
        // goes 0.4, 0.8, 1.2 (filled, leaving 0.2), 0.6, 1.0 (filled), so two loads in five
        // succeed.
        double& credit = fillCredit[static_cast<size_t>(network)];
        credit += settings.fill;
        // The tolerance absorbs rounding: ten additions of 0.1 end just below 1, and the tenth
        // load would otherwise miss its video.
        filled = credit >= 1 - 1e-9;
        if (filled)
        {
            credit -= 1;
        }
    }
    const std::string message = !settings.ready ? "the network is not answering" : "no fill";
    PostToMain([this, network, filled, message] {
        NetworkState& state = State(network);
        // Cleared before the listener is told, so a failedToLoad handler can call Load again at
        // once without being ignored.
        state.loading = false;
        if (filled)
        {
            state.ready = true;
            Notify(network, &RewardedVideoListener::loaded);
        }
        else
        {
            Notify(network, &RewardedVideoListener::failedToLoad, message);
        }
    });
}

bool LocalRewardedVideos::IsReady(AdNetwork network) const
{
    return State(network).ready;
}

void LocalRewardedVideos::Show(AdNetwork network)
{
    NetworkState& state = State(network);
    if (!state.ready)
    {
        Log::Debug("Rewarded videos: the ", AdNetworkName(network), " network has no video to show");
        return;
    }
    // Both networks share one screen. The refused network keeps its ready video for a later Show.
    if (playback)
    {
        Log::Warning("Rewarded videos: a video is already on screen; the ", AdNetworkName(network), " video is not shown");
        return;
    }
    // Uses up the video at once, so the next one can be loaded while this one plays.
    state.ready = false;
    playback = VideoPlayback{network, device.Time(), config.videoSeconds};
    worker.Post([this, network] {
        PostToMain([this, network] {
            Notify(network, &RewardedVideoListener::opening);
            Notify(network, &RewardedVideoListener::started);
        });
    });
}

void LocalRewardedVideos::SetListener(AdNetwork network, RewardedVideoListener listener)
{
    State(network).listener = std::move(listener);
}

void LocalRewardedVideos::ClearListener(AdNetwork network)
{
    State(network).listener = {};
}

std::optional<VideoPlayback> LocalRewardedVideos::Playback() const
{
    return playback;
}

void LocalRewardedVideos::ClosePlayback()
{
    if (!playback)
    {
        return;
    }
    const AdNetwork network = playback->network;
    // Judged at the moment of closing, not at delivery. A 5 second video shown at 10 is only
    // closed at 14, with 1 second remaining, but is rewarded at 15.
    const bool complete = playback->Complete(device.Time());
    // Cleared before the answers go out, so a handler may show another video.
    playback.reset();
    worker.Post([this, network, complete] {
        PostToMain([this, network, complete] {
            if (complete)
            {
                Notify(network, &RewardedVideoListener::rewarded, VideoReward{"Reward", 1});
            }
            Notify(network, &RewardedVideoListener::closed);
        });
    });
}
}
