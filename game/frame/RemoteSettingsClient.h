#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pq
{
// The remote-settings service as the start-up sees it: a dependency check, a fetch, the
// activation of what was fetched, and values by key. Both checks answer on the main loop, once.
// A device holds at most one (`device.Set<RemoteSettingsClient>`); without one the start-up goes
// on as after a failed fetch.
class RemoteSettingsClient
{
public:
    enum class FetchOutcome
    {
        Completed,
        Failed,
        Cancelled
    };
    struct DependencyCheck
    {
        bool available = false;
        std::string detail;
    };

    virtual ~RemoteSettingsClient() = default;
    virtual void CheckDependencies(std::function<void(const DependencyCheck&)> done) = 0;
    virtual void Fetch(double cacheAgeSeconds, std::function<void(FetchOutcome)> done) = 0;
    virtual void SetDeveloperMode(bool enabled) = 0;
    virtual bool Activate() = 0;
    virtual std::vector<std::string> Keys() const = 0;
    // A key the settings lack gives empty text or false.
    virtual std::string GetString(std::string_view key) const = 0;
    virtual bool GetBool(std::string_view key) const = 0;
};
}
