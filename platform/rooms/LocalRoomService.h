#pragma once

#include "platform/rooms/RoomServerAddress.h"

#include <optional>
#include <string>

namespace pq
{
class Device;
}

namespace pq::platform
{
// Installs the device's room service (NetRoomService) and its pump. The address is the
// `--room-server` option when given, else platform.json's; a bad one is logged and the default
// used. Nothing connects until the game asks.
void InstallRoomService(Device& device, const RoomsConfig& config, const std::optional<std::string>& serverOverride);
}
