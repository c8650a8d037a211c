/*
 * Keeps a bounded queue of triggers and counts them by name and node path.
 */
#include "engine/anim/AnimatorLog.h"

#include <algorithm>

namespace pq
{
namespace
{
bool PathMatches(std::string_view path, std::string_view suffix)
{
    if (suffix.empty() || path == suffix)
    {
        return true;
    }
    // The slash test keeps whole names apart: "Menu/Close" matches "Close", "MenuClose" does not.
    // The size test comes first to keep the index in range.
    return path.size() > suffix.size() && path.ends_with(suffix) && path[path.size() - suffix.size() - 1] == '/';
}
}

void AnimatorLog::Add(std::string path, std::string trigger, double time)
{
    if (entries.size() == capacity)
    {
        entries.pop_front();
    }
    entries.push_back({std::move(path), std::move(trigger), time});
}

size_t AnimatorLog::Count(std::string_view trigger, std::string_view pathSuffix) const
{
    return static_cast<size_t>(std::count_if(entries.begin(), entries.end(), [&](const AnimatorLogEntry& e) {
        return e.trigger == trigger && PathMatches(e.path, pathSuffix);
    }));
}
}
