#pragma once

#include "engine/core/Component.h"
#include "platform/rooms/RoomService.h"

#include <string>

namespace pq
{
// A component of a networked object: one made through the room service on its owner's device,
// with a copy on the other device. It sends its remote calls through its own view and receives
// the calls that arrive at that view. Receivers check every call before acting on it.
class NetworkedBehaviour : public Component
{
public:
    platform::NetObject netObject;

    bool IsMine() const { return netObject.isMine; }
    // Dropped, not queued, while the service is not connected.
    void SendCall(const std::string& name, const platform::CallArgs& args);
    // A call from the other device to this view; false (logged by the caller) when refused.
    virtual bool OnRemoteCall(int sender, const std::string& name, const platform::CallArgs& args) = 0;
    // Runs once the object is wired to its view, before its start.
    virtual void OnNetworkCreated() {}
};
}
