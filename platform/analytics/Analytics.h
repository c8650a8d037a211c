#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pq::platform
{
struct AnalyticsParameter
{
    std::string name;
    int64_t value = 0;
};

// The analytics service: named events with named integer parameters, fire and forget. Called
// on the main loop; sending never fails from the caller's point of view.
class Analytics
{
public:
    // The service's own names for its predefined events.
    static constexpr std::string_view LevelEndEvent = "level_end";
    static constexpr std::string_view ShareEvent = "share";

    virtual ~Analytics() = default;
    virtual void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters = {}) = 0;
};
}
