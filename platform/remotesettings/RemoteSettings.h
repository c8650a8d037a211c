#pragma once

#include "engine/json/JsonRecord.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pq::platform
{
enum class FetchStatus
{
    Idle,
    Fetching,
    Fetched,
    Failed
};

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

// Remote settings: values by key that the game reads after a fetch and an activation. Both
// asynchronous operations answer on the main loop, and a fetch always answers, in success or in
// failure. Status may be polled from any thread; a Fetched status is stored only after the
// fetched values are in place. Reading a key the settings lack gives empty text or false.
class RemoteSettings
{
public:
    virtual ~RemoteSettings() = default;

    virtual void CheckDependencies(std::function<void(const DependencyCheck&)> done) = 0;
    // A cache age of zero always fetches anew.
    virtual void Fetch(double cacheAgeSeconds, std::function<void(FetchOutcome)> done) = 0;
    virtual void SetDeveloperMode(bool enabled) = 0;
    // The fetched values become the ones read; false when no fetch has brought anything new.
    virtual bool Activate() = 0;
    virtual FetchStatus Status() const = 0;

    virtual std::vector<std::string> Keys() const = 0;
    virtual std::string GetString(std::string_view key) const = 0;
    virtual bool GetBool(std::string_view key) const = 0;
};

// How a JSON value of the settings reads as text (a string as it stands, anything else as its
// compact JSON) and as a boolean (true, a non-zero number, or "true", "1", "yes", "on" in any
// case). Shared by every implementation so that they read alike.
std::string RemoteValueText(const json::Json& value);
bool RemoteValueBool(const json::Json& value);
}
