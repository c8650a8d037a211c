#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace pq::platform
{
// Hands work from service threads to the main loop. Any thread may post; only the main loop
// drains, running what was posted before the drain began, once, in posting order. Work bound to
// an owner is dropped when the owner is gone by the time it would run, so a replaced or
// destroyed service never receives a late answer.
class MainThreadQueue
{
public:
    void Post(std::function<void()> work);
    void Post(std::weak_ptr<const void> owner, std::function<void()> work);

    // Work posted while draining waits for the next drain. Returns how many items ran.
    size_t Drain();
    size_t Pending() const;

private:
    struct Item
    {
        std::weak_ptr<const void> owner;
        bool bound = false;
        std::function<void()> work;
    };

    mutable std::mutex mutex;
    std::vector<Item> items;
};
}
