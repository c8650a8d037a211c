#pragma once

#include "engine/core/Object.h"

#include <functional>
#include <string>

namespace pq
{
// A parameterless action bound to the object that handed it over (a component or a node): it
// runs only while that owner is alive, so a service that keeps it until a later answer (a video
// that pays, a share that completes, a sign-in) never calls into a screen that is gone. An
// unbound action runs whenever it is invoked. Invoke never lets an exception out.
class OwnedAction
{
public:
    OwnedAction() = default;
    OwnedAction(Object& owner, std::function<void()> action);
    // An unbound action: a callback that checks its owner itself (or needs none) passes as it is.
    OwnedAction(std::function<void()> action);
    static OwnedAction Unbound(std::function<void()> action);

    // Set, and its owner (if any) still alive.
    bool Live() const;
    explicit operator bool() const { return Live(); }
    // Runs the action when live; false when there was nothing to run or the owner was gone.
    bool Invoke(std::string_view what = "callback") const;
    void Reset();

private:
    Handle<Object> owner;
    bool bound = false;
    std::function<void()> action;
};
}
