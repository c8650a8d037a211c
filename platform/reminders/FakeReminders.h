#pragma once

#include "platform/reminders/Reminders.h"

namespace pq::platform
{
// Test stand-in: an in-memory schedule with the real replacement rule, due times in seconds
// from the test's `now`, and a record of the calls ("Initialise", "Enable", "Schedule 0",
// "CancelAll").
class FakeReminders : public Reminders
{
public:
    bool IsInitialised() const override { return initialised; }
    void Initialise() override;
    void Enable() override;
    void Schedule(int id, double delaySeconds, const std::string& title, const std::string& body) override;
    void CancelAll() override;
    std::vector<Reminder> Scheduled() const override { return reminders; }

    int Count(std::string_view callPrefix) const;

    bool initialised = false;
    bool enabled = false;
    int64_t now = 0;
    std::vector<Reminder> reminders;
    std::vector<std::string> calls;
};
}
