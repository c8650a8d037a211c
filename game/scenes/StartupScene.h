#pragma once

#include <functional>
#include <string>

namespace pq
{
class Node;

// Adds a persistent manager to the first scene ("Boot"): a root node of that name, made in
// registration order after the save store, filled by the function. The reminder manager's node,
// "NotificationManager", is made inactive whatever is registered for it: the start-up activates
// it after consent.
void AddStartupManager(std::string nodeName, std::function<void(Node&)> fill);

// The first scene, "Boot": the persistent managers, the logo and the start-up routine.
void RegisterStartupScene();
}
