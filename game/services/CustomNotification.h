#pragma once

#include "engine/json/JsonRecord.h"
#include "game/data/EnumNames.h"

#include <cstdint>
#include <string>

namespace pq
{
#define PQ_NOTIFICATION_IDS(X) X(DailyNotification) X(WeekNotification) X(Week2Notification) X(Week3Notification) X(MonthNotification)
enum class NOTIFICATION_ID : int32_t
{
    PQ_NOTIFICATION_IDS(PQ_ENUM_VALUE)
};

template <>
struct EnumNames<NOTIFICATION_ID>
{
    static constexpr std::string_view names[] = {PQ_NOTIFICATION_IDS(PQ_ENUM_NAME)};
};

// One reminder of the list: shown triggerTime seconds after the game last scheduled it, under
// its title; the body is the game's one localised reminder text, so `message` goes unused.
struct CustomNotification
{
    NOTIFICATION_ID id = NOTIFICATION_ID::DailyNotification;
    int triggerTime = 0;
    std::string title;
    std::string message;
    PQ_RECORD(id, triggerTime, title, message)

    NOTIFICATION_ID Id() const { return id; }
    int TriggerTime() const { return triggerTime; }
    const std::string& Title() const { return title; }
    const std::string& Message() const { return message; }
};
}
