#pragma once

#include "engine/core/Log.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pq
{
// Callbacks of an interface event (a click, a changed value). Each listener gets an id to remove
// it by. Invoke is safe against listeners that add or remove listeners or destroy the widget:
// it calls those present when it started that are still present, and a listener that throws is
// logged and skipped.
template <class... Args>
class ListenerList
{
public:
    using ListenerId = int;

    ListenerId AddListener(std::function<void(Args...)> listener)
    {
        const ListenerId id = nextId++;
        listeners.push_back({id, std::make_shared<std::function<void(Args...)>>(std::move(listener))});
        return id;
    }

    // False when no listener has that id (already removed, or never added).
    bool RemoveListener(ListenerId id)
    {
        const size_t before = listeners.size();
        std::erase_if(listeners, [id](const Entry& e) { return e.id == id; });
        return listeners.size() != before;
    }

    void RemoveAllListeners() { listeners.clear(); }
    size_t ListenerCount() const { return listeners.size(); }

    void Invoke(Args... args)
    {
        const std::vector<Entry> snapshot = listeners;
        for (const Entry& entry : snapshot)
        {
            if (!Contains(entry.id))
            {
                continue;
            }
            try
            {
                (*entry.callback)(args...);
            }
            catch (const std::exception& e)
            {
                Log::Error("An interface listener failed: ", e.what());
            }
        }
    }

private:
    struct Entry
    {
        ListenerId id;
        std::shared_ptr<std::function<void(Args...)>> callback;
    };

    bool Contains(ListenerId id) const
    {
        return std::any_of(listeners.begin(), listeners.end(), [id](const Entry& e) { return e.id == id; });
    }

    std::vector<Entry> listeners;
    ListenerId nextId = 1;
};
}
