/*
 * Keeps the device's started coroutines in a list and drives them in two passes per frame. Start,
 * Resume and ResumeEndOfFrame raise depth while coroutine code can run, and stopping merely flags
 * an entry. Sweep removes flagged entries and destroys their frames once depth is back to 0. That
 * delay lets a routine start or stop others, or itself, without a frame being destroyed under
 * running code.
 */
#include "engine/core/RoutineScheduler.h"

#include "engine/core/Component.h"
#include "engine/core/Device.h"

#include <algorithm>

namespace pq
{
RoutineScheduler::~RoutineScheduler()
{
    for (auto& entry : entries)
    {
        DestroyChain(entry->coroutine);
    }
}

void RoutineScheduler::DestroyChain(Routine::Handle root)
{
    // Innermost first: a parent frame does not own the child it waits on.
    std::vector<Routine::Handle> chain;
    for (Routine::Handle c = root; c; c = c.promise().child)
    {
        chain.push_back(c);
    }
    for (auto c = chain.rbegin(); c != chain.rend(); ++c)
    {
        c->destroy();
    }
}

// Returns 0 for an empty routine. Otherwise the entry keeps holder alive until the coroutine
// frames are destroyed, so whatever the routine refers to in it stays valid.
uint64_t RoutineScheduler::Start(Component& owner, Routine routine, std::shared_ptr<void> holder)
{
    if (!routine.Valid())
    {
        return 0;
    }
    auto entry = std::make_unique<Entry>();
    entry->id = nextId++;
    entry->owner = Handle<Component>(&owner);
    entry->coroutine = routine.Release();
    entry->holder = std::move(holder);
    // Entries are allocated one by one on the heap, so this reference survives if the routine
    // starts others and the vector grows.
    Entry& added = *entry;
    entries.push_back(std::move(entry));
    const uint64_t id = added.id;
    // Starting runs the routine to its first wait, inside the caller's frame phase.
    Device::CurrentScope scope(device);
    ++depth;
    added.running = true;
    StartRoutineChain(added.coroutine, 0, 0);
    added.running = false;
    // A routine that ran to its end without waiting is over already, so the returned id reads as
    // not running.
    if (added.coroutine.done())
    {
        added.stopped = true;
    }
    --depth;
    Sweep();
    return id;
}

void RoutineScheduler::Stop(uint64_t id)
{
    for (auto& entry : entries)
    {
        if (entry->id == id)
        {
            entry->stopped = true;
        }
    }
    Sweep();
}

// Also catches entries whose component is already destroyed, since their handle reads null.
void RoutineScheduler::StopOwnedBy(const Component& owner)
{
    for (auto& entry : entries)
    {
        Component* c = entry->owner.Get();
        if (c == &owner || c == nullptr)
        {
            entry->stopped = true;
        }
    }
    Sweep();
}

bool RoutineScheduler::IsRunning(uint64_t id) const
{
    return std::any_of(entries.begin(), entries.end(), [id](const auto& e) {
        return e->id == id && !e->stopped && e->coroutine && !e->coroutine.done();
    });
}

size_t RoutineScheduler::Count() const
{
    return static_cast<size_t>(std::count_if(entries.begin(), entries.end(), [](const auto& e) { return !e->stopped; }));
}

void RoutineScheduler::Run(Entry& entry, double now, uint64_t frame, bool endOfFrame)
{
    // The running flag blocks re-entry: a coroutine whose own code triggers another pass must not
    // be resumed while it is executing.
    if (entry.stopped || entry.running)
    {
        return;
    }
    if (!entry.owner)
    {
        entry.stopped = true;
        return;
    }
    Device::CurrentScope scope(device);
    entry.running = true;
    const bool finished = AdvanceRoutine(entry.coroutine, now, frame, endOfFrame);
    entry.running = false;
    if (finished)
    {
        entry.stopped = true;
    }
}

void RoutineScheduler::Resume(double now, uint64_t frame)
{
    ++depth;
    // Routines started during this phase are not resumed again in it.
    const size_t count = entries.size();
    for (size_t i = 0; i < count && i < entries.size(); ++i)
    {
        Run(*entries[i], now, frame, false);
    }
    --depth;
    Sweep();
}

void RoutineScheduler::ResumeEndOfFrame(double now, uint64_t frame)
{
    ++depth;
    const size_t count = entries.size();
    for (size_t i = 0; i < count && i < entries.size(); ++i)
    {
        Entry& entry = *entries[i];
        // Only routines whose innermost wait is the end of this frame.
        Routine::Handle leaf = entry.coroutine;
        while (leaf && leaf.promise().child)
        {
            leaf = leaf.promise().child;
        }
        // Run with endOfFrame set would also resume a leaf whose Seconds wait has come due, so
        // other kinds are filtered out here.
        if (leaf && !leaf.done() && leaf.promise().wait.kind == RoutineWait::Kind::EndOfFrame)
        {
            Run(entry, now, frame, true);
        }
    }
    --depth;
    Sweep();
}

void RoutineScheduler::Sweep()
{
    if (depth > 0)
    {
        // Entries may be running further up the stack; tear down later.
        return;
    }
    auto doomed = [](const auto& e) { return e->stopped && !e->running; };
    if (std::none_of(entries.begin(), entries.end(), doomed))
    {
        return;
    }
    std::vector<std::unique_ptr<Entry>> kept;
    std::vector<std::unique_ptr<Entry>> removed;
    kept.reserve(entries.size());
    for (auto& entry : entries)
    {
        (doomed(entry) ? removed : kept).push_back(std::move(entry));
    }
    // The list is replaced before the frames are destroyed, since destructors of their locals may
    // call back into the scheduler.
    entries = std::move(kept);
    for (auto& entry : removed)
    {
        DestroyChain(entry->coroutine);
    }
}
}
