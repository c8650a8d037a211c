#pragma once

#include <optional>
#include <string>

namespace pq
{
class Device;
}

namespace pq::platform
{
class FakeAnalytics;
class FakeDeviceInfo;
class FakeGameServices;
class FakeInstalledApps;
class FakeLinkOpener;
class FakeRemoteSettings;
class FakeReminders;
class FakeRewardedVideos;
class FakeShareService;
class FakeSocialNetwork;
class MainThreadQueue;

// Overrides of platform.json, from the command line.
struct LocalServiceOptions
{
    std::optional<std::string> remoteSettingsSource;
};

// Installs on the device the pump that hands answers to the main loop and every local
// service, each under its interface: device.Find<Analytics>(), device.Find<RemoteSettings>() and
// so on. Their files live in the data folder; with no data folder they keep to memory.
void InstallLocalServices(Device& device, const LocalServiceOptions& options = {});

// The fakes installed by InstallFakeServices, owned by the device.
struct FakeServices
{
    FakeRewardedVideos& ads;
    FakeAnalytics& analytics;
    FakeRemoteSettings& remoteSettings;
    FakeGameServices& gameServices;
    FakeSocialNetwork& social;
    FakeLinkOpener& links;
    FakeShareService& share;
    FakeReminders& reminders;
    FakeInstalledApps& installedApps;
    FakeDeviceInfo& deviceInfo;
    MainThreadQueue& queue;
};

// Installs a fake under every interface, for tests.
FakeServices InstallFakeServices(Device& device);
}
