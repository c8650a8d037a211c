/*
 * Turns game events into named analytics events with integer parameters. The reports go through
 * Send, which records the event on the device and then passes it to the analytics service if there
 * is one. A won stage also goes through the milestone list, where a stored key stops a second
 * report of the same stage.
 */
#include "game/services/AnalyticsManager.h"

#include "engine/app/EventRecorder.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Manager.h"
#include "game/data/StoredSettings.h"
#include "platform/analytics/Analytics.h"

namespace pq
{
AnalyticsManager* AnalyticsManager::Instance()
{
    return CurrentInstance<AnalyticsManager>();
}

void AnalyticsManager::OnCreate()
{
    RegisterManager(*this, DuplicateManager::RemoveComponent);
}

void AnalyticsManager::Send(std::string_view event, const std::vector<platform::AnalyticsParameter>& parameters)
{
    Device& device = GetDevice();
    // The recorded text is the event name followed by its parameters, so the install event is just
    // "NewInstall" and a declined rating is "Rate Declined=1". It is recorded before the service
    // check, so a device without analytics still keeps the trace.
    std::string detail(event);
    for (const platform::AnalyticsParameter& parameter : parameters)
    {
        detail += " " + parameter.name + "=" + std::to_string(parameter.value);
    }
    device.Get<EventRecorder>().Record("analytics", detail);
    platform::Analytics* service = device.Find<platform::Analytics>();
    if (service == nullptr)
    {
        Log::Warning("AnalyticsManager: no analytics service; \"", event, "\" is not sent");
        return;
    }
    service->LogEvent(event, parameters);
}

void AnalyticsManager::UserLevelUp(int level, bool mission)
{
    // Missions return before the milestone check, because their numbers are separate from stage
    // numbers: winning mission 10 must not mark stage 10 as reached.
    if (mission)
    {
        Send(platform::Analytics::LevelEndEvent, {{"Mission", level}});
        return;
    }
    Send(platform::Analytics::LevelEndEvent, {{"Stage", level}});
    UserProgress(level);
}

void AnalyticsManager::UserProgress(int level)
{
    SettingsStore& settings = GetDevice().Settings();
    const std::string key = StoredSettings::LevelReachKey(level);
    for (int milestone : levelsProgressReport)
    {
        // The store is read inside the loop, so a level listed twice is sent once: the first match
        // stores the key and the second finds it. Level 20 is sent as Level20=1.
        if (milestone == level && !StoredSettings::Has(settings, key))
        {
            Send("Progress", {{"Level" + std::to_string(level), 1}});
            StoredSettings::SetInt(settings, key, level);
        }
    }
}

void AnalyticsManager::NewInstall()
{
    Send("NewInstall", {});
}

void AnalyticsManager::ShareGame()
{
    Send(platform::Analytics::ShareEvent, {{"Share", 1}});
}

void AnalyticsManager::RateSucces()
{
    Send("Rate", {{"Succes", 1}});
}

void AnalyticsManager::RateDeclined()
{
    Send("Rate", {{"Declined", 1}});
}

void AnalyticsManager::AdmobRewardImpresion()
{
    Send("Admob", {{"Rewarded", 1}});
}

void AnalyticsManager::CbRewardImpresion()
{
    Send("Chartboost", {{"Rewarded", 1}});
}
}
