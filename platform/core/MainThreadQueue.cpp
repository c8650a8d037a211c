/*
 * Collects callbacks under a mutex and runs them in batches. Draining swaps the list out under the
 * lock and calls the work after releasing it, so a callback may itself post without deadlocking.
 */
#include "platform/core/MainThreadQueue.h"

#include "engine/core/Log.h"

#include <exception>

namespace pq::platform
{
void MainThreadQueue::Post(std::function<void()> work)
{
    std::lock_guard lock(mutex);
    items.push_back({{}, false, std::move(work)});
}

void MainThreadQueue::Post(std::weak_ptr<const void> owner, std::function<void()> work)
{
    std::lock_guard lock(mutex);
    items.push_back({std::move(owner), true, std::move(work)});
}

size_t MainThreadQueue::Drain()
{
    std::vector<Item> batch;
    {
        std::lock_guard lock(mutex);
        batch.swap(items);
    }
    size_t ran = 0;
    for (Item& item : batch)
    {
        // An empty weak pointer also reports itself expired, so the bound flag is what keeps work
        // posted without an owner from being dropped.
        if (!item.work || (item.bound && item.owner.expired()))
        {
            continue;
        }
        // An answer handler that throws must not take the frame down with it.
        try
        {
            item.work();
        }
        catch (const std::exception& error)
        {
            Log::Error("A platform answer failed on the main loop: ", error.what());
        }
        catch (...)
        {
            Log::Error("A platform answer failed on the main loop");
        }
        // Work that threw is counted too; skipped items are not.
        ++ran;
    }
    return ran;
}

size_t MainThreadQueue::Pending() const
{
    std::lock_guard lock(mutex);
    return items.size();
}
}
