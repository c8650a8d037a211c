/*
 * Checks how the whole set of platform services is put on a device, as local versions or as fakes.
 * Code finds a service by its interface, so the tests look it up the same way and cast to the
 * local class where they need its configuration. That configuration comes from platform.json in
 * the data folder, with options passed by the caller on top and defaults for what is left out.
 * Files must be written before the install call, which is when they are read.
 */
#include "PlatformTestSupport.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "platform/PlatformServices.h"
#include "platform/ads/FakeRewardedVideos.h"
#include "platform/ads/LocalRewardedVideos.h"
#include "platform/analytics/FakeAnalytics.h"
#include "platform/apps/FakeInstalledApps.h"
#include "platform/apps/InstalledApps.h"
#include "platform/device/FakeDeviceInfo.h"
#include "platform/device/LocalDeviceInfo.h"
#include "platform/gameservices/FakeGameServices.h"
#include "platform/gameservices/GameServices.h"
#include "platform/links/FakeLinkOpener.h"
#include "platform/remotesettings/FakeRemoteSettings.h"
#include "platform/remotesettings/LocalRemoteSettings.h"
#include "platform/reminders/FakeReminders.h"
#include "platform/share/FakeShareService.h"
#include "platform/social/FakeSocialNetwork.h"

#include <gtest/gtest.h>

namespace pq::platform
{
namespace
{
// Expands the type list into an array of lookups, so one call reports every missing service and
// does not stop at the first. The number in the message is the position in that list, counted from
// 0.
template <class... Interfaces>
void ExpectEveryInterface(const Device& device)
{
    const bool found[] = {(device.Find<Interfaces>() != nullptr)...};
    for (size_t i = 0; i < sizeof...(Interfaces); ++i)
    {
        EXPECT_TRUE(found[i]) << "service " << i << " missing";
    }
}

void ExpectAllServices(const Device& device)
{
    // The order here gives the failure numbers their meaning: "service 3 missing" refers to
    // GameServices.
    ExpectEveryInterface<RewardedVideos, Analytics, RemoteSettings, GameServices, SocialNetwork, LinkOpener, ShareService,
        Reminders, InstalledApps, DeviceInfo>(device);
}
}

TEST(PlatformServices, LocalServicesFollowPlatformJsonAndTheCommandLine)
{
    test::TempFolder data;
    test::WriteText(data / "platform.json", R"({
        "ads": {"primary": {"fill": 0.5}, "videoSeconds": 8},
        "remoteSettings": {"source": "https://config.example/settings.json", "timeoutSeconds": 2},
        "installedApps": ["com.whatsapp"],
        "device": {"name": "Pixel 7"}
    })");
    {
        // The scope ends this device before the second one is built on the same data folder.
        Device device(DeviceOptions{.dataDir = data.Path(), .seed = 1});
        InstallLocalServices(device);
        ExpectAllServices(device);
        // The interface has no view of the settings, so the test casts to the local class; a null
        // result would mean another implementation is installed.
        auto* ads = dynamic_cast<LocalRewardedVideos*>(device.Find<RewardedVideos>());
        ASSERT_NE(ads, nullptr);
        EXPECT_DOUBLE_EQ(ads->Config().primary.fill, 0.5);
        // The file names only the primary source. The fallback keeps its default of 1, so a
        // partial section changes just the values it gives.
        EXPECT_DOUBLE_EQ(ads->Config().fallback.fill, 1);
        EXPECT_DOUBLE_EQ(ads->Config().videoSeconds, 8);
        auto* remote = dynamic_cast<LocalRemoteSettings*>(device.Find<RemoteSettings>());
        ASSERT_NE(remote, nullptr);
        EXPECT_EQ(remote->Config().source, "https://config.example/settings.json");
        EXPECT_TRUE(device.Find<InstalledApps>()->IsInstalled("com.whatsapp"));
        EXPECT_EQ(device.Find<DeviceInfo>()->Name(), "Pixel 7");
    }
    Device device(DeviceOptions{.dataDir = data.Path(), .seed = 1});
    // The same platform.json still names an https source, so this shows that the caller's option
    // wins over the file.
    InstallLocalServices(device, {.remoteSettingsSource = "/elsewhere/settings.json"});
    EXPECT_EQ(dynamic_cast<LocalRemoteSettings*>(device.Find<RemoteSettings>())->Config().source, "/elsewhere/settings.json");
}

TEST(PlatformServices, RemoteSettingsDefaultToTheDataFolderThenTheAssets)
{
    test::TempFolder data;
    test::TempFolder assets;
    test::WriteText(assets / "remote-settings.json", "{}");
    // Builds a new device at each call because the source is chosen at install time. The string is
    // returned by value, as the device is gone when the lambda ends.
    auto source = [&] {
        Device device(DeviceOptions{.dataDir = data.Path(), .assetsDir = assets.Path(), .seed = 1});
        InstallLocalServices(device);
        return dynamic_cast<LocalRemoteSettings*>(device.Find<RemoteSettings>())->Config().source;
    };
    EXPECT_EQ(source(), (assets / "remote-settings.json").string());
    // Both folders now hold the file, and the data folder's copy is preferred over the one shipped
    // with the assets.
    test::WriteText(data / "remote-settings.json", "{}");
    EXPECT_EQ(source(), (data / "remote-settings.json").string());
}

TEST(PlatformServices, ABadSectionOfPlatformJsonIsLoggedAndLeavesTheDefaults)
{
    test::TempFolder data;
    // Each section has a value of the wrong type: text for a number, and text for a list. Both are
    // reported, so the first bad section does not hide the second.
    test::WriteText(data / "platform.json", R"({"ads": {"primary": {"fill": "lots"}}, "installedApps": "com.whatsapp"})");
    LogCapture log;
    log.Silence();
    Device device(DeviceOptions{.dataDir = data.Path(), .seed = 1});
    InstallLocalServices(device);
    EXPECT_DOUBLE_EQ(dynamic_cast<LocalRewardedVideos*>(device.Find<RewardedVideos>())->Config().primary.fill, 1);
    // The lone string is not taken as a list of one; the section falls back to its default, in
    // which this app is not installed.
    EXPECT_FALSE(device.Find<InstalledApps>()->IsInstalled("com.whatsapp"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "section \"ads\": primary: fill: expected a number"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "section \"installedApps\""));
}

TEST(PlatformServices, WithoutADataFolderNothingIsWritten)
{
    // With no data folder set, logging an event must still be harmless and an identifier must
    // still be available, though there is no place to keep either.
    Device device(DeviceOptions{.seed = 1});
    InstallLocalServices(device);
    ExpectAllServices(device);
    device.Find<Analytics>()->LogEvent("NewInstall");
    EXPECT_FALSE(device.Find<DeviceInfo>()->UniqueId().empty());
}

TEST(PlatformServices, FakesReplaceTheLocalServicesAndAnswerThroughTheFrame)
{
    Device device(DeviceOptions{.seed = 1});
    InstallLocalServices(device);
    // Installed second on purpose: the lookups below must return the fakes, not the local services
    // registered before them.
    FakeServices fakes = InstallFakeServices(device);
    ExpectAllServices(device);
    EXPECT_EQ(device.Find<RewardedVideos>(), &fakes.ads);
    EXPECT_EQ(device.Find<DeviceInfo>(), &fakes.deviceInfo);

    bool signedIn = false;
    device.Find<GameServices>()->SignIn([&](bool success) { signedIn = success; });
    // The fake's answer waits in the device's queue, so it arrives with the next step and not
    // inside the call.
    EXPECT_FALSE(signedIn);
    device.Step(1.0f / 60);
    EXPECT_TRUE(signedIn);
    EXPECT_EQ(fakes.gameServices.Count("SignIn"), 1);
}
}
