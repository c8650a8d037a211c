#pragma once

#include "platform/ads/RewardedVideos.h"
#include "platform/core/MainThreadQueue.h"

#include <array>
#include <memory>
#include <vector>

namespace pq::platform
{
// Test stand-in for both networks. It records every call ("Load primary unit-1") and answers only
// when the test says so. The Send operations may be called from any thread: like real answers
// they go through the main-thread queue and reach the listener at the next drain (the next frame
// of the device). Readiness is what the test sets, or what a delivered loaded makes it; Show
// leaves it unchanged unless consumeOnShow is set.
class FakeRewardedVideos : public RewardedVideos
{
public:
    explicit FakeRewardedVideos(std::shared_ptr<MainThreadQueue> queue);

    void Initialise(AdNetwork network, const std::string& appId) override;
    void Load(AdNetwork network, const std::string& unitId) override;
    bool IsReady(AdNetwork network) const override;
    void Show(AdNetwork network) override;
    void SetListener(AdNetwork network, RewardedVideoListener listener) override;
    void ClearListener(AdNetwork network) override;
    std::optional<VideoPlayback> Playback() const override { return playback; }
    void ClosePlayback() override;

    void SetReady(AdNetwork network, bool ready);
    bool HasListener(AdNetwork network) const;
    int Count(std::string_view callPrefix) const;

    void SendLoaded(AdNetwork network);
    void SendFailedToLoad(AdNetwork network, std::string message = "no fill");
    void SendRewarded(AdNetwork network, VideoReward reward = {"Reward", 1});
    void SendClosed(AdNetwork network);

    std::vector<std::string> calls;
    std::optional<VideoPlayback> playback;
    bool consumeOnShow = false;

private:
    struct NetworkState
    {
        bool ready = false;
        bool hasListener = false;
        RewardedVideoListener listener;
    };

    NetworkState& State(AdNetwork network) { return networks[static_cast<size_t>(network)]; }
    const NetworkState& State(AdNetwork network) const { return networks[static_cast<size_t>(network)]; }
    void Deliver(AdNetwork network, std::function<void(NetworkState&)> delivery);

    std::shared_ptr<MainThreadQueue> queue;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    std::array<NetworkState, 2> networks;
};
}
