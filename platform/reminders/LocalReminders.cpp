/*
 * Keeps the reminder schedule in memory, sorted by identifier, and mirrors it to a file after each
 * change. The constructor loads and sorts it, which Schedule relies on for its binary search.
 * Initialise must come before Schedule but is not remembered between runs, while the enabled flag
 * is; that flag does not hold back scheduling.
 */
#include "platform/reminders/LocalReminders.h"

#include "engine/core/Log.h"
#include "platform/core/JsonFile.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace pq::platform
{
namespace
{
int64_t UnixNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

constexpr double maxDelaySeconds = 10.0 * 365 * 24 * 3600;
}

// An empty clock falls back to the system time. With an empty path nothing is read or written.
LocalReminders::LocalReminders(std::filesystem::path scheduleFile, Clock wallClock)
    : file(std::move(scheduleFile)), clock(wallClock ? std::move(wallClock) : Clock(&UnixNow))
{
    if (file.empty())
    {
        return;
    }
    std::optional<json::Json> json = JsonFile::Read(file);
    std::string error;
    if (json && !json::FromJsonValue(*json, schedule, error))
    {
        Log::Warning("Reminders: schedule ", file.string(), " is damaged (", error, "); starting with no reminders");
        schedule = {};
    }
    // The file's order is not relied on: lower_bound in Schedule needs the list sorted by
    // identifier.
    std::sort(schedule.reminders.begin(), schedule.reminders.end(), [](const Reminder& a, const Reminder& b) { return a.id < b.id; });
}

void LocalReminders::Save()
{
    if (!file.empty())
    {
        JsonFile::Write(file, json::ToJson(schedule));
    }
}

void LocalReminders::Initialise()
{
    initialised = true;
}

void LocalReminders::Enable()
{
    if (!schedule.enabled)
    {
        schedule.enabled = true;
        Save();
    }
}

void LocalReminders::Schedule(int id, double delaySeconds, const std::string& title, const std::string& body)
{
    if (!initialised)
    {
        Log::Warning("Reminders: reminder ", id, " scheduled before initialisation is ignored");
        return;
    }
    // Written as a negated range test so that NaN fails it too. The clamp also keeps llround
    // within range: -5 and NaN become 0, and 1e12 becomes 315360000, the ten-year limit.
    if (!(delaySeconds >= 0 && delaySeconds <= maxDelaySeconds))
    {
        Log::Warning("Reminders: reminder ", id, " has a delay of ", delaySeconds, " s; using ",
            std::isnan(delaySeconds) || delaySeconds < 0 ? 0.0 : maxDelaySeconds, " s");
        delaySeconds = std::isnan(delaySeconds) || delaySeconds < 0 ? 0 : maxDelaySeconds;
    }
    Reminder reminder{id, title, body, clock() + static_cast<int64_t>(std::llround(delaySeconds))};
    // Finds the first identifier not below the new one. With 1, 3 and 7 stored, 3 is replaced in
    // place and 5 goes in before 7, so the list stays sorted and free of a second 3.
    auto it = std::lower_bound(schedule.reminders.begin(), schedule.reminders.end(), id,
        [](const Reminder& r, int key) { return r.id < key; });
    if (it != schedule.reminders.end() && it->id == id)
    {
        *it = std::move(reminder);
    }
    else
    {
        schedule.reminders.insert(it, std::move(reminder));
    }
    Save();
}

void LocalReminders::CancelAll()
{
    // An empty schedule needs no write.
    if (!schedule.reminders.empty())
    {
        schedule.reminders.clear();
        Save();
    }
}
}
