#pragma once

#include "engine/core/Object.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace pq
{
class Component;

// What a suspended routine waits for. The scheduler of the device reads it each frame.
struct RoutineWait
{
    enum class Kind
    {
        None,
        Seconds,
        NextFrame,
        EndOfFrame,
        Until,
        Child
    };
    Kind kind = Kind::None;
    double resumeAt = 0;
    uint64_t frame = 0;
    std::function<bool()> condition;
};

// A timed routine: a C++20 coroutine started on a component with StartRoutine, which runs it to
// its first wait. It belongs to that component and ends with it. Write routines as member
// functions or free functions taking their arguments by value; a capturing lambda coroutine
// would outlive its captures (use the StartRoutine overload that takes a callable instead).
class Routine
{
public:
    struct promise_type
    {
        RoutineWait wait;
        std::coroutine_handle<promise_type> child;
        bool failed = false;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle Release() { return std::exchange(handle, {}); }
    bool Valid() const { return static_cast<bool>(handle); }

    // co_await on a routine runs it as a sub-routine: the caller resumes when it has finished.
    bool await_ready() const noexcept { return !handle; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle handle;
};

// Advances a routine chain by one scheduling step: resumes the innermost routine whose wait is
// over and unwinds finished children. Returns true when the whole chain has finished.
bool AdvanceRoutine(Routine::Handle root, double now, uint64_t frame, bool endOfFrame);

// Runs a freshly created routine to its first wait.
void StartRoutineChain(Routine::Handle root, double now, uint64_t frame);

struct Seconds
{
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct EndOfFrame
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits frame by frame, from the next frame on, until the condition holds.
struct Until
{
    std::function<bool()> condition;
    explicit Until(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// A started routine, to stop it alone. Reads as finished once it has ended or was stopped, or
// once the component that runs it is gone. It finds the routine through that component, so it
// stays right when two devices run side by side.
class RoutineHandle
{
public:
    RoutineHandle() = default;
    RoutineHandle(Component& owner, uint64_t id);
    uint64_t Id() const { return id; }
    bool Running() const;
    void Stop() const;
    explicit operator bool() const { return id != 0; }

private:
    Handle<Component> owner;
    uint64_t id = 0;
};
}
