#pragma once

#include "platform/reminders/Reminders.h"

#include <filesystem>
#include <functional>

namespace pq::platform
{
// The schedule as a JSON file ("reminders.json" in the data folder), rewritten after every
// change and read back at creation: {"enabled":true,"reminders":[{"id":0,"title":...,
// "body":...,"dueTime":1714557600}]}. Nothing is shown on the desktop; the file is what another
// program, or a person, would read. Scheduling before initialisation is refused and logged.
class LocalReminders : public Reminders
{
public:
    using Clock = std::function<int64_t()>;

    explicit LocalReminders(std::filesystem::path file, Clock clock = {});

    bool IsInitialised() const override { return initialised; }
    void Initialise() override;
    void Enable() override;
    void Schedule(int id, double delaySeconds, const std::string& title, const std::string& body) override;
    void CancelAll() override;
    std::vector<Reminder> Scheduled() const override { return schedule.reminders; }

    bool Enabled() const { return schedule.enabled; }

private:
    struct ScheduleFile
    {
        bool enabled = false;
        std::vector<Reminder> reminders;
        PQ_RECORD(enabled, reminders)
    };

    void Save();

    std::filesystem::path file;
    Clock clock;
    ScheduleFile schedule;
    bool initialised = false;
};
}
