#pragma once

#include "engine/core/Component.h"
#include "platform/rooms/RoomService.h"

#include <map>
#include <string>
#include <vector>

namespace pq
{
class NetworkedBehaviour;

// The scene's end of the room service's networked objects: it makes the device's own objects
// from their templates, builds the copies of the other device's objects as they arrive (only the
// templates the scene allows), removes them when the service does, and hands each remote call to
// the networked component of its view. One per scene, on the scene's connection manager's node.
class NetworkObjects : public Component, public platform::RoomListener
{
public:
    // The templates the other device may make in this scene.
    std::vector<std::string> allowedTemplates;

    void OnCreate() override;
    void OnDestroy() override;

    // The device's own networked object, made here and on the other device; null when the
    // service is not in a room.
    Node* Create(const std::string& templateName);

    void OnNetInstantiate(const platform::NetObject& object) override;
    void OnNetDestroy(const platform::NetObject& object) override;
    void OnCall(const platform::NetObject& object, int sender, const std::string& name, const platform::CallArgs& args) override;

private:
    Node* Build(const platform::NetObject& object);

    std::map<int, Handle<Node>> views;
    platform::RoomService* listening = nullptr;
};
}
