#pragma once

#include "engine/json/JsonRecord.h"
#include "platform/ads/RewardedVideos.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/ServiceWorker.h"

#include <array>
#include <memory>

namespace pq
{
class Device;
}

namespace pq::platform
{
struct VideoNetworkConfig
{
    // Whether the network answers at all; when false every load fails.
    bool ready = true;
    // Share of loads that get a video, from 0 to 1, spread evenly (0.5 fills every other load).
    double fill = 1.0;
    double loadSeconds = 0.5;
    PQ_RECORD(ready, fill, loadSeconds)
};

// Section "ads" of platform.json.
struct RewardedVideosConfig
{
    VideoNetworkConfig primary;
    VideoNetworkConfig fallback;
    double videoSeconds = 5;
    PQ_RECORD(primary, fallback, videoSeconds)
};

// Both networks on this machine. Loads are decided on a worker thread after the configured
// delay; every answer is posted to the main-thread queue and reaches the listener at the next
// drain, where the network's state changes with it, so IsReady never runs ahead of loaded.
// A shown video lasts videoSeconds of device time; the card's close pays it when it has run out.
class LocalRewardedVideos : public RewardedVideos
{
public:
    LocalRewardedVideos(Device& device, RewardedVideosConfig config, std::shared_ptr<MainThreadQueue> queue);

    void Initialise(AdNetwork network, const std::string& appId) override;
    void Load(AdNetwork network, const std::string& unitId) override;
    bool IsReady(AdNetwork network) const override;
    void Show(AdNetwork network) override;
    void SetListener(AdNetwork network, RewardedVideoListener listener) override;
    void ClearListener(AdNetwork network) override;
    std::optional<VideoPlayback> Playback() const override;
    void ClosePlayback() override;

    const RewardedVideosConfig& Config() const { return config; }

private:
    struct NetworkState
    {
        bool initialised = false;
        bool ready = false;
        bool loading = false;
        RewardedVideoListener listener;
    };

    NetworkState& State(AdNetwork network) { return networks[static_cast<size_t>(network)]; }
    const NetworkState& State(AdNetwork network) const { return networks[static_cast<size_t>(network)]; }
    const VideoNetworkConfig& NetworkConfig(AdNetwork network) const;
    // Runs on the worker: waits, decides the fill, posts the answer.
    void DecideLoad(AdNetwork network);
    void PostToMain(std::function<void()> work);
    template <class F>
    void Notify(AdNetwork network, F RewardedVideoListener::* member, auto&&... args);

    Device& device;
    RewardedVideosConfig config;
    std::shared_ptr<MainThreadQueue> queue;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    std::array<NetworkState, 2> networks;
    std::optional<VideoPlayback> playback;
    // Owned by the worker thread.
    std::array<double, 2> fillCredit{};
    // Last, so that it stops before the members its jobs use are gone.
    ServiceWorker worker;
};
}
