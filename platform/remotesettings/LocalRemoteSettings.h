#pragma once

#include "platform/core/MainThreadQueue.h"
#include "platform/remotesettings/RemoteSettings.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace pq::platform
{
// Section "remoteSettings" of platform.json. The source is a JSON file (a path) or an http(s)
// address; empty means "remote-settings.json" in the data folder, else in the assets folder.
struct RemoteSettingsConfig
{
    std::string source;
    double timeoutSeconds = 5;
    PQ_RECORD(source, timeoutSeconds)
};

// Remote settings read from a JSON object, "key": value, in a local file or at an http(s)
// address. Each fetch runs on a thread of its own and ends by the time-out at the latest; the
// fetched values wait under a lock until Activate, which the main loop calls. Any failure (no
// source, unreadable, not a JSON object, time-out, HTTP error) ends in a failed fetch that the
// log explains; the address is logged without its path or query.
class LocalRemoteSettings : public RemoteSettings
{
public:
    LocalRemoteSettings(RemoteSettingsConfig config, std::shared_ptr<MainThreadQueue> queue);
    ~LocalRemoteSettings() override;

    void CheckDependencies(std::function<void(const DependencyCheck&)> done) override;
    void Fetch(double cacheAgeSeconds, std::function<void(FetchOutcome)> done) override;
    void SetDeveloperMode(bool enabled) override;
    bool Activate() override;
    FetchStatus Status() const override { return status.load(std::memory_order_acquire); }

    std::vector<std::string> Keys() const override;
    std::string GetString(std::string_view key) const override;
    bool GetBool(std::string_view key) const override;

    const RemoteSettingsConfig& Config() const { return config; }

private:
    void RunFetch(std::function<void(FetchOutcome)> done);
    void PostToMain(std::function<void()> work);

    RemoteSettingsConfig config;
    std::shared_ptr<MainThreadQueue> queue;
    std::shared_ptr<int> alive = std::make_shared<int>(0);

    std::atomic<FetchStatus> status{FetchStatus::Idle};
    std::atomic<bool> cancel{false};
    mutable std::mutex fetchedMutex;
    std::optional<json::Json> fetched;
    std::optional<std::chrono::steady_clock::time_point> fetchedAt;

    json::Json active = json::Json::object();
    std::thread fetchThread;
};
}
