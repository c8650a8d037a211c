#pragma once

#include "platform/analytics/Analytics.h"

#include <optional>

namespace pq::platform
{
// Test stand-in: keeps every event in order.
class FakeAnalytics : public Analytics
{
public:
    struct Event
    {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
        std::optional<int64_t> Parameter(std::string_view parameter) const;
    };

    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters = {}) override;

    size_t Count(std::string_view name) const;
    // Events of that name carrying the parameter with that value.
    size_t Count(std::string_view name, std::string_view parameter, int64_t value) const;

    std::vector<Event> events;
};
}
