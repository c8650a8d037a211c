/*
 * Keeps a map from view number to node, through which the service's events find their objects.
 * OnCreate registers with the room service, Create and OnNetInstantiate both end in Build, which
 * fills the map, and OnNetDestroy and OnCall look views up in it. The map holds handles, so a node
 * that was destroyed elsewhere reads as null and each lookup checks for that.
 */
#include "game/online/NetworkObjects.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "game/online/NetworkedBehaviour.h"
#include "game/online/OnlineRoom.h"

#include <algorithm>

namespace pq
{
void NetworkObjects::OnCreate()
{
    listening = OnlineRoom::Service(GetDevice());
    if (listening)
    {
        // `allowedTemplates` must be filled before this runs, since the service is told the names
        // only here. They are passed on before listening starts.
        for (const std::string& name : allowedTemplates)
        {
            listening->AllowInstantiation(GetDevice().ActiveSceneName(), name);
        }
        listening->AddListener(*this);
    }
}

void NetworkObjects::OnDestroy()
{
    // The service may have been replaced or removed since OnCreate. The stored pointer is used
    // only if it is still the current service; otherwise it is just compared and dropped.
    if (listening && OnlineRoom::Service(GetDevice()) == listening)
    {
        listening->RemoveListener(*this);
    }
    listening = nullptr;
}

Node* NetworkObjects::Create(const std::string& templateName)
{
    platform::RoomService* rooms = OnlineRoom::Service(GetDevice());
    if (!rooms || !rooms->InRoom())
    {
        Log::Warning("online: \"", templateName, "\" not made: not in a room");
        return nullptr;
    }
    const platform::NetObject object = rooms->Instantiate(templateName, GetDevice().ActiveSceneName(), {0, 0, 0});
    // View 0 means that the service made no object, so nothing is built here either.
    if (object.view == 0)
    {
        return nullptr;
    }
    return Build(object);
}

void NetworkObjects::OnNetInstantiate(const platform::NetObject& object)
{
    if (std::find(allowedTemplates.begin(), allowedTemplates.end(), object.templateName) == allowedTemplates.end())
    {
        Log::Warning("online: refused a networked \"", object.templateName, "\" from actor ", object.owner, " in this scene");
        return;
    }
    // A view that already has a live node is not built twice. If its node is gone, the object is
    // built again and the entry replaced. Testing `contains` first keeps the lookup from adding an
    // empty entry.
    if (views.contains(object.view) && views[object.view].Get())
    {
        return;
    }
    Build(object);
}

void NetworkObjects::OnNetDestroy(const platform::NetObject& object)
{
    const auto it = views.find(object.view);
    if (it == views.end())
    {
        return;
    }
    if (Node* node = it->second.Get())
    {
        GetDevice().Destroy(node);
    }
    // The entry goes even when the node was already gone, so no dead handle stays under this view.
    views.erase(it);
}

void NetworkObjects::OnCall(const platform::NetObject& object, int sender, const std::string& name, const platform::CallArgs& args)
{
    const auto it = views.find(object.view);
    Node* node = it == views.end() ? nullptr : it->second.Get();
    NetworkedBehaviour* target = node ? node->GetComponent<NetworkedBehaviour>() : nullptr;
    if (!target)
    {
        Log::Warning("online: call \"", name, "\" from actor ", sender, " to an unknown view ", object.view, " ignored");
        return;
    }
    // The behaviour decides whether to accept a call by its sender, name and arguments; a false
    // answer is only logged.
    if (!target->OnRemoteCall(sender, name, args))
    {
        Log::Warning("online: call \"", name, "\" from actor ", sender, " refused");
    }
}

Node* NetworkObjects::Build(const platform::NetObject& object)
{
    Node* node = GetDevice().Instantiate(object.templateName);
    NetworkedBehaviour* behaviour = node ? node->GetComponent<NetworkedBehaviour>() : nullptr;
    if (!behaviour)
    {
        // A node without the component could not receive calls, so it is destroyed at once and no
        // entry is made. Later calls to that view are then logged as unknown.
        Log::Error("online: the template \"", object.templateName, "\" has no networked component");
        if (node)
        {
            GetDevice().Destroy(node);
        }
        return nullptr;
    }
    // Set before OnNetworkCreated so that the behaviour can already read its view and owner there.
    behaviour->netObject = object;
    behaviour->OnNetworkCreated();
    views[object.view] = Handle<Node>(node);
    return node;
}
}
