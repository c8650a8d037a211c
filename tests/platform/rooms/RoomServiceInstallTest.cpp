/*
 * Checks how the room service is configured and when its events are let through. Address texts are
 * parsed into host and port, then InstallLocalServices is run with different mixes of
 * platform.json and command line to see which address wins. The last test joins two devices
 * through one in-memory hub and steps their frames by hand, to pin down the exact frame in which
 * held events are dispatched.
 */
#include "engine/app/CommandLine.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "platform/PlatformServices.h"
#include "platform/rooms/HubRoomService.h"
#include "platform/rooms/NetRoomService.h"
#include "platform/rooms/RoomServicePump.h"
#include "tests/platform/PlatformTestSupport.h"
#include "tests/platform/rooms/RoomTestSupport.h"

#include <gtest/gtest.h>

namespace pq::platform
{
namespace
{
TEST(RoomServerAddress, ReadsHostAndPortAndRefusesTheRest)
{
    struct Case
    {
        // An absent host marks a text that must be refused; port and loopback are then not looked
        // at.
        const char* text;
        std::optional<std::string> host;
        uint16_t port;
        bool loopback;
    };
    // Ports 1 to 65535 are valid, so 0 and 65536 sit just outside. An IPv6 host stands in
    // brackets, which are not part of the parsed host, and a colon must follow the closing one.
    const Case cases[] = {
        {"127.0.0.1:7780", "127.0.0.1", 7780, true},
        {"localhost:9000", "localhost", 9000, true},
        {"rooms.example.org:443", "rooms.example.org", 443, false},
        {"[::1]:7780", "::1", 7780, true},
        {"10.0.0.5:1", "10.0.0.5", 1, false},
        {"127.0.0.1", std::nullopt, 0, false},
        {"127.0.0.1:0", std::nullopt, 0, false},
        {"127.0.0.1:65536", std::nullopt, 0, false},
        {"127.0.0.1:80x", std::nullopt, 0, false},
        {":7780", std::nullopt, 0, false},
        {"host;rm -rf:7780", std::nullopt, 0, false},
        {"[::1]7780", std::nullopt, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto address = RoomServerAddress::Parse(c.text, error);
        // Stops here on a mismatch, since the checks below dereference both optionals.
        ASSERT_EQ(address.has_value(), c.host.has_value());
        if (address)
        {
            EXPECT_EQ(address->host, *c.host);
            EXPECT_EQ(address->port, c.port);
            EXPECT_EQ(address->IsLoopback(), c.loopback);
            // The written form must parse again and give the same host.
            EXPECT_EQ(RoomServerAddress::Parse(address->ToString(), error)->host, *c.host);
        }
        else
        {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(RoomServiceInstall, TheCommandLineWinsOverPlatformJsonAndABadAddressKeepsTheDefault)
{
    struct Case
    {
        const char* name;
        const char* platformJson;
        // When absent, the device gets no GameOptions at all, so installing must cope without
        // them.
        std::optional<std::string> option;
        std::string expected;
        bool startsLocal;
        const char* logged;
    };
    const Case cases[] = {
        {"defaults", "{}", std::nullopt, "127.0.0.1:7780", true, nullptr},
        {"platform.json", R"({"rooms": {"server": "10.1.2.3:7000", "startLocalServer": false}})", std::nullopt, "10.1.2.3:7000", false, nullptr},
        {"command line", R"({"rooms": {"server": "10.1.2.3:7000"}})", "127.0.0.1:7001", "127.0.0.1:7001", true, nullptr},
        {"bad address", "{}", "nowhere", "127.0.0.1:7780", true, "is not HOST:PORT"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::TempFolder data;
        // The file has to be in the data folder before the services are installed, as its settings
        // are taken up then.
        test::WriteText(data / "platform.json", c.platformJson);
        Device device(DeviceOptions{.dataDir = data.Path(), .seed = 1});
        if (c.option)
        {
            device.Set<GameOptions>(std::make_unique<GameOptions>()).values["room-server"] = *c.option;
        }
        // The warning about a bad address is logged during installation, so capturing starts
        // before it.
        LogCapture capture;
        InstallLocalServices(device);
        // The device hands out the general interface; only the concrete type exposes its
        // configuration. The cast gives null if another service, or none, was installed.
        auto* rooms = dynamic_cast<NetRoomService*>(device.Find<RoomService>());
        ASSERT_NE(rooms, nullptr);
        EXPECT_EQ(rooms->Config().address.ToString(), c.expected);
        // A non-empty localServer is what stands for "may start a server itself".
        EXPECT_EQ(!rooms->Config().localServer.empty(), c.startsLocal);
        EXPECT_FALSE(rooms->IsConnected());
        if (c.logged)
        {
            EXPECT_TRUE(capture.Contains(LogLevel::Warning, c.logged));
        }
    }
}

// Two devices whose room services share one hub, each driven by its own frames.
TEST(RoomServicePump, DispatchWaitsFromASceneChangeRequestUntilTheNewSceneHasStarted)
{
    SceneRegistry::Register("RoomsTestMap", [](Device&) {});
    SceneRegistry::Register("RoomsTestMatch", [](Device&) {});
    // Declared before the devices, so it is destroyed after them and outlives the services built
    // on it.
    RoomHub hub;
    Device host;
    Device guest;
    auto& hostRooms = host.Set<RoomService>(std::make_unique<HubRoomService>(hub));
    auto& guestRooms = guest.Set<RoomService>(std::make_unique<HubRoomService>(hub));
    testing::RoomEventLog log;
    guestRooms.AddListener(log);
    host.LoadSceneImmediately("RoomsTestMatch");
    guest.LoadSceneImmediately("RoomsTestMap");
    for (Device* device : {&host, &guest})
    {
        // The returned pump isn't needed here. From now on stepping a device is enough to dispatch
        // its room events.
        device->Get<RoomServicePump>();
    }
    auto stepBoth = [&](int frames) {
        for (int i = 0; i < frames; ++i)
        {
            host.Step(1.0f / 60);
            guest.Step(1.0f / 60);
        }
    };
    hostRooms.Connect("pennaquil", "2.0");
    guestRooms.Connect("pennaquil", "2.0");
    stepBoth(3);
    hostRooms.JoinOrCreateRoom("r1", RoomOptions{});
    stepBoth(3);
    guestRooms.JoinOrCreateRoom("r1", RoomOptions{});
    stepBoth(3);
    ASSERT_TRUE(guestRooms.InRoom());
    log.Take();

    // The object belongs to RoomsTestMatch while the guest is still in RoomsTestMap, so the guest
    // has to hold it back. The property has no scene, but it waits behind the object to keep the
    // order.
    const NetObject player = hostRooms.Instantiate("OnLinePlayer", "RoomsTestMatch");
    hostRooms.SetRoomProperties({{"Turn", 0}});
    stepBoth(5);
    EXPECT_TRUE(log.events.empty()) << "the map is not the sender's scene";

    // The request itself holds dispatch, before any switch.
    auto load = guest.LoadSceneAsync("RoomsTestMatch");
    // Keeps the load from completing, which separates the effect of the request from that of the
    // switch.
    load->allowSceneActivation = false;
    stepBoth(5);
    EXPECT_TRUE(log.events.empty());
    load->allowSceneActivation = true;
    while (!load->IsDone())
    {
        stepBoth(1);
    }
    EXPECT_EQ(guest.ActiveSceneName(), "RoomsTestMatch");
    // One frame for the new scene to start its components, the next for dispatch, so listeners
    // created by the scene are ready when the events come.
    stepBoth(1);
    EXPECT_TRUE(log.events.empty()) << "the new scene's components start in this frame";
    stepBoth(1);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"made OnLinePlayer " + std::to_string(player.view), "room Turn=0"}));
}
}
}
