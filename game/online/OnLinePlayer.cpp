/*
 * Exchanges a match's data with the opponent's device through named remote calls and the room's
 * stored turns and score. OnStart announces the player's avatar and statistics; each Send method
 * names a call that OnRemoteCall matches by its exact text, so both must change together. Received
 * avatars, statistics, flags and level types pass through a Read function before they reach the
 * stage manager. Turn and score writes are skipped when there is no room service.
 */
#include "game/online/OnLinePlayer.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/json/JsonRecord.h"
#include "game/data/EnumNames.h"
#include "game/data/SaveRecordReader.h"
#include "game/data/StorageManager.h"
#include "game/online/OnLineStageManager.h"
#include "game/online/OnlineMechanics.h"
#include "game/online/OnlineRoom.h"

#include <algorithm>
#include <set>

namespace pq
{
namespace
{
// The single argument when there is exactly one and it holds a T; otherwise null, so a wrong count
// or type is refused by the caller.
template <class T>
const T* Only(const platform::CallArgs& args)
{
    return args.size() == 1 ? std::get_if<T>(&args[0]) : nullptr;
}
}

void OnLinePlayer::OnNetworkCreated()
{
    if (platform::RoomService* rooms = OnlineRoom::Service(GetDevice()))
    {
        OnlineRoom::SetFinishedTurn(*rooms, -1);
    }
}

void OnLinePlayer::OnStart()
{
    platform::RoomService* rooms = OnlineRoom::Service(GetDevice());
    if (!rooms)
    {
        return;
    }
    SendCustomFlag();
    SendStats();
    // The master client starts at -1 and the other at 0, so for the latter this replaces the -1
    // written by OnNetworkCreated.
    OnlineRoom::SetFinishedTurn(*rooms, rooms->IsMasterClient() ? -1 : 0);
    OnlineRoom::SetLocalScore(*rooms, 0);
}

// False means the call was refused: an unknown name, wrong arguments or, for flags, level type and
// lives, no manager or its own refusal. Avatar, statistics, shake and pirate calls count as
// handled even without a manager.
bool OnLinePlayer::OnRemoteCall(int sender, const std::string& name, const platform::CallArgs& args)
{
    platform::RoomService* rooms = OnlineRoom::Service(GetDevice());
    // A call arriving without a connection is dropped but reported as handled.
    if (!rooms || !rooms->IsConnected())
    {
        return true;
    }
    OnLineStageManager* manager = GetDevice().FindObjectOfType<OnLineStageManager>();
    if (name == "ReceiveOponentFlag")
    {
        const std::string* text = Only<std::string>(args);
        if (!text)
        {
            return false;
        }
        // Stored before the manager is used, so the avatar is kept even when there is no manager.
        oponentFlag = ReadAvatar(*text);
        if (manager)
        {
            manager->InstantiateOponentFlag(*oponentFlag);
        }
        return true;
    }
    if (name == "ReceiveOponentStats")
    {
        const std::string* text = Only<std::string>(args);
        if (!text)
        {
            return false;
        }
        if (manager)
        {
            manager->SetOponentStats(ReadOponentStats(*text));
        }
        return true;
    }
    if (name == "ReceivedLevelFlags")
    {
        const std::vector<int>* values = Only<std::vector<int>>(args);
        const auto flags = values ? ReadLevelFlags(*values) : std::nullopt;
        return flags && manager && manager->ReceiveLevelFlags(sender, *flags);
    }
    if (name == "ReceivedLevelDynamic")
    {
        const int* value = Only<int>(args);
        const auto levelType = value ? ReadLevelDynamic(*value) : std::nullopt;
        return levelType && manager && manager->ReceiveLevelDynamic(sender, *levelType);
    }
    if (name == "ReceivedLifes")
    {
        const int* lifes = Only<int>(args);
        return lifes && manager && manager->ReceiveOponentLifes(*lifes);
    }
    if (name == "ReceiveShake" || name == "ReceivePirateFlag")
    {
        if (!args.empty())
        {
            return false;
        }
        if (manager)
        {
            name == "ReceiveShake" ? manager->ShakeOponentFlag() : manager->ActivatePirateFlag();
        }
        return true;
    }
    return false;
}

void OnLinePlayer::SendCustomFlag()
{
    if (StorageManager* storage = StorageManager::Instance())
    {
        SendCall("ReceiveOponentFlag", {json::ToText(storage->CustomFlag())});
    }
}

void OnLinePlayer::SendStats()
{
    if (StorageManager* storage = StorageManager::Instance())
    {
        SendCall("ReceiveOponentStats", {json::ToText(storage->userStats)});
    }
}

void OnLinePlayer::SendLevelFlags(const std::vector<FLAG_TYPE>& flags)
{
    std::vector<int> values;
    for (FLAG_TYPE flag : flags)
    {
        // Sent as plain numbers in the same order; ReadLevelFlags turns them back.
        values.push_back(static_cast<int>(flag));
    }
    SendCall("ReceivedLevelFlags", {values});
}

void OnLinePlayer::SendLevelDynamic(LEVELTYPE levelType)
{
    SendCall("ReceivedLevelDynamic", {static_cast<int>(levelType)});
}

void OnLinePlayer::SendLifes(int lifes)
{
    SendCall("ReceivedLifes", {lifes});
}

void OnLinePlayer::SendShake()
{
    SendCall("ReceiveShake", {});
}

void OnLinePlayer::SendPirateFlag()
{
    SendCall("ReceivePirateFlag", {});
}

void OnLinePlayer::SetFinishedTurn(int turn)
{
    if (platform::RoomService* rooms = OnlineRoom::Service(GetDevice()))
    {
        OnlineRoom::SetFinishedTurn(*rooms, turn);
    }
}

void OnLinePlayer::SetOponentFinishedTurn(int turn)
{
    if (platform::RoomService* rooms = OnlineRoom::Service(GetDevice()))
    {
        OnlineRoom::SetOpponentFinishedTurn(*rooms, turn);
    }
}

void OnLinePlayer::SetRoomTurn(int turn)
{
    if (platform::RoomService* rooms = OnlineRoom::Service(GetDevice()))
    {
        OnlineRoom::SetRoomTurn(*rooms, turn);
    }
}

// Refused text gives a flag without paths instead of an error, so the caller has an avatar to show
// either way.
CustomFlagDO OnLinePlayer::ReadAvatar(std::string_view text)
{
    CustomFlagDO flag;
    std::string problem;
    if (!SaveRecordReader::ReadOtherAvatar(text, flag, problem))
    {
        Log::Warning("online: the opponent's avatar was refused (", problem, "); it is shown grey");
        CustomFlagDO grey;
        // The reader may have filled in the type before it failed; a valid one is kept, otherwise
        // the default stands.
        grey.flagType = IsValidEnum(flag.flagType) ? flag.flagType : grey.flagType;
        grey.flagPaths.clear();
        return grey;
    }
    return flag;
}

Stats OnLinePlayer::ReadOponentStats(std::string_view text)
{
    Stats stats;
    std::string problem;
    // The size is tested first, so oversized text isn't parsed; problem then stays empty, which is
    // how the warning tells the two cases apart.
    if (text.size() > mostTextBytes || !SaveRecordReader::ReadStats(text, stats, problem))
    {
        Log::Warning("online: the opponent's statistics were refused (",
            problem.empty() ? "over 16 KiB" : problem, "); fresh ones stand in");
        return Stats{};
    }
    SaveRecordReader::NormaliseStats(stats);
    return stats;
}

std::optional<std::vector<FLAG_TYPE>> OnLinePlayer::ReadLevelFlags(const std::vector<int>& values)
{
    if (values.size() != matchFlagCount)
    {
        Log::Warning("online: match flags refused: ", values.size(), " flags in place of 12");
        return std::nullopt;
    }
    std::vector<FLAG_TYPE> flags;
    std::set<int> seen;
    for (int value : values)
    {
        const auto flag = static_cast<FLAG_TYPE>(value);
        // The enum test comes first, then insert reports a repeat: in 7, 3, 7 the second 7 refuses
        // the whole list, not just that entry.
        if (!IsValidEnum(flag) || !seen.insert(value).second)
        {
            Log::Warning("online: match flags refused: ", value, " is not a flag or is repeated");
            return std::nullopt;
        }
        flags.push_back(flag);
    }
    return flags;
}

std::optional<LEVELTYPE> OnLinePlayer::ReadLevelDynamic(int value)
{
    // Looks in the table of level types drawn online, so a valid enum value outside that table is
    // refused too.
    for (LEVELTYPE levelType : OnlineMechanics::drawTable)
    {
        if (static_cast<int>(levelType) == value)
        {
            return levelType;
        }
    }
    Log::Warning("online: match level type ", value, " refused");
    return std::nullopt;
}
}
