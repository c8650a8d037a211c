/*
 * Shows rewarded videos from two networks and pays the reward on the main loop. The start
 * initialises the primary network, asks both for a video when videos are enabled, and installs
 * listeners that only raise flags in a shared block. A show request stores its handler, picks a
 * network and asks for the next primary video; the frame step runs the handler once the reward
 * flag is up. Registration comes first, since a copy that failed it neither starts the networks
 * nor installs a listener.
 */
#include "game/services/AdsManager.h"

#include "engine/app/EventRecorder.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Manager.h"
#include "game/services/AnalyticsManager.h"
#include "platform/ads/RewardedVideos.h"

namespace pq
{
using platform::AdNetwork;

AdsManager* AdsManager::Instance()
{
    return CurrentInstance<AdsManager>();
}

void AdsManager::OnCreate()
{
    if (!RegisterManager(*this))
    {
        return;
    }
    registered = true;
}

platform::RewardedVideos* AdsManager::Networks() const
{
    return GetDevice().Find<platform::RewardedVideos>();
}

void AdsManager::OnStart()
{
    // A copy that did not register must not initialise the networks a second time or put its own
    // listeners on them.
    if (!registered)
    {
        return;
    }
    platform::RewardedVideos* networks = Networks();
    if (networks == nullptr)
    {
        Log::Warning("AdsManager: no rewarded-video service; no video will be offered");
        return;
    }
    networks->Initialise(AdNetwork::Primary, androidAppIdAdmob);
    if (enableRewardeVideo)
    {
        // Set before the request, because RequestRewardBasedVideo returns at once while
        // primaryTaken is false.
        primaryTaken = true;
        RequestRewardBasedVideo();
        SubscribePrimary();
        networks->Load(AdNetwork::Fallback, {});
    }
    SubscribeFallback();
}

void AdsManager::SubscribePrimary()
{
    platform::RewardedVideos* networks = Networks();
    if (primarySubscribed || networks == nullptr)
    {
        return;
    }
    primarySubscribed = true;
    platform::RewardedVideoListener listener;
    // The listeners hold the flags weakly and never touch the manager itself, so a notice that
    // arrives after the manager is gone finds nothing to lock and is dropped.
    std::weak_ptr<Flags> shared = flags;
    listener.failedToLoad = [shared](const std::string&) {
        if (auto held = shared.lock())
        {
            held->rewardedVideoFailToLoad = true;
        }
    };
    listener.rewarded = [shared](const platform::VideoReward&) {
        if (auto held = shared.lock())
        {
            held->rewardAdded = true;
        }
    };
    networks->SetListener(AdNetwork::Primary, std::move(listener));
}

void AdsManager::SubscribeFallback()
{
    platform::RewardedVideos* networks = Networks();
    if (fallbackSubscribed || networks == nullptr)
    {
        return;
    }
    fallbackSubscribed = true;
    platform::RewardedVideoListener listener;
    std::weak_ptr<Flags> shared = flags;
    listener.rewarded = [shared](const platform::VideoReward&) {
        if (auto held = shared.lock())
        {
            held->rewardAdded = true;
        }
    };
    networks->SetListener(AdNetwork::Fallback, std::move(listener));
}

void AdsManager::OnDisable()
{
    // Only the fallback listener goes here; the primary one stays until OnDestroy. Resetting the
    // flag keeps OnDestroy from clearing the fallback listener again.
    platform::RewardedVideos* networks = Networks();
    if (fallbackSubscribed && networks != nullptr)
    {
        networks->ClearListener(AdNetwork::Fallback);
    }
    fallbackSubscribed = false;
}

void AdsManager::OnDestroy()
{
    if (!registered)
    {
        return;
    }
    platform::RewardedVideos* networks = Networks();
    if (networks != nullptr && primarySubscribed)
    {
        networks->ClearListener(AdNetwork::Primary);
    }
    if (networks != nullptr && fallbackSubscribed)
    {
        networks->ClearListener(AdNetwork::Fallback);
    }
    primarySubscribed = fallbackSubscribed = false;
}

void AdsManager::RequestRewardBasedVideo()
{
    platform::RewardedVideos* networks = Networks();
    if (!primaryTaken || networks == nullptr)
    {
        return;
    }
    // Lowered before the load starts, so a failure reported during the call or right after it
    // stays visible; lowering it afterwards could erase that failure.
    flags->rewardedVideoFailToLoad = false;
    networks->Load(AdNetwork::Primary, rewardedVideoVAndroidId);
}

bool AdsManager::PrimaryLoaded() const
{
    const platform::RewardedVideos* networks = Networks();
    return primaryTaken && networks != nullptr && networks->IsReady(AdNetwork::Primary);
}

bool AdsManager::RewardedAdReady() const
{
    // A ready video on either network is enough, but with enableRewardeVideo off the answer is
    // false whatever is loaded.
    const platform::RewardedVideos* networks = Networks();
    return enableRewardeVideo && networks != nullptr && (PrimaryLoaded() || networks->IsReady(AdNetwork::Fallback));
}

void AdsManager::ShowRewardedVideo(OwnedAction handler, bool)
{
    RewardHandler = std::move(handler);
    // Counts requests, not videos: one that finds nothing to show still moves the count that the
    // choices below depend on.
    rewardedVideoCount += 1;
    platform::RewardedVideos* service = Networks();
    if (service == nullptr)
    {
        return;
    }
    platform::RewardedVideos& networks = *service;
    EventRecorder& events = GetDevice().Get<EventRecorder>();
    const auto showFallback = [&] {
        networks.Show(AdNetwork::Fallback);
        events.Record("ad", "show fallback");
        if (AnalyticsManager* analytics = AnalyticsManager::Instance())
        {
            analytics->CbRewardImpresion();
        }
    };
    // Each eighth request prefers the fallback: counts 8 and 16 go to it when it is ready, while 7
    // and 9 take the primary if that is loaded. When the fallback is not ready on its turn, the
    // primary is tried as usual.
    if (rewardedVideoCount % 8 == 0 && networks.IsReady(AdNetwork::Fallback))
    {
        showFallback();
    }
    else if (PrimaryLoaded())
    {
        networks.Show(AdNetwork::Primary);
        events.Record("ad", "show primary");
        if (AnalyticsManager* analytics = AnalyticsManager::Instance())
        {
            analytics->AdmobRewardImpresion();
        }
    }
    else
    {
        if (networks.IsReady(AdNetwork::Fallback))
        {
            showFallback();
        }
        // The primary is not loaded on this path. On the second request the fallback's readiness
        // is read anew, after a possible show, and a video is requested when none is ready.
        if (rewardedVideoCount == 2 && !networks.IsReady(AdNetwork::Fallback))
        {
            networks.Load(AdNetwork::Fallback, {});
        }
    }
    // Runs after the choice, whichever network was used or none, so that a primary video is
    // requested for the next time. It also lowers the failure flag.
    RequestRewardBasedVideo();
}

void AdsManager::ReloadIfLoadFailed()
{
    // A loaded video needs no replacement even if the failure flag is up. The request lowers the
    // flag, so a second call does nothing until another load fails.
    if (flags->rewardedVideoFailToLoad && !PrimaryLoaded())
    {
        RequestRewardBasedVideo();
    }
}

void AdsManager::OnFrame()
{
    // The exchange reads and lowers the flag in one step. A notice from another thread is
    // therefore either taken now or left for the next frame; a separate read and write could wipe
    // out one that came between them.
    if (flags->rewardAdded.exchange(false))
    {
        // Taken out first: the handler may ask for the next video, which keeps a new handler.
        OwnedAction handler = std::move(RewardHandler);
        RewardHandler.Reset();
        if (handler.Invoke("rewarded-video handler"))
        {
            GetDevice().Get<EventRecorder>().Record("ad", "reward paid");
        }
    }
    ShowVideoCard();
}

void AdsManager::ShowVideoCard()
{
    Device& device = GetDevice();
    const platform::RewardedVideos* networks = Networks();
    // This is called every frame, so the search for an existing card by name is what prevents a
    // new card for each frame of playback.
    if (networks == nullptr || !networks->Playback() || device.Find("RewardedVideoCard(Clone)") != nullptr)
    {
        return;
    }
    if (!TemplateRegistry::Has(videoCardTemplate))
    {
        return;
    }
    device.Instantiate(videoCardTemplate);
}
}
