/*
 * Keeps a callback together with a handle to its owner, and runs it only if that owner, where
 * there is one, still exists. The bound flag is needed because an empty handle alone cannot tell
 * an owner that is gone from one that was never given.
 */
#include "game/services/OwnedAction.h"

#include "engine/core/Log.h"

#include <exception>

namespace pq
{
OwnedAction::OwnedAction(Object& ownerObject, std::function<void()> ownedAction)
    : owner(&ownerObject), bound(true), action(std::move(ownedAction))
{
}

OwnedAction::OwnedAction(std::function<void()> unboundAction) : action(std::move(unboundAction))
{
}

OwnedAction OwnedAction::Unbound(std::function<void()> action)
{
    return OwnedAction(std::move(action));
}

bool OwnedAction::Live() const
{
    return action && (!bound || owner.Get() != nullptr);
}

bool OwnedAction::Invoke(std::string_view what) const
{
    if (!action)
    {
        return false;
    }
    if (bound && owner.Get() == nullptr)
    {
        Log::Debug("The ", what, " is dropped: its owner is gone");
        return false;
    }
    // A copy, so that the action may replace or reset the one it was invoked from.
    const std::function<void()> run = action;
    try
    {
        run();
    }
    catch (const std::exception& failure)
    {
        Log::Error("The ", what, " failed: ", failure.what());
    }
    catch (...)
    {
        Log::Error("The ", what, " failed");
    }
    // True means that the action was run, even if it threw. A failure shows only in the log.
    return true;
}

void OwnedAction::Reset()
{
    owner.Reset();
    bound = false;
    action = nullptr;
}
}
