/*
 * Schedules one local reminder per configured entry, with a random flag on each side of its title.
 * Only the copy that registers as the manager goes on at the start: it stores the setting as on if
 * none is there yet, and schedules if the setting reads 1. EnableNotifications does not read the
 * setting itself, so other callers must decide beforehand that reminders are wanted.
 */
#include "game/services/NotificationManager.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Manager.h"
#include "game/data/LocalizationManager.h"
#include "game/data/StoredSettings.h"
#include "platform/reminders/Reminders.h"

#include <iterator>

namespace pq
{
namespace
{
// AE stands twice, so it is drawn twice as often as the others.
constexpr std::string_view emojiRegions[] = {"AC", "AD", "AE", "AE", "AG", "AI", "AL", "AM", "AO", "AQ", "AR", "AS",
    "AT", "AU", "AW", "AX", "AZ", "BA", "BB", "BD", "DJ", "GH", "GL", "JM", "JP", "LK", "LR", "LS", "ZW", "MG", "MO",
    "MP", "ZA", "NL", "NO", "ZM", "PA", "PE", "PF", "PH", "PK", "PL", "YE", "PN", "PT", "SA", "SB", "SX", "SZ", "TR",
    "TT", "UG", "UM", "UN", "US", "UY", "UZ", "VA", "VC", "VE", "WS", "VN", "VU"};
// Each entry weighs on the draw, so AE comes up 2 times in 63 and each other code once. Adding or
// removing an entry changes these odds and needs this count changed too.
static_assert(std::size(emojiRegions) == 63);

// Writes the four-byte form only, so the code must lie between U+10000 and U+10FFFF. U+1F1E6, for
// example, becomes F0 9F 87 A6.
void AppendUtf8(std::string& out, char32_t code)
{
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
}
}

NotificationManager* NotificationManager::Instance()
{
    return CurrentInstance<NotificationManager>();
}

void NotificationManager::OnCreate()
{
    if (!RegisterManager(*this))
    {
        return;
    }
    // Stays false on a copy that was turned down, so that its OnStart neither touches the setting
    // nor schedules anything.
    registered = true;
}

void NotificationManager::OnStart()
{
    if (!registered)
    {
        return;
    }
    SettingsStore& settings = GetDevice().Settings();
    if (!StoredSettings::Has(settings, PREFSKEYS::enableNotifications))
    {
        StoredSettings::SetInt(settings, PREFSKEYS::enableNotifications, 1);
    }
    if (StoredSettings::GetInt(settings, PREFSKEYS::enableNotifications) == 1)
    {
        EnableNotifications();
    }
}

std::string NotificationManager::FlagEmoji(std::string_view regionCode)
{
    std::string emoji;
    for (char letter : regionCode)
    {
        // Other characters are skipped, so a lower-case code gives an empty string.
        if (letter >= 'A' && letter <= 'Z')
        {
            // Capital letters map to the regional indicator symbols, counted from the one for A.
            // In "JP", J is 9 further on, U+1F1EF, and P is 15 further on, U+1F1F5; a font that
            // supports it draws the pair as one flag.
            AppendUtf8(emoji, U'\U0001F1E6' + static_cast<char32_t>(letter - 'A'));
        }
    }
    return emoji;
}

std::string NotificationManager::GetEmoji()
{
    const int pick = GetDevice().GetRandom().Range(0, static_cast<int>(std::size(emojiRegions)));
    return FlagEmoji(emojiRegions[pick]);
}

void NotificationManager::EnableNotifications()
{
    platform::Reminders* reminders = GetDevice().Find<platform::Reminders>();
    if (reminders == nullptr)
    {
        Log::Warning("NotificationManager: no reminder service; nothing is scheduled");
        return;
    }
    if (!reminders->IsInitialised())
    {
        reminders->Initialise();
    }
    reminders->Enable();
    const LocalizationManager* texts = LocalizationManager::Instance();
    if (texts == nullptr)
    {
        Log::Warning("NotificationManager: no localisation manager; reminders carry their own message");
    }
    for (size_t i = 0; i < notification.size(); ++i)
    {
        const CustomNotification& entry = notification[i];
        // Drawn before the title is put together, which fixes the left flag as the first draw. Two
        // calls inside one expression could run in either order.
        const std::string first = GetEmoji();
        const std::string title = first + " " + entry.title + " " + GetEmoji();
        // With a localisation manager all reminders carry the same body, and the entry's own
        // message is just the fallback. The title comes from the entry in both cases.
        const std::string body = texts != nullptr ? texts->GetLocalizedValue(LOCALIZED_TEXT::notification1) : entry.message;
        reminders->Schedule(static_cast<int>(i), entry.triggerTime, title, body);
    }
}
}
