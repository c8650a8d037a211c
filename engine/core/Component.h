#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <functional>
#include <memory>
#include <type_traits>

namespace pq
{
class Device;
class Node;

// Behaviour attached to a node. The engine calls the hooks in a fixed order: OnCreate when the
// node is first active, OnEnable, OnStart before the component's first frame, OnFrame each frame
// while active and enabled, OnDisable, OnDestroy (once, and only after OnCreate). Routines
// started here stop when the component is removed or its node destroyed or deactivated; being
// disabled alone does not stop them. Once its removal is asked it gets no more frames.
class Component : public Object
{
public:
    ~Component() override;

    Node& GetNode() const { return *node; }
    Device& GetDevice() const;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled, not being removed, and on a node that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    RoutineHandle StartRoutine(Routine routine);
    // Keeps the callable alive as long as the routine it returns, so lambdas may capture.
    template <class F>
        requires std::is_invocable_r_v<Routine, F&>
    RoutineHandle StartRoutine(F callable);
    void StopRoutine(RoutineHandle routine);
    void StopAllRoutines();
    // Runs the action once after a number of seconds, unless this component ends first.
    RoutineHandle RunAfter(double seconds, std::function<void()> action);

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnAppPause(bool) {}
    virtual void OnAppFocus(bool) {}

protected:
    Component() = default;

private:
    friend class Node;
    friend class Device;
    RoutineHandle StartRoutineHolding(Routine routine, std::shared_ptr<void> holder);

    Node* node = nullptr;
    bool enabled = true;
    bool created = false;
    bool started = false;
    bool startQueued = false;
    bool enableCalled = false;
    bool destroyQueued = false;
    bool tornDown = false;
};
}

#include "engine/core/Node.h"

namespace pq
{
template <class T>
T* Component::GetComponent() const
{
    return node->GetComponent<T>();
}

template <class F>
    requires std::is_invocable_r_v<Routine, F&>
RoutineHandle Component::StartRoutine(F callable)
{
    auto holder = std::make_shared<F>(std::move(callable));
    return StartRoutineHolding((*holder)(), holder);
}
}
