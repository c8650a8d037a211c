/*
 * Hands out a device's services, building the local version only when the device has none. A
 * service that is to replace the local one should therefore be installed before the first call
 * here.
 */
#include "game/services/PlatformServices.h"

#include "engine/core/Device.h"
#include "platform/ads/LocalRewardedVideos.h"
#include "platform/analytics/LocalAnalytics.h"
#include "platform/core/MainThreadPump.h"
#include "platform/core/PlatformConfig.h"

namespace pq
{
namespace
{
// The make function runs only when the lookup fails, so the configuration is not loaded again
// while the service stays installed. Service is the interface type, used for both the lookup and
// the installing.
template <class Service, class Make>
Service& Installed(Device& device, Make make)
{
    if (Service* service = device.Find<Service>())
    {
        return *service;
    }
    return device.Set<Service>(make());
}

std::filesystem::path DataFile(const Device& device, std::string_view name)
{
    // Without a data folder the path stays empty. The bare name would instead point into the
    // current working directory.
    return device.DataDir().empty() ? std::filesystem::path() : device.DataDir() / name;
}
}

platform::RewardedVideos& RewardedVideosService(Device& device)
{
    return Installed<platform::RewardedVideos>(device, [&] {
        auto config = platform::PlatformConfig::Load(device.DataDir()).Section<platform::RewardedVideosConfig>("ads");
        return std::make_unique<platform::LocalRewardedVideos>(device, std::move(config), platform::MainQueue(device));
    });
}

platform::Analytics& AnalyticsService(Device& device)
{
    return Installed<platform::Analytics>(device, [&] { return std::make_unique<platform::LocalAnalytics>(DataFile(device, "analytics.jsonl")); });
}
}
