#pragma once

#include "engine/core/Component.h"
#include "game/services/CustomNotification.h"

#include <string>
#include <vector>

namespace pq
{
// Schedules the game's local reminders, each a fixed time after the game last scheduled it, so
// every launch with reminders on pushes them all back to their full delay. A persistent manager
// of the first scene whose node starts inactive: the start-up activates it only after consent, so
// nothing is scheduled before. The stored "enableNotifications" (1 on, 0 off; 1 when first
// started) decides whether it schedules; the settings switch cancels and re-enables them.
class NotificationManager : public Component
{
public:
    static NotificationManager* Instance();

    // The reminders in order; the position is the identifier the service keeps them by.
    std::vector<CustomNotification> notification;

    void OnCreate() override;
    void OnStart() override;

    void EnableNotifications();
    // One flag emoji of the table, drawn uniformly.
    std::string GetEmoji();
    static std::string FlagEmoji(std::string_view regionCode);

private:
    bool registered = false;
};
}
