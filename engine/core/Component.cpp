/*
 * Connects a component to its node's device: switching it on or off goes through the device's
 * activation code, and timed routines go to the device's scheduler with the component as their
 * owner. Calls that reach the device need the component to be attached to a node already.
 */
#include "engine/core/Component.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"

namespace pq
{
namespace
{
// The parameters are taken by value, so the coroutine itself keeps the action across the wait.
Routine DelayedAction(double seconds, std::function<void()> action)
{
    co_await Seconds(seconds);
    action();
}
}

Component::~Component() = default;

Device& Component::GetDevice() const
{
    return node->GetDevice();
}

bool Component::IsActiveAndEnabled() const
{
    return enabled && node != nullptr && node->ActiveInHierarchy() && !destroyQueued;
}

void Component::SetEnabled(bool value)
{
    if (enabled == value)
    {
        return;
    }
    enabled = value;
    // Before creation or on an inactive node only the flag changes; Device::ActivateComponent
    // reads it later.
    if (!created || !node->ActiveInHierarchy())
    {
        return;
    }
    Device& device = GetDevice();
    if (value)
    {
        device.ActivateComponent(*this);
    }
    else if (enableCalled)
    {
        // Cleared before the hook, so a hook that leads back here cannot get a second OnDisable.
        enableCalled = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine)
{
    return StartRoutineHolding(std::move(routine), nullptr);
}

RoutineHandle Component::StartRoutineHolding(Routine routine, std::shared_ptr<void> holder)
{
    if (!node->ActiveInHierarchy() || destroyQueued)
    {
        // An inactive object cannot run a routine; the routine is dropped unstarted.
        Log::Warning("A timed routine was not started: node \"", node->Name(), "\" is inactive or being destroyed");
        return RoutineHandle();
    }
    const uint64_t id = GetDevice().Routines().Start(*this, std::move(routine), std::move(holder));
    return id == 0 ? RoutineHandle() : RoutineHandle(*this, id);
}

void Component::StopRoutine(RoutineHandle routine)
{
    routine.Stop();
}

void Component::StopAllRoutines()
{
    GetDevice().Routines().StopOwnedBy(*this);
}

RoutineHandle Component::RunAfter(double seconds, std::function<void()> action)
{
    return StartRoutine(DelayedAction(seconds, std::move(action)));
}
}
