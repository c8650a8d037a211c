/*
 * Keeps reminders in memory, sorted by identifier, and logs each changing call before acting on
 * it. Time stands still unless the test moves now, so due times are exact. Scheduling works here
 * without Initialise or Enable.
 */
#include "platform/reminders/FakeReminders.h"

#include <algorithm>
#include <cmath>

namespace pq::platform
{
void FakeReminders::Initialise()
{
    calls.push_back("Initialise");
    initialised = true;
}

void FakeReminders::Enable()
{
    calls.push_back("Enable");
    enabled = true;
}

void FakeReminders::Schedule(int id, double delaySeconds, const std::string& title, const std::string& body)
{
    calls.push_back("Schedule " + std::to_string(id));
    // The delay is rounded to whole seconds, halves upwards: now 100 and a delay of 2.5 give 103.
    Reminder reminder{id, title, body, now + static_cast<int64_t>(std::llround(delaySeconds))};
    auto it = std::find_if(reminders.begin(), reminders.end(), [&](const Reminder& r) { return r.id == id; });
    if (it != reminders.end())
    {
        *it = std::move(reminder);
        // The identifier is unchanged, so the order still holds without a sort.
        return;
    }
    reminders.push_back(std::move(reminder));
    std::sort(reminders.begin(), reminders.end(), [](const Reminder& a, const Reminder& b) { return a.id < b.id; });
}

void FakeReminders::CancelAll()
{
    calls.push_back("CancelAll");
    reminders.clear();
}

int FakeReminders::Count(std::string_view callPrefix) const
{
    // Matches by prefix, so "Schedule 1" also counts "Schedule 10".
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) { return call.starts_with(callPrefix); }));
}
}
