#pragma once

#include "game/data/CustomFlagDO.h"
#include "game/online/NetworkedBehaviour.h"

#include <optional>
#include <string_view>

namespace pq
{
// The stage map's pairing object: each paired device makes one, and its copy on the other device
// sends that device's avatar back through it, so the flag that arrives here is the opponent's.
class RCPWorld : public NetworkedBehaviour
{
public:
    static constexpr std::string_view templateName = "RPCWorld";

    std::optional<CustomFlagDO> oponentFlag;

    void OnStart() override;
    bool OnRemoteCall(int sender, const std::string& name, const platform::CallArgs& args) override;
};
}
