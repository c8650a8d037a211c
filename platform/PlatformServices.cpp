/*
 * Fills a device with its platform services, each registered under its interface type: either a
 * local set built from the platform configuration and the data folder, or a set of fakes for
 * tests. In both sets the services that answer later share the device's one main-thread queue. The
 * local path loads the configuration once and hands its sections to the services that take one.
 * The remote settings source and the room server can also be set from options outside that
 * configuration.
 */
#include "platform/PlatformServices.h"

#include "engine/app/CommandLine.h"
#include "engine/core/Device.h"
#include "platform/ads/FakeRewardedVideos.h"
#include "platform/ads/LocalRewardedVideos.h"
#include "platform/analytics/FakeAnalytics.h"
#include "platform/analytics/LocalAnalytics.h"
#include "platform/apps/FakeInstalledApps.h"
#include "platform/apps/LocalInstalledApps.h"
#include "platform/core/MainThreadPump.h"
#include "platform/core/PlatformConfig.h"
#include "platform/device/FakeDeviceInfo.h"
#include "platform/device/LocalDeviceInfo.h"
#include "platform/gameservices/FakeGameServices.h"
#include "platform/gameservices/LocalGameServices.h"
#include "platform/links/FakeLinkOpener.h"
#include "platform/links/LocalLinkOpener.h"
#include "platform/remotesettings/FakeRemoteSettings.h"
#include "platform/remotesettings/LocalRemoteSettings.h"
#include "platform/reminders/FakeReminders.h"
#include "platform/reminders/LocalReminders.h"
#include "platform/rooms/LocalRoomService.h"
#include "platform/share/FakeShareService.h"
#include "platform/share/LocalShareService.h"
#include "platform/social/FakeSocialNetwork.h"
#include "platform/social/LocalSocialNetwork.h"

namespace pq::platform
{
namespace
{
// With no data folder the result is an empty path. Joining the name to an empty folder would give
// the bare relative name device.json, which points into the current working directory. With the
// folder save it gives save/device.json.
std::filesystem::path InData(const Device& device, const char* name)
{
    return device.DataDir().empty() ? std::filesystem::path() : device.DataDir() / name;
}

// A configured source wins; otherwise the data folder's file, then the shipped one.
std::string RemoteSettingsSource(const Device& device, const RemoteSettingsConfig& config, const LocalServiceOptions& options)
{
    // Tests whether the option is present, not what it holds, so a given option ends the search
    // whatever its text.
    if (options.remoteSettingsSource)
    {
        return *options.remoteSettingsSource;
    }
    if (!config.source.empty())
    {
        return config.source;
    }
    std::error_code ec;
    for (const std::filesystem::path& folder : {device.DataDir(), device.Options().assetsDir})
    {
        // An empty folder is skipped, or the join would search the current working directory. The
        // error_code overload makes a path that cannot be examined count as no file instead of
        // throwing.
        if (!folder.empty() && std::filesystem::is_regular_file(folder / "remote-settings.json", ec))
        {
            return (folder / "remote-settings.json").string();
        }
    }
    return {};
}
}

void InstallLocalServices(Device& device, const LocalServiceOptions& options)
{
    const PlatformConfig config = PlatformConfig::Load(device.DataDir());
    const std::shared_ptr<MainThreadQueue> queue = MainQueue(device);

    // Must come before the social service, which builds its id from UniqueId: a device id of 7f
    // gives local-7f.
    auto& deviceInfo = device.Set<DeviceInfo>(std::make_unique<LocalDeviceInfo>(InData(device, "device.json"), config.Section<DeviceConfig>("device")));
    device.Set<RewardedVideos>(std::make_unique<LocalRewardedVideos>(device, config.Section<RewardedVideosConfig>("ads"), queue));
    device.Set<Analytics>(std::make_unique<LocalAnalytics>(InData(device, "analytics.jsonl")));

    // Held in a variable so that the resolved source can replace the configured one before the
    // service is built.
    RemoteSettingsConfig remote = config.Section<RemoteSettingsConfig>("remoteSettings");
    remote.source = RemoteSettingsSource(device, remote, options);
    device.Set<RemoteSettings>(std::make_unique<LocalRemoteSettings>(remote, queue));

    device.Set<GameServices>(std::make_unique<LocalGameServices>(InData(device, "profile.json"), config.Section<GameServicesConfig>("gameServices"), queue));
    device.Set<SocialNetwork>(std::make_unique<LocalSocialNetwork>(config.Section<SocialConfig>("social"), "local-" + deviceInfo.UniqueId(), queue));
    device.Set<LinkOpener>(std::make_unique<LocalLinkOpener>());
    device.Set<ShareService>(std::make_unique<LocalShareService>(device.DataDir(), queue));
    device.Set<Reminders>(std::make_unique<LocalReminders>(InData(device, "reminders.json")));
    device.Set<InstalledApps>(std::make_unique<LocalInstalledApps>(config.Section<std::vector<std::string>>("installedApps")));

    // Stays empty when the device holds no game options or they lack room-server, so an option
    // left out differs from one given.
    std::optional<std::string> roomServer;
    if (const GameOptions* game = device.Find<GameOptions>(); game && game->values.contains("room-server"))
    {
        roomServer = game->values.find("room-server")->second;
    }
    InstallRoomService(device, config.Section<RoomsConfig>("rooms"), roomServer);
}

// Set returns each fake by its own type, so a test reaches the fake's extra members while other
// code finds the same object by interface. The device owns the fakes, so the returned references
// must not be used after it is gone. The queue reference survives the local pointer because fakes
// such as the one for videos keep their own share.
FakeServices InstallFakeServices(Device& device)
{
    const std::shared_ptr<MainThreadQueue> queue = MainQueue(device);
    return FakeServices{
        .ads = device.Set<RewardedVideos>(std::make_unique<FakeRewardedVideos>(queue)),
        .analytics = device.Set<Analytics>(std::make_unique<FakeAnalytics>()),
        .remoteSettings = device.Set<RemoteSettings>(std::make_unique<FakeRemoteSettings>(queue)),
        .gameServices = device.Set<GameServices>(std::make_unique<FakeGameServices>(queue)),
        .social = device.Set<SocialNetwork>(std::make_unique<FakeSocialNetwork>(queue)),
        .links = device.Set<LinkOpener>(std::make_unique<FakeLinkOpener>()),
        .share = device.Set<ShareService>(std::make_unique<FakeShareService>(queue)),
        .reminders = device.Set<Reminders>(std::make_unique<FakeReminders>()),
        .installedApps = device.Set<InstalledApps>(std::make_unique<FakeInstalledApps>()),
        .deviceInfo = device.Set<DeviceInfo>(std::make_unique<FakeDeviceInfo>()),
        .queue = *queue,
    };
}
}
