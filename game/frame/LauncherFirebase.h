#pragma once

#include "engine/core/Component.h"
#include "engine/json/JsonRecord.h"

#include <atomic>
#include <string>
#include <vector>

namespace pq
{
namespace platform
{
class RemoteSettings;
}

// The remote settings of the start-up: a persistent manager that, when its scene starts, checks
// the service, fetches with a cache age of zero and activates the values, then applies the white
// list of this version on the main loop. The fetch always ends: in Finished, or in Failed when the
// service is missing, fails, or has not answered within the time-out; a late answer changes
// nothing. Only then may RequireUpdate be read. The platform hands the answers to the main loop;
// the status is atomic all the same, as the start-up polls it while they come in.
class LauncherFirebase : public Component
{
public:
    enum class WAITSTATUS : int
    {
        Loading = 0,
        Ready = 1,
        Completed = 2,
        Failed = 3,
        Finished = 4
    };

    struct WhiteItem
    {
        std::string value;
        PQ_RECORD(value)
    };

    static LauncherFirebase* Instance();

    std::vector<WhiteItem> whiteListedDevices;
    // Scene data: how long the start-up may wait for the service before going on without it.
    double fetchTimeoutSeconds = 10;

    WAITSTATUS Status() const { return status.load(std::memory_order_acquire); }
    // Failed or Finished: the start-up may read RequireUpdate.
    bool HasEnded() const;

    bool RequireUpdate() const;
    std::string GetRemotePlatformVersion() const;
    bool ForceToUpdate() const;
    // Whether this device's name is on the white list, whatever the case of either.
    bool CheckDevice() const;
    // "androidWhiteList" followed by the application version without its dots.
    static std::string WhiteListKey(std::string_view applicationVersion);

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    platform::RemoteSettings* Service() const;
    // Moves the status on only from the expected state, so a late answer after the time-out (or
    // after another failure) changes nothing.
    bool Advance(WAITSTATUS from, WAITSTATUS to);
    void ApplyConfig();

    std::atomic<WAITSTATUS> status{WAITSTATUS::Loading};
    double startedAt = 0;
};
}
