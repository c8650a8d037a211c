/*
 * Appends each logged event to a public list and answers counts by scanning that list on demand,
 * so a count reflects what the list holds at that moment.
 */
#include "platform/analytics/FakeAnalytics.h"

#include <algorithm>

namespace pq::platform
{
std::optional<int64_t> FakeAnalytics::Event::Parameter(std::string_view parameter) const
{
    for (const AnalyticsParameter& p : parameters)
    {
        if (p.name == parameter)
        {
            return p.value;
        }
    }
    return std::nullopt;
}

void FakeAnalytics::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters)
{
    events.push_back({std::string(name), parameters});
}

size_t FakeAnalytics::Count(std::string_view name) const
{
    return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.name == name; }));
}

size_t FakeAnalytics::Count(std::string_view name, std::string_view parameter, int64_t value) const
{
    // An event without the parameter gives an empty optional, which equals no number, so asking
    // for value 0 does not count it.
    return static_cast<size_t>(std::count_if(events.begin(), events.end(),
        [&](const Event& e) { return e.name == name && e.Parameter(parameter) == value; }));
}
}
