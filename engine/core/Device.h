#pragma once

#include "engine/assets/Resources.h"
#include "engine/core/DeviceSystem.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/store/SettingsStore.h"

#include <any>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace pq
{
struct DeviceOptions
{
    // Saves and settings; empty keeps everything in memory.
    std::filesystem::path dataDir;
    std::filesystem::path assetsDir;
    std::optional<uint64_t> seed;
    Vec2 canvasSize{1080, 1920};
};

// One running game: clock, scenes, nodes that survive scene changes, resources, settings,
// random source, systems (input, interface, audio, drawing), platform services and the
// instances of the managers. The game has one; a test may run two and switch with Use.
class Device
{
public:
    explicit Device(DeviceOptions options = {});
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    static Device& Current();
    static Device* CurrentOrNull();
    static void Use(Device& device);

    // Makes a device current for a scope (a frame, a step of a routine) and restores the
    // previous one afterwards.
    class CurrentScope
    {
    public:
        explicit CurrentScope(Device& device);
        ~CurrentScope();
        CurrentScope(const CurrentScope&) = delete;
        CurrentScope& operator=(const CurrentScope&) = delete;

    private:
        Device* previous;
    };

    // Clock.
    double Time() const { return time; }
    float DeltaTime() const { return deltaTime; }
    uint64_t FrameCount() const { return frameCount; }
    // One frame: input and app events, pending starts, OnFrame, routines, layout, end-of-frame
    // waits, delayed destroys, scene switch, drawing.
    void Step(float seconds);

    const DeviceOptions& Options() const { return options; }
    const std::filesystem::path& DataDir() const { return options.dataDir; }
    Vec2 CanvasSize() const { return canvasSize; }
    void SetCanvasSize(Vec2 size) { canvasSize = size; }
    Resources& GetResources() { return resources; }
    SettingsStore& Settings() { return settings; }
    Random& GetRandom() { return random; }
    RoutineScheduler& Routines() { return routines; }

    // Per-device objects created on first use: systems (DeviceSystem subclasses take part in
    // the frame), static settings of the game, platform services. T is built from Device& when
    // it has such a constructor, else default-constructed.
    template <class T>
    T& Get();
    template <class T>
    T* Find() const;
    // Replaces (or installs) the object of type T, for example a test fake of a service.
    template <class T, class U = T>
    U& Set(std::unique_ptr<U> object);

    // Managers: the first live instance of a type. Register returns false when another live
    // instance exists (the caller then removes itself).
    template <class T>
    T* Instance() const;
    template <class T>
    bool RegisterInstance(T* instance);

    // Nodes.
    Node* CreateNode(std::string name, Node* parent = nullptr);
    // Takes effect at the end of the frame; with a delay, when the delay has passed, whether or
    // not the node is active. Destroying twice is harmless.
    void Destroy(Node* node, double delaySeconds = 0);
    void Destroy(Component* component);
    void DontDestroyOnLoad(Node* node);
    // By name or by a path of names ("PausePopup(Clone)/RetryButton"), among active nodes.
    Node* Find(std::string_view nameOrPath) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // Every root node: the active scene's, then the persistent ones.
    std::vector<Node*> Roots() const;

    // Templates: a new root named after the template's last path segment plus "(Clone)".
    Node* Instantiate(std::string_view templateName, Node* parent = nullptr);

    // Scenes.
    const std::string& ActiveSceneName() const;
    void LoadScene(std::string_view name);
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(std::string_view name);
    // Builds a scene now; used by the first start-up and by tests. Never from a routine or a
    // hook of the scene being replaced: its components are gone when this returns.
    void LoadSceneImmediately(std::string_view name);
    // A switch asked for and not yet made (a plain load this frame, or a background load).
    bool SceneChangeRequested() const { return pendingScene.has_value() || (asyncLoad && !asyncLoad->IsDone() && !asyncLoad->Failed()); }

    // App events, delivered to every component at the next frame.
    void SendAppPause(bool paused);
    void SendAppFocus(bool focused);
    void RequestQuit() { quitRequested = true; }
    bool QuitRequested() const { return quitRequested; }

    // Creation batches: inside one, components' OnCreate waits until the batch ends, so that a
    // builder can wire every field first. Builders and Instantiate open one.
    void BeginCreationBatch();
    void EndCreationBatch();
    bool InCreationBatch() const { return batchDepth > 0; }

private:
    friend class Node;
    friend class Component;

    struct Timer
    {
        double at;
        Handle<Node> node;
    };

    void NotifyCreated(Component& component);
    void ActivateComponent(Component& component);
    void DeactivateComponent(Component& component);
    void QueueStart(Component& component);
    void RunPendingStarts();
    void RunFrameHandlers();
    void RunDelayedDestroys();
    void RunSceneSwitch();
    void DestroyNow(Node& node);
    void TearDown(Node& node);
    void TearDownComponent(Component& component);
    void OnNodeActivationChanged(Node& node, bool nowActive);
    void CollectComponents(std::vector<Handle<Component>>& out, bool activeOnly) const;
    std::vector<std::unique_ptr<Node>>* OwnerList(Node& node);
    void SwitchScene(const std::string& name);
    void TearDownRoots(const std::vector<std::unique_ptr<Node>>& roots);
    void DispatchAppEvents();
    std::vector<std::shared_ptr<DeviceSystem>> SortedSystems() const;

    DeviceOptions options;
    Vec2 canvasSize;
    double time = 0;
    float deltaTime = 0;
    uint64_t frameCount = 0;
    bool quitRequested = false;
    Resources resources;
    SettingsStore settings;
    Random random;
    RoutineScheduler routines;

    std::unique_ptr<Scene> scene;
    std::vector<std::unique_ptr<Node>> persistentRoots;
    std::vector<Handle<Component>> pendingStarts;
    std::vector<Handle<Component>> batchCreated;
    int batchDepth = 0;
    std::vector<Handle<Node>> pendingNodeDestroys;
    std::vector<Handle<Component>> pendingComponentDestroys;
    std::vector<Timer> timers;
    std::optional<std::string> pendingScene;
    std::shared_ptr<AsyncSceneLoad> asyncLoad;
    std::vector<std::pair<bool, bool>> appEvents; // (isPause, value)
    std::vector<Handle<Component>> frameScratch;

    std::map<std::type_index, std::shared_ptr<void>> objects;
    std::vector<std::pair<std::type_index, std::shared_ptr<DeviceSystem>>> systems;
    std::map<std::type_index, Handle<Component>> instances;
};

template <class T>
T& Device::Get()
{
    auto it = objects.find(std::type_index(typeid(T)));
    if (it != objects.end())
    {
        return *static_cast<T*>(it->second.get());
    }
    std::unique_ptr<T> created;
    if constexpr (std::is_constructible_v<T, Device&>)
    {
        created = std::make_unique<T>(*this);
    }
    else
    {
        created = std::make_unique<T>();
    }
    return Set<T>(std::move(created));
}

template <class T>
T* Device::Find() const
{
    auto it = objects.find(std::type_index(typeid(T)));
    return it == objects.end() ? nullptr : static_cast<T*>(it->second.get());
}

template <class T, class U>
U& Device::Set(std::unique_ptr<U> object)
{
    const std::type_index key(typeid(T));
    U* raw = object.get();
    std::shared_ptr<T> shared(static_cast<T*>(object.release()));
    std::erase_if(systems, [&](const auto& s) { return s.first == key; });
    if constexpr (std::is_base_of_v<DeviceSystem, T>)
    {
        systems.emplace_back(key, std::static_pointer_cast<DeviceSystem>(shared));
    }
    objects[key] = std::static_pointer_cast<void>(shared);
    return *raw;
}

template <class T>
T* Device::Instance() const
{
    auto it = instances.find(std::type_index(typeid(T)));
    if (it == instances.end())
    {
        return nullptr;
    }
    return dynamic_cast<T*>(it->second.Get());
}

template <class T>
bool Device::RegisterInstance(T* instance)
{
    Handle<Component>& slot = instances[std::type_index(typeid(T))];
    if (slot && slot.Get() != instance)
    {
        return false;
    }
    slot = Handle<Component>(instance);
    return true;
}

template <class T>
std::vector<T*> Device::FindObjectsOfType(bool includeInactive) const
{
    std::vector<T*> found;
    for (Node* root : Roots())
    {
        for (T* t : root->GetComponentsInChildren<T>(includeInactive))
        {
            found.push_back(t);
        }
    }
    return found;
}

template <class T>
T* Device::FindObjectOfType(bool includeInactive) const
{
    for (Node* root : Roots())
    {
        if (T* t = root->GetComponentInChildren<T>(includeInactive))
        {
            return t;
        }
    }
    return nullptr;
}
}
