#pragma once

#include <functional>
#include <optional>
#include <string>

namespace pq::platform
{
enum class AdNetwork
{
    Primary,
    Fallback
};

const char* AdNetworkName(AdNetwork network);

struct VideoReward
{
    std::string type;
    double amount = 0;
};

// What a network tells its listener. Every member runs on the main loop; empty ones are skipped.
// The fallback network reports a completed video as rewarded.
struct RewardedVideoListener
{
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> started;
    std::function<void(const VideoReward& reward)> rewarded;
    std::function<void()> closed;
    std::function<void()> leftApplication;
};

// A video on screen, on the device clock: what the full-screen card shows as its count-down.
struct VideoPlayback
{
    AdNetwork network = AdNetwork::Primary;
    double startTime = 0;
    double duration = 0;

    double Elapsed(double now) const;
    double Remaining(double now) const;
    bool Complete(double now) const { return Remaining(now) <= 0; }
};

// Rewarded videos from two advertising networks, a primary one that needs an application id and
// a unit id, and a fallback one that serves its default location. A network loads one video at a
// time; showing it uses it up. Answers arrive later, on the main loop, through the network's
// listener. The card that stands for the video on screen reads Playback and calls ClosePlayback.
class RewardedVideos
{
public:
    virtual ~RewardedVideos() = default;

    virtual void Initialise(AdNetwork network, const std::string& appId) = 0;
    // Answered by loaded or failedToLoad. The fallback network ignores the unit id.
    virtual void Load(AdNetwork network, const std::string& unitId) = 0;
    virtual bool IsReady(AdNetwork network) const = 0;
    // Shows the ready video (opening, then started); nothing when none is ready.
    virtual void Show(AdNetwork network) = 0;
    // One listener per network: a new one replaces the old one.
    virtual void SetListener(AdNetwork network, RewardedVideoListener listener) = 0;
    virtual void ClearListener(AdNetwork network) = 0;

    virtual std::optional<VideoPlayback> Playback() const = 0;
    // The player closes the card: a video watched to its end is rewarded first, then closed; one
    // closed earlier is only closed.
    virtual void ClosePlayback() = 0;
};
}
