#pragma once

#include "platform/analytics/Analytics.h"

#include <filesystem>

namespace pq::platform
{
// Appends each event as one line of JSON to a file ("analytics.jsonl" in the data folder):
// {"time":"2024-05-01T10:00:00Z","event":"Progress","parameters":{"Level25":1}}. Without a file
// the events are dropped. A failed write is logged once and never reaches the caller.
class LocalAnalytics : public Analytics
{
public:
    explicit LocalAnalytics(std::filesystem::path file);
    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters = {}) override;
    const std::filesystem::path& File() const { return file; }

private:
    std::filesystem::path file;
    bool writeFailureLogged = false;
};
}
