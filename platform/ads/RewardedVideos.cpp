/*
 * Names the two networks and times a video: elapsed stays within 0 and duration, so remaining does
 * too.
 */
#include "platform/ads/RewardedVideos.h"

#include <algorithm>

namespace pq::platform
{
const char* AdNetworkName(AdNetwork network)
{
    return network == AdNetwork::Primary ? "primary" : "fallback";
}

double VideoPlayback::Elapsed(double now) const
{
    return std::clamp(now - startTime, 0.0, duration);
}

double VideoPlayback::Remaining(double now) const
{
    return duration - Elapsed(now);
}
}
