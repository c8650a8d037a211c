#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace pq
{
class Device;

struct RecordedEvent
{
    std::string kind;
    std::string detail;
    double time = 0;
};

// What the game reports of its effects, analytics, ads and links, for tests to read:
// `device.Get<EventRecorder>().Record("analytics", "level_start w1s1")`. It keeps the latest
// events only, so a long session does not grow without end.
class EventRecorder
{
public:
    static constexpr size_t capacity = 10000;

    explicit EventRecorder(Device& device);
    void Record(std::string_view kind, std::string_view detail = {});

    const std::deque<RecordedEvent>& Events() const { return events; }
    std::vector<RecordedEvent> OfKind(std::string_view kind) const;
    size_t Count(std::string_view kind) const;
    // An event of that kind whose detail contains the fragment.
    bool Contains(std::string_view kind, std::string_view detailFragment) const;
    void Clear() { events.clear(); }

private:
    Device& device;
    std::deque<RecordedEvent> events;
};
}
