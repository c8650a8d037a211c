/*
 * Suspends and resumes timed coroutines. A co_await on one of the wait types records in the
 * promise what to wait for, and AdvanceRoutine later tests that record and resumes the coroutine
 * once it is met. Awaiting another routine links it as a child, forming a chain in which the
 * innermost one holds the real wait. Finished children are destroyed here and their parents carry
 * on in the same step.
 */
#include "engine/core/Routine.h"

#include "engine/core/Component.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"

#include <exception>

namespace pq
{
namespace
{
// The clock of the device the routine runs on; waits are stamped when they begin.
double Now()
{
    return Device::Current().Time();
}

uint64_t Frame()
{
    return Device::Current().FrameCount();
}

// The frame tests keep a wait from ending in the frame it began, so Seconds{0} still yields until
// a later one. The epsilon absorbs rounding in the clock: with resumeAt at 1.0, a time of
// 0.99999995 counts as due.
bool WaitIsOver(const RoutineWait& wait, double now, uint64_t frame, bool endOfFrame)
{
    constexpr double epsilon = 1e-7;
    switch (wait.kind)
    {
    case RoutineWait::Kind::None: return true;
    case RoutineWait::Kind::Seconds: return frame > wait.frame && now + epsilon >= wait.resumeAt;
    case RoutineWait::Kind::NextFrame: return frame > wait.frame;
    case RoutineWait::Kind::EndOfFrame: return endOfFrame;
    case RoutineWait::Kind::Until: return frame > wait.frame && wait.condition && wait.condition();
    case RoutineWait::Kind::Child: return false;
    }
    return true;
}

void ResumeOnce(Routine::Handle h)
{
    // Cleared before resuming, because the coroutine writes its next wait during resume; clearing
    // afterwards would erase it.
    h.promise().wait = {};
    h.resume();
}
}

// Logs the exception and lets it go no further, so the routine counts as done and an awaiting
// parent resumes as if it had finished normally.
void Routine::promise_type::unhandled_exception()
{
    failed = true;
    try
    {
        throw;
    }
    catch (const std::exception& e)
    {
        Log::Error("A timed routine stopped on an exception: ", e.what());
    }
    catch (...)
    {
        Log::Error("A timed routine stopped on an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept
{
    if (this != &other)
    {
        if (handle)
        {
            handle.destroy();
        }
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Routine::~Routine()
{
    if (handle)
    {
        handle.destroy();
    }
}

// Runs the child at once. If it finishes without waiting, returning false lets the parent continue
// without suspending; otherwise the parent's promise keeps the child handle, to be destroyed when
// the chain unwinds or is torn down.
bool Routine::await_suspend(Handle parent)
{
    Handle child = Release();
    StartRoutineChain(child, Now(), Frame());
    if (child.done())
    {
        child.destroy();
        return false;
    }
    parent.promise().child = child;
    parent.promise().wait.kind = RoutineWait::Kind::Child;
    return true;
}

void StartRoutineChain(Routine::Handle root, double, uint64_t)
{
    ResumeOnce(root);
}

bool AdvanceRoutine(Routine::Handle root, double now, uint64_t frame, bool endOfFrame)
{
    // Find the innermost routine of the chain.
    Routine::Handle leaf = root;
    while (leaf.promise().child)
    {
        leaf = leaf.promise().child;
    }
    if (leaf.done() || !WaitIsOver(leaf.promise().wait, now, frame, endOfFrame))
    {
        return root.done();
    }
    ResumeOnce(leaf);
    // Unwind: a finished child resumes its parent at once.
    while (leaf.done() && leaf != root)
    {
        // Promises hold no link to their parent, so it is found by walking down from the root.
        Routine::Handle parent = root;
        while (parent.promise().child != leaf)
        {
            parent = parent.promise().child;
        }
        leaf.destroy();
        parent.promise().child = {};
        leaf = parent;
        ResumeOnce(leaf);
    }
    return root.done();
}

void Seconds::await_suspend(Routine::Handle h) const
{
    RoutineWait& wait = h.promise().wait;
    wait.kind = RoutineWait::Kind::Seconds;
    wait.resumeAt = Now() + seconds;
    wait.frame = Frame();
}

void NextFrame::await_suspend(Routine::Handle h) const
{
    RoutineWait& wait = h.promise().wait;
    wait.kind = RoutineWait::Kind::NextFrame;
    wait.frame = Frame();
}

void EndOfFrame::await_suspend(Routine::Handle h) const
{
    h.promise().wait.kind = RoutineWait::Kind::EndOfFrame;
    h.promise().wait.frame = Frame();
}

void Until::await_suspend(Routine::Handle h)
{
    RoutineWait& wait = h.promise().wait;
    wait.kind = RoutineWait::Kind::Until;
    wait.frame = Frame();
    wait.condition = std::move(condition);
}

RoutineHandle::RoutineHandle(Component& routineOwner, uint64_t routineId)
    : owner(&routineOwner), id(routineId)
{
}

bool RoutineHandle::Running() const
{
    const Component* c = owner.Get();
    return c != nullptr && id != 0 && c->GetDevice().Routines().IsRunning(id);
}

void RoutineHandle::Stop() const
{
    if (const Component* c = owner.Get(); c != nullptr && id != 0)
    {
        c->GetDevice().Routines().Stop(id);
    }
}
}
