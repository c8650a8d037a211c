/*
 * Builds the network settings from the option or the configuration and installs the service on the
 * device. An address that does not parse leaves NetRoomConfig's default in place.
 */
#include "platform/rooms/LocalRoomService.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "platform/rooms/LocalRoomServerLauncher.h"
#include "platform/rooms/NetRoomService.h"
#include "platform/rooms/RoomServicePump.h"

namespace pq::platform
{
void InstallRoomService(Device& device, const RoomsConfig& config, const std::optional<std::string>& serverOverride)
{
    NetRoomConfig net;
    const std::string text = serverOverride.value_or(config.server);
    std::string error;
    if (auto address = RoomServerAddress::Parse(text, error))
    {
        net.address = *address;
    }
    else
    {
        Log::Warning("room server: ", error, "; using ", net.address.ToString());
    }
    if (config.startLocalServer)
    {
        net.localServer = LocalRoomServerLauncher::BesideExecutable();
    }
    // The service is set before the pump is requested.
    device.Set<RoomService>(std::make_unique<NetRoomService>(net));
    device.Get<RoomServicePump>();
}
}
