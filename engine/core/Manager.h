#pragma once

#include "engine/core/Device.h"

namespace pq
{
// What a later copy of a manager removes: its whole node, or only itself (for managers that
// share their node with other components).
enum class DuplicateManager
{
    RemoveNode,
    RemoveComponent
};

// The idiom of the game's managers, called from OnCreate: the first live instance of a type
// registers with its device and, when it is a root, survives scene changes; a later copy
// removes itself. Returns whether this one is the registered instance.
template <class T>
bool RegisterManager(T& manager, DuplicateManager duplicate = DuplicateManager::RemoveNode, bool surviveSceneChanges = true)
{
    Device& device = manager.GetDevice();
    if (!device.RegisterInstance(&manager))
    {
        if (duplicate == DuplicateManager::RemoveNode)
        {
            device.Destroy(&manager.GetNode());
        }
        else
        {
            device.Destroy(&manager);
        }
        return false;
    }
    if (surviveSceneChanges && manager.GetNode().Parent() == nullptr)
    {
        device.DontDestroyOnLoad(&manager.GetNode());
    }
    return true;
}

// The registered instance of a manager on the current device, or null.
template <class T>
T* CurrentInstance()
{
    Device* device = Device::CurrentOrNull();
    return device == nullptr ? nullptr : device->Instance<T>();
}
}
