/*
 * Sends this player's custom flag as JSON text when the object starts, and keeps the flag that
 * arrives from the other device, for which the map's pairing waits.
 */
#include "game/online/RCPWorld.h"

#include "engine/json/JsonRecord.h"
#include "game/data/StorageManager.h"
#include "game/online/OnLinePlayer.h"

namespace pq
{
void RCPWorld::OnStart()
{
    if (StorageManager* storage = StorageManager::Instance())
    {
        SendCall("ReceiveFlagInWorld", {json::ToText(storage->CustomFlag())});
    }
}

bool RCPWorld::OnRemoteCall(int, const std::string& name, const platform::CallArgs& args)
{
    // Anything but a single string leaves this null, and the call is reported as not handled.
    const std::string* text = args.size() == 1 ? std::get_if<std::string>(&args[0]) : nullptr;
    if (name != "ReceiveFlagInWorld" || !text)
    {
        return false;
    }
    oponentFlag = OnLinePlayer::ReadAvatar(*text);
    return true;
}
}
