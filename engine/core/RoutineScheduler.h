#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pq
{
class Component;
class Device;

// Runs the device's timed routines. Each belongs to a component; a routine stopped while it is
// running is torn down as soon as it suspends or returns. Routines always run with their own
// device current, so their waits read that device's clock.
class RoutineScheduler
{
public:
    explicit RoutineScheduler(Device& device) : device(device) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    uint64_t Start(Component& owner, Routine routine, std::shared_ptr<void> holder);
    void Stop(uint64_t id);
    void StopOwnedBy(const Component& owner);
    bool IsRunning(uint64_t id) const;
    size_t Count() const;

    // The routine phase and the end-of-frame phase of a frame.
    void Resume(double now, uint64_t frame);
    void ResumeEndOfFrame(double now, uint64_t frame);

private:
    struct Entry
    {
        uint64_t id;
        Handle<Component> owner;
        Routine::Handle coroutine;
        std::shared_ptr<void> holder;
        bool running = false;
        bool stopped = false;
    };
    void Run(Entry& entry, double now, uint64_t frame, bool endOfFrame);
    void Sweep();
    static void DestroyChain(Routine::Handle root);

    Device& device;
    std::vector<std::unique_ptr<Entry>> entries;
    uint64_t nextId = 1;
    int depth = 0;
};
}
