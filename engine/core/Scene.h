#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pq
{
class Device;
class Node;

// One loaded scene: it owns its root nodes. Nodes marked to survive scene changes move to the
// device's persistent set instead.
class Scene
{
public:
    explicit Scene(std::string name) : name(std::move(name)) {}
    const std::string& Name() const { return name; }
    const std::vector<std::unique_ptr<Node>>& Roots() const { return roots; }

private:
    friend class Device;
    friend class Node;
    std::string name;
    std::vector<std::unique_ptr<Node>> roots;
};

// A scene builder creates the scene's node tree and wires every field, as a scene file would.
using SceneBuilder = std::function<void(Device&)>;
// A template builder fills a fresh root node (already named "<template>(Clone)").
using TemplateBuilder = std::function<void(Node& root)>;

// Builders registered by name, shared by every device of the process.
class SceneRegistry
{
public:
    static void Register(std::string name, SceneBuilder builder);
    static const SceneBuilder* Find(std::string_view name);
    static std::vector<std::string> Names();
};

class TemplateRegistry
{
public:
    static void Register(std::string name, TemplateBuilder builder);
    static const TemplateBuilder* Find(std::string_view name);
    // Resolves names such as "Flags/Italy" that a family builder serves, when no exact builder
    // exists: the family builder for "Flags/" gets the full name through its root's name.
    static void RegisterFamily(std::string prefix, std::function<void(Node& root, std::string_view name)> builder);
    static bool Has(std::string_view name);
    static void Build(std::string_view name, Node& root);
};

// A scene loading in the background: progress climbs to 0.9 and holds there until activation
// is allowed, then the scene switches at the end of a frame and the load is done. A load of an
// unknown scene has failed at once and never becomes done.
class AsyncSceneLoad
{
public:
    float Progress() const { return progress; }
    bool IsDone() const { return done; }
    bool Failed() const { return failed; }
    bool allowSceneActivation = true;
    const std::string& SceneName() const { return sceneName; }

private:
    friend class Device;
    std::string sceneName;
    float progress = 0;
    bool done = false;
    bool failed = false;
};
}
