#pragma once

namespace pq
{
class Device;
class Node;

// The templates of the services: the effects, the rewarded-video card, the social prompts and
// the game-services screen.
void RegisterServiceTemplates();

struct PersistentServices
{
    // The reminders manager's node, created inactive: the start-up activates it after consent.
    Node* notificationManager = nullptr;
};

// The service managers of the first scene, each on a root node of its own that survives scene
// changes, wired from the scene data under "Scenes/". Builders of the first scene call it.
PersistentServices BuildPersistentServices(Device& device);

// The services that each scene holds for itself: achievements and leaderboard managers and the
// ads assistant. Builders of the scenes that report to them call it.
void BuildSceneServices(Device& device);
}
