#pragma once

#include "game/data/CustomFlagDO.h"
#include "game/data/GameEnumerations.h"
#include "game/data/Stats.h"
#include "game/online/NetworkedBehaviour.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pq
{
// The networked player of an online match: each device makes its own and holds the other
// device's copy. Its remote calls carry the avatar, the statistics, the drawn match and the
// events of play; every payload is checked before it reaches the match controller, and a
// refused one changes nothing. Its property operations write the room's shared values.
class OnLinePlayer : public NetworkedBehaviour
{
public:
    static constexpr std::string_view templateName = "OnLinePlayer";
    static constexpr size_t mostTextBytes = 16 * 1024;
    static constexpr size_t matchFlagCount = 12;

    std::optional<CustomFlagDO> oponentFlag;

    void OnNetworkCreated() override;
    void OnStart() override;
    bool OnRemoteCall(int sender, const std::string& name, const platform::CallArgs& args) override;

    void SendCustomFlag();
    void SendStats();
    void SendLevelFlags(const std::vector<FLAG_TYPE>& flags);
    void SendLevelDynamic(LEVELTYPE levelType);
    void SendLifes(int lifes);
    void SendShake();
    void SendPirateFlag();

    void SetFinishedTurn(int turn);
    void SetOponentFinishedTurn(int turn);
    void SetRoomTurn(int turn);

    // The checks of the other device's payloads. A refused avatar reads as the same flag with
    // no painted region (all grey); refused statistics read as fresh ones.
    static CustomFlagDO ReadAvatar(std::string_view text);
    static Stats ReadOponentStats(std::string_view text);
    // Twelve distinct flags of the game, or none.
    static std::optional<std::vector<FLAG_TYPE>> ReadLevelFlags(const std::vector<int>& values);
    // One of the five online level types, or none.
    static std::optional<LEVELTYPE> ReadLevelDynamic(int value);
};
}
