/*
 * Keeps a log of events stamped with the device's clock, oldest first, and answers questions about
 * it by scanning from the front for exact kind matches.
 */
#include "engine/app/EventRecorder.h"

#include "engine/core/Device.h"

#include <algorithm>

namespace pq
{
EventRecorder::EventRecorder(Device& owner) : device(owner) {}

void EventRecorder::Record(std::string_view kind, std::string_view detail)
{
    // Making room before the push keeps the log at 10000 events at most: the 10001st pushes out
    // the first.
    if (events.size() >= capacity)
    {
        events.pop_front();
    }
    events.push_back({std::string(kind), std::string(detail), device.Time()});
}

std::vector<RecordedEvent> EventRecorder::OfKind(std::string_view kind) const
{
    std::vector<RecordedEvent> found;
    std::copy_if(events.begin(), events.end(), std::back_inserter(found), [&](const RecordedEvent& e) { return e.kind == kind; });
    return found;
}

size_t EventRecorder::Count(std::string_view kind) const
{
    return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](const RecordedEvent& e) { return e.kind == kind; }));
}

bool EventRecorder::Contains(std::string_view kind, std::string_view detailFragment) const
{
    return std::any_of(events.begin(), events.end(), [&](const RecordedEvent& e) {
        // An empty fragment is found in any detail, so the test then rests on the kind alone.
        return e.kind == kind && e.detail.find(detailFragment) != std::string::npos;
    });
}
}
