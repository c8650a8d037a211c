/*
 * Runs the frame loop and the life cycle of nodes and components. Step advances the clock and goes
 * through fixed phases, while requests made by hooks (starts, destroys, app events, scene loads)
 * are put in queues that a set phase empties. Flags on each component record which hooks it has
 * had, so the activation and teardown paths can be entered repeatedly without repeating one. Loops
 * that call component hooks run over a snapshot of handles, because a hook may create or destroy
 * what is being visited.
 */
#include "engine/core/Device.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace pq
{
namespace
{
Device* current = nullptr;
// Slack for timers, as the clock is a sum of float steps and can land just short of a due time.
// One step of 0.7f brings it to about 0.69999999, and a timer set for 0.7 still fires in that
// step.
constexpr double timeEpsilon = 1e-7;

std::vector<Device*>& LiveDevices()
{
    static std::vector<Device*> devices;
    return devices;
}

std::filesystem::path SettingsFile(const DeviceOptions& options)
{
    return options.dataDir.empty() ? std::filesystem::path() : options.dataDir / "settings.json";
}

// "ui/popups/Pause" gives "Pause"; a path without a slash is returned whole.
std::string_view LastSegment(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Looks at the node's own flags only. Inactive ancestors need no check, because the searches never
// go below a node that fails this test.
bool Findable(const Node& node)
{
    return node.ActiveSelf() && !node.DestroyQueued();
}

// The rest of a path below a node, through active children only; siblings of the same name are
// all tried.
Node* FindBelow(const Node& node, std::string_view rest)
{
    // Nothing left to match means this node is the result, so "A/" finds the same node as "A".
    if (rest.empty())
    {
        return const_cast<Node*>(&node);
    }
    const size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    const std::string_view after = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    for (const auto& child : node.Children())
    {
        if (Findable(*child) && child->Name() == part)
        {
            if (Node* found = FindBelow(*child, after))
            {
                return found;
            }
        }
    }
    return nullptr;
}

// Depth first in sibling order: the first active node named `first` under which the rest of
// the path resolves.
Node* FindPath(const std::vector<std::unique_ptr<Node>>& nodes, std::string_view first, std::string_view rest)
{
    for (const auto& node : nodes)
    {
        if (!Findable(*node))
        {
            continue;
        }
        if (node->Name() == first)
        {
            if (Node* found = FindBelow(*node, rest))
            {
                return found;
            }
        }
        // Also reached when the name matched but the rest did not resolve below it, so "A/B" can
        // still be found under an A nested deeper.
        if (Node* found = FindPath(node->Children(), first, rest))
        {
            return found;
        }
    }
    return nullptr;
}
}

// The initialisers read the member options, not the parameter, which has been moved from. This
// relies on options being declared before the members built from it.
Device::Device(DeviceOptions deviceOptions)
    : options(std::move(deviceOptions)),
      canvasSize(options.canvasSize),
      resources(options.assetsDir),
      settings(SettingsFile(options)),
      random(options.seed.value_or(Random::SystemSeed())),
      routines(*this),
      scene(std::make_unique<Scene>(""))
{
    LiveDevices().push_back(this);
    if (current == nullptr)
    {
        current = this;
    }
}

Device::~Device()
{
    Device* previous = current;
    // Hooks that run during the teardown and ask for the current device must get this one.
    current = this;
    // All OnDisable and OnDestroy hooks run before anything is freed, the scene's before the
    // persistent nodes'. Nodes then go before systems and objects, so the hooks can still reach
    // managers and services.
    TearDownRoots(scene->roots);
    TearDownRoots(persistentRoots);
    scene.reset();
    persistentRoots.clear();
    instances.clear();
    systems.clear();
    objects.clear();
    std::erase(LiveDevices(), this);
    // Another device that is still running becomes current rather than nobody.
    if (previous == this)
    {
        previous = LiveDevices().empty() ? nullptr : LiveDevices().front();
    }
    current = previous;
}

Device::CurrentScope::CurrentScope(Device& device) : previous(current)
{
    current = &device;
}

Device::CurrentScope::~CurrentScope()
{
    current = previous;
}

void Device::TearDownRoots(const std::vector<std::unique_ptr<Node>>& roots)
{
    // Hooks may create or move roots while the old ones are torn down.
    std::vector<Handle<Node>> snapshot;
    for (const auto& root : roots)
    {
        snapshot.emplace_back(root.get());
    }
    for (const Handle<Node>& handle : snapshot)
    {
        if (Node* root = handle.Get())
        {
            TearDown(*root);
        }
    }
}

// Requires a current device; CurrentOrNull is for callers that may run without one.
Device& Device::Current()
{
    return *current;
}

Device* Device::CurrentOrNull()
{
    return current;
}

void Device::Use(Device& device)
{
    current = &device;
}

std::vector<std::shared_ptr<DeviceSystem>> Device::SortedSystems() const
{
    // Shared, so that a system replaced during a phase lives until the phase is over.
    std::vector<std::shared_ptr<DeviceSystem>> sorted;
    for (const auto& entry : systems)
    {
        sorted.push_back(entry.second);
    }
    // Systems of equal order keep the order in which they were installed. Step asks for a new list
    // in each phase, so a system installed during one phase takes part from the next.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
    return sorted;
}

void Device::Step(float seconds)
{
    CurrentScope scope(*this);

    ++frameCount;
    deltaTime = seconds;
    // The clock moves before any phase, so every hook and routine of this frame sees the same new
    // time.
    time += seconds;

    for (const auto& system : SortedSystems())
    {
        system->BeginFrame();
    }
    DispatchAppEvents();
    RunPendingStarts();
    RunFrameHandlers();
    routines.Resume(time, frameCount);
    for (const auto& system : SortedSystems())
    {
        system->LayoutPass();
    }
    routines.ResumeEndOfFrame(time, frameCount);
    // Destroys and the scene switch come before drawing, so what they removed is not drawn. A
    // scene switched to here is drawn in this same frame, but its OnStart hooks wait for the next
    // Step.
    RunDelayedDestroys();
    RunSceneSwitch();
    for (const auto& system : SortedSystems())
    {
        system->Draw();
    }
}

void Device::NotifyCreated(Component& component)
{
    // Nothing is queued for an inactive node; OnNodeActivationChanged creates the component when
    // the node becomes active.
    if (!component.node->ActiveInHierarchy())
    {
        return;
    }
    if (InCreationBatch())
    {
        batchCreated.emplace_back(&component);
        return;
    }
    ActivateComponent(component);
}

void Device::ActivateComponent(Component& component)
{
    // A disabled component gets OnCreate too; only OnEnable and OnStart wait for the enabled flag.
    // Each flag is set before its hook, so a hook that calls SetEnabled and comes back here does
    // not run twice.
    if (!component.created)
    {
        component.created = true;
        component.OnCreate();
    }
    // Checked after OnCreate, since that hook may have disabled or destroyed the component or
    // deactivated its node.
    if (component.enabled && !component.enableCalled && component.node->ActiveInHierarchy() && !component.destroyQueued)
    {
        component.enableCalled = true;
        component.OnEnable();
    }
    if (component.enabled && !component.started)
    {
        QueueStart(component);
    }
}

// The started flag stays set, so a component that is activated again gets another OnEnable but no
// second OnStart.
void Device::DeactivateComponent(Component& component)
{
    if (component.enableCalled)
    {
        component.enableCalled = false;
        component.OnDisable();
    }
    routines.StopOwnedBy(component);
}

void Device::QueueStart(Component& component)
{
    if (!component.startQueued)
    {
        component.startQueued = true;
        pendingStarts.emplace_back(&component);
    }
}

void Device::BeginCreationBatch()
{
    ++batchDepth;
}

void Device::EndCreationBatch()
{
    // Only the outermost end runs the hooks. An Instantiate inside a scene builder takes the depth
    // from 1 to 2 and back to 1, so its components wait for the whole scene. An end without a
    // begin is ignored.
    if (batchDepth == 0 || --batchDepth > 0)
    {
        return;
    }
    std::vector<Handle<Component>> created;
    // The list is emptied first because an OnCreate hook may open a batch of its own, which fills
    // batchCreated again.
    created.swap(batchCreated);
    for (const Handle<Component>& handle : created)
    {
        Component* c = handle.Get();
        if (c != nullptr && c->node->ActiveInHierarchy())
        {
            ActivateComponent(*c);
        }
    }
}

void Device::OnNodeActivationChanged(Node& node, bool nowActive)
{
    // Snapshot first: hooks may add or remove components.
    std::vector<Handle<Component>> affected;
    for (const auto& c : node.components)
    {
        affected.emplace_back(c.get());
    }
    for (const Handle<Component>& handle : affected)
    {
        Component* c = handle.Get();
        if (c == nullptr)
        {
            continue;
        }
        if (nowActive)
        {
            // The component may already be in the batch from NotifyCreated. A second entry does no
            // harm, as ActivateComponent skips the hooks already called.
            if (InCreationBatch() && !c->created)
            {
                batchCreated.push_back(handle);
            }
            else if (node.ActiveInHierarchy())
            {
                ActivateComponent(*c);
            }
        }
        else if (c->created)
        {
            DeactivateComponent(*c);
        }
    }
    std::vector<Handle<Node>> kids;
    for (const auto& child : node.children)
    {
        kids.emplace_back(child.get());
    }
    for (const Handle<Node>& handle : kids)
    {
        Node* child = handle.Get();
        // A child switched off by itself was inactive before and stays so; its whole subtree is
        // left alone.
        if (child != nullptr && child->activeSelf)
        {
            OnNodeActivationChanged(*child, nowActive);
        }
    }
}

void Device::RunPendingStarts()
{
    // Starts queued by other starts run in the same phase, before their first frame.
    while (!pendingStarts.empty())
    {
        std::vector<Handle<Component>> batch;
        batch.swap(pendingStarts);
        for (const Handle<Component>& handle : batch)
        {
            Component* c = handle.Get();
            if (c == nullptr)
            {
                continue;
            }
            // Cleared even when the start is skipped below, so that the next activation can queue
            // the component again.
            c->startQueued = false;
            if (!c->started && c->IsActiveAndEnabled())
            {
                c->started = true;
                c->OnStart();
            }
        }
    }
}

void Device::CollectComponents(std::vector<Handle<Component>>& out, bool activeOnly) const
{
    out.clear();
    std::vector<const Node*> stack;
    for (Node* root : Roots())
    {
        stack.push_back(root);
        while (!stack.empty())
        {
            const Node* node = stack.back();
            stack.pop_back();
            if (activeOnly && !node->activeSelf)
            {
                continue;
            }
            for (const auto& c : node->components)
            {
                out.emplace_back(c.get());
            }
            // Pushed in reverse so that the first child is popped first. For A with children B and
            // C, the result is A's components, then all of B's subtree, then C's.
            for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            {
                stack.push_back(it->get());
            }
        }
    }
}

void Device::RunFrameHandlers()
{
    // The list is fixed before the first OnFrame, so a component added by one gets its own first
    // OnFrame in the next frame. The member vector is reused to keep its memory between frames.
    CollectComponents(frameScratch, true);
    for (const Handle<Component>& handle : frameScratch)
    {
        Component* c = handle.Get();
        if (c != nullptr && c->started && c->IsActiveAndEnabled())
        {
            c->OnFrame();
        }
    }
}

void Device::DispatchAppEvents()
{
    if (appEvents.empty())
    {
        return;
    }
    std::vector<std::pair<bool, bool>> events;
    // Events sent by the hooks below go into the emptied queue and are delivered in the next
    // frame. Disabled components hear events too, as only creation is checked.
    events.swap(appEvents);
    // Only what is running hears them: components on active nodes.
    std::vector<Handle<Component>> all;
    CollectComponents(all, true);
    for (const auto& [isPause, value] : events)
    {
        for (const Handle<Component>& handle : all)
        {
            Component* c = handle.Get();
            if (c == nullptr || !c->created)
            {
                continue;
            }
            if (isPause)
            {
                c->OnAppPause(value);
            }
            else
            {
                c->OnAppFocus(value);
            }
        }
    }
}

void Device::SendAppPause(bool paused)
{
    appEvents.emplace_back(true, paused);
}

void Device::SendAppFocus(bool focused)
{
    appEvents.emplace_back(false, focused);
}

Node* Device::CreateNode(std::string name, Node* parent)
{
    if (parent != nullptr)
    {
        return parent->CreateChild(std::move(name));
    }
    auto node = std::make_unique<Node>(*this, std::move(name));
    Node* raw = node.get();
    scene->roots.push_back(std::move(node));
    return raw;
}

void Device::Destroy(Node* node, double delaySeconds)
{
    if (node == nullptr)
    {
        return;
    }
    if (delaySeconds > 0)
    {
        // Until the delay is over the node is not marked, so it runs and can be found as usual.
        timers.push_back({time + delaySeconds, Handle<Node>(node)});
        return;
    }
    if (!node->destroyQueued)
    {
        node->destroyQueued = true;
        pendingNodeDestroys.emplace_back(node);
    }
}

void Device::Destroy(Component* component)
{
    if (component != nullptr && !component->destroyQueued)
    {
        // From here IsActiveAndEnabled is false, so the component is skipped by the rest of this
        // frame's OnFrame calls, while its OnDisable and OnDestroy wait for RunDelayedDestroys.
        component->destroyQueued = true;
        pendingComponentDestroys.emplace_back(component);
    }
}

void Device::DontDestroyOnLoad(Node* node)
{
    if (node == nullptr)
    {
        return;
    }
    if (node->parent != nullptr)
    {
        Log::Warning("Only a root node can survive scene changes: \"", node->name, "\" has a parent");
        return;
    }
    if (node->persistent)
    {
        return;
    }
    auto& roots = scene->roots;
    auto it = std::find_if(roots.begin(), roots.end(), [node](const auto& n) { return n.get() == node; });
    if (it == roots.end())
    {
        return;
    }
    std::unique_ptr<Node> owned = std::move(*it);
    roots.erase(it);
    // OwnerList chooses a root's list by this flag, so the flag and the move between lists must go
    // together. The node's address does not change, and pointers to it stay valid.
    owned->MarkPersistent(true);
    persistentRoots.push_back(std::move(owned));
}

std::vector<Node*> Device::Roots() const
{
    std::vector<Node*> roots;
    for (const auto& root : scene->roots)
    {
        roots.push_back(root.get());
    }
    for (const auto& root : persistentRoots)
    {
        roots.push_back(root.get());
    }
    return roots;
}

Node* Device::Find(std::string_view nameOrPath) const
{
    const size_t slash = nameOrPath.find('/');
    const std::string_view first = nameOrPath.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : nameOrPath.substr(slash + 1);
    // An empty name or a leading slash finds nothing.
    if (first.empty())
    {
        return nullptr;
    }
    Node* node = FindPath(scene->roots, first, rest);
    return node != nullptr ? node : FindPath(persistentRoots, first, rest);
}

std::vector<std::unique_ptr<Node>>* Device::OwnerList(Node& node)
{
    if (node.parent != nullptr)
    {
        return &node.parent->children;
    }
    return node.persistent ? &persistentRoots : &scene->roots;
}

Node* Device::Instantiate(std::string_view templateName, Node* parent)
{
    if (!TemplateRegistry::Has(templateName))
    {
        Log::Error("Cannot instantiate unknown template \"", templateName, "\"");
        return nullptr;
    }
    // The batch opens before the node exists, so no component of the template is created before
    // Build has finished. Outside another batch, OnCreate on active nodes has run by the time this
    // returns, too early to see fields the caller sets afterwards.
    BeginCreationBatch();
    Node* root = CreateNode(std::string(LastSegment(templateName)) + "(Clone)", parent);
    TemplateRegistry::Build(templateName, *root);
    EndCreationBatch();
    return root;
}

void Device::RunDelayedDestroys()
{
    for (auto it = timers.begin(); it != timers.end();)
    {
        if (time + timeEpsilon >= it->at)
        {
            // Null if the node is already gone, which Destroy ignores.
            Node* node = it->node.Get();
            it = timers.erase(it);
            Destroy(node);
        }
        else
        {
            ++it;
        }
    }
    // Hooks may ask for further destroys; these are carried out in the same frame, and the loop
    // ends when a round adds none.
    while (!pendingComponentDestroys.empty() || !pendingNodeDestroys.empty())
    {
        std::vector<Handle<Component>> components;
        components.swap(pendingComponentDestroys);
        for (const Handle<Component>& handle : components)
        {
            Component* c = handle.Get();
            if (c == nullptr)
            {
                continue;
            }
            TearDownComponent(*c);
            auto& list = c->node->components;
            std::erase_if(list, [c](const auto& owned) { return owned.get() == c; });
        }
        std::vector<Handle<Node>> nodes;
        nodes.swap(pendingNodeDestroys);
        for (const Handle<Node>& handle : nodes)
        {
            if (Node* node = handle.Get())
            {
                DestroyNow(*node);
            }
        }
    }
}

void Device::TearDownComponent(Component& component)
{
    // Reached both for a single component and for its whole node, so this flag keeps OnDestroy to
    // one call. The order is OnDisable, then stopping routines, then OnDestroy, which a component
    // that never had OnCreate does not get.
    if (component.tornDown)
    {
        return;
    }
    component.tornDown = true;
    component.destroyQueued = true;
    if (component.enableCalled)
    {
        component.enableCalled = false;
        component.OnDisable();
    }
    routines.StopOwnedBy(component);
    if (component.created)
    {
        component.OnDestroy();
    }
}

// Calls the hooks but frees nothing. A node's own components go before its children, so their
// OnDestroy can still use the subtree.
void Device::TearDown(Node& node)
{
    node.destroyQueued = true;
    std::vector<Handle<Component>> owned;
    for (const auto& c : node.components)
    {
        owned.emplace_back(c.get());
    }
    for (const Handle<Component>& handle : owned)
    {
        if (Component* c = handle.Get())
        {
            TearDownComponent(*c);
        }
    }
    std::vector<Handle<Node>> kids;
    for (const auto& child : node.children)
    {
        kids.emplace_back(child.get());
    }
    for (const Handle<Node>& handle : kids)
    {
        if (Node* child = handle.Get())
        {
            TearDown(*child);
        }
    }
}

void Device::DestroyNow(Node& node)
{
    TearDown(node);
    std::vector<std::unique_ptr<Node>>* list = OwnerList(node);
    auto it = std::find_if(list->begin(), list->end(), [&node](const auto& n) { return n.get() == &node; });
    if (it != list->end())
    {
        // Taken out of the list first, so the node is freed only after the list no longer contains
        // it.
        std::unique_ptr<Node> doomed = std::move(*it);
        list->erase(it);
    }
}

const std::string& Device::ActiveSceneName() const
{
    return scene->Name();
}

void Device::LoadScene(std::string_view name)
{
    // Only the last name asked for in a frame counts, and whether it exists is checked at the
    // switch.
    pendingScene = std::string(name);
}

std::shared_ptr<AsyncSceneLoad> Device::LoadSceneAsync(std::string_view name)
{
    auto load = std::make_shared<AsyncSceneLoad>();
    load->sceneName = std::string(name);
    if (SceneRegistry::Find(name) == nullptr)
    {
        // The load never completes, so nobody acts on a switch that did not happen.
        Log::Error("Cannot load unknown scene \"", name, "\"; staying in \"", scene->Name(), "\"");
        load->failed = true;
        return load;
    }
    // There is one slot: a new load takes the place of one still under way, which then makes no
    // more progress. A load that failed above leaves the slot as it was.
    asyncLoad = load;
    return load;
}

void Device::LoadSceneImmediately(std::string_view name)
{
    SwitchScene(std::string(name));
}

void Device::RunSceneSwitch()
{
    if (asyncLoad && !asyncLoad->done)
    {
        // Building happens at activation; the progress before it stands for the loading work.
        asyncLoad->progress = std::min(0.9f, asyncLoad->progress + 0.3f);
        if (asyncLoad->progress >= 0.9f && asyncLoad->allowSceneActivation)
        {
            // The slot is emptied before the switch, so a load started by the new scene's hooks is
            // kept for later frames.
            std::shared_ptr<AsyncSceneLoad> load = std::move(asyncLoad);
            SwitchScene(load->sceneName);
            load->progress = 1;
            load->done = true;
        }
    }
    // Runs after the background load, so when both are due in one frame the plain load decides the
    // final scene. The request is cleared first, so that a LoadScene from the new scene's OnCreate
    // is not lost.
    if (pendingScene)
    {
        std::string name = std::move(*pendingScene);
        pendingScene.reset();
        SwitchScene(name);
    }
}

void Device::SwitchScene(const std::string& name)
{
    const SceneBuilder* builder = SceneRegistry::Find(name);
    if (builder == nullptr)
    {
        Log::Error("Cannot load unknown scene \"", name, "\"; staying in \"", scene->Name(), "\"");
        return;
    }
    // Systems are told while the old nodes still exist and before their OnDestroy hooks run.
    for (const auto& system : SortedSystems())
    {
        system->SceneUnloading();
    }
    TearDownRoots(scene->roots);
    // Frees the old scene's nodes after all their hooks have run; persistent roots are in a
    // separate list and stay.
    scene = std::make_unique<Scene>(name);
    BeginCreationBatch();
    (*builder)(*this);
    EndCreationBatch();
}
}
