#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace pq
{
struct AnimatorLogEntry
{
    std::string path;
    std::string trigger;
    double time = 0;
};

// Every animation trigger set on a device, oldest first, for tests and scripts to read
// (`device.Get<AnimatorLog>()`). It keeps the latest entries only, so a long session stays small.
class AnimatorLog
{
public:
    static constexpr size_t capacity = 4096;

    void Add(std::string path, std::string trigger, double time);
    const std::deque<AnimatorLogEntry>& Entries() const { return entries; }
    // Triggers of that name, on nodes whose path is `pathSuffix` or ends with "/" + it (any
    // node when empty).
    size_t Count(std::string_view trigger, std::string_view pathSuffix = {}) const;
    void Clear() { entries.clear(); }

private:
    std::deque<AnimatorLogEntry> entries;
};
}
