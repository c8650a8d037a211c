#pragma once

#include "engine/core/Component.h"
#include "game/services/OwnedAction.h"

#include <atomic>
#include <memory>
#include <string>

namespace pq
{
namespace platform
{
class RewardedVideos;
}

// The rewarded-video service: a persistent manager of the first scene in front of two networks,
// a primary one and a fallback one. A request keeps the caller's handler (a newer request
// replaces it) and shows a video; the networks' notices only raise atomic flags, from whatever
// thread they come, and the per-frame hand-over takes the reward flag in one exchange and runs
// the waiting handler once, on the main loop. It also keeps the full-screen card of a video that
// is on screen.
class AdsManager : public Component
{
public:
    static constexpr const char* videoCardTemplate = "Services/RewardedVideoCard";

    static AdsManager* Instance();

    std::string androidAppIdAdmob;
    std::string rewardedVideoVAndroidId;
    // The handler of the latest request, bound to whoever asked for the video.
    OwnedAction RewardHandler;
    int rewardedVideoCount = 0;
    bool enableRewardeVideo = true;

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool RewardedAdReady() const;
    // restartTime is accepted for the callers' sake and not used.
    void ShowRewardedVideo(OwnedAction handler, bool restartTime);
    // A new primary video when the last load failed and none is loaded.
    void ReloadIfLoadFailed();
    void RequestRewardBasedVideo();

    bool RewardAdded() const { return flags->rewardAdded.load(); }
    bool RewardedVideoFailToLoad() const { return flags->rewardedVideoFailToLoad.load(); }

private:
    // Shared with the network listeners, which may outlive the manager or run off the main loop.
    struct Flags
    {
        std::atomic<bool> rewardAdded{false};
        std::atomic<bool> rewardedVideoFailToLoad{false};
    };

    // Null, and logged by the start, when the device has no video service.
    platform::RewardedVideos* Networks() const;
    bool PrimaryLoaded() const;
    void SubscribePrimary();
    void SubscribeFallback();
    void ShowVideoCard();

    std::shared_ptr<Flags> flags = std::make_shared<Flags>();
    bool primaryTaken = false;
    bool primarySubscribed = false;
    bool fallbackSubscribed = false;
    bool registered = false;
};
}
