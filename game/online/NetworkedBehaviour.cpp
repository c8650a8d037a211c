/*
 * Passes a component's remote call to the room service under its object's view, provided the call
 * can go out.
 */
#include "game/online/NetworkedBehaviour.h"

#include "game/online/OnlineRoom.h"

namespace pq
{
void NetworkedBehaviour::SendCall(const std::string& name, const platform::CallArgs& args)
{
    platform::RoomService* rooms = OnlineRoom::Service(GetDevice());
    if (!rooms || !rooms->IsConnected() || netObject.view == 0)
    {
        return;
    }
    rooms->Call(netObject.view, name, args);
}
}
