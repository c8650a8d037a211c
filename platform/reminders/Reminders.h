#pragma once

#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pq::platform
{
struct Reminder
{
    int id = 0;
    std::string title;
    std::string body;
    // Seconds since the Unix epoch.
    int64_t dueTime = 0;
    PQ_RECORD(id, title, body, dueTime)
};

// Local reminders shown by the system at a later time. One reminder per identifier: scheduling
// an identifier again replaces the earlier one. The schedule outlives the run.
class Reminders
{
public:
    virtual ~Reminders() = default;

    virtual bool IsInitialised() const = 0;
    virtual void Initialise() = 0;
    // Reminders switched on, as the player allows them.
    virtual void Enable() = 0;
    virtual void Schedule(int id, double delaySeconds, const std::string& title, const std::string& body) = 0;
    virtual void CancelAll() = 0;
    // By identifier.
    virtual std::vector<Reminder> Scheduled() const = 0;
};
}
