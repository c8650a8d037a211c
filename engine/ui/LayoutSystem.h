#pragma once

#include "engine/core/DeviceSystem.h"
#include "engine/core/Object.h"

#include <vector>

namespace pq
{
class Component;
class Device;

// Implemented by components that place nodes in the layout pass (layout groups), or that follow
// placements made there (scroll views). Lower phases run first; within a phase, parents before
// their descendants.
class LayoutController
{
public:
    virtual ~LayoutController() = default;
    virtual void ApplyLayout() = 0;
    virtual int LayoutPhase() const { return 0; }
};

// Runs every registered layout controller in the frame's layout pass, so placements are right
// before end-of-frame waits and before drawing. Controllers register while enabled.
class LayoutSystem : public DeviceSystem
{
public:
    explicit LayoutSystem(Device& device);
    void LayoutPass() override;

    void Register(Component& controller);
    void Unregister(Component& controller);
    // Applies every layout now, for code that reads placements in the middle of a frame.
    void ApplyNow();

private:
    Device& device;
    std::vector<Handle<Component>> controllers;
};
}
