/*
 * The start-up is one coroutine whose steps are gated by stored settings and by state that other
 * objects change. The consent popup releases it through continePlaying, and the remote settings
 * release it by ending, whether they succeeded or failed. A required update ends the routine
 * without loading a scene; otherwise the presence of a stored avatar picks the next one.
 */
#include "game/frame/LogoSceneController.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/data/StoredSettings.h"
#include "game/frame/FramePlatform.h"
#include "game/frame/LauncherFirebase.h"
#include "game/frame/PopupIdiom.h"

namespace pq
{
void LogoSceneController::OnStart()
{
    FramePlatform::KeepScreenOn(GetDevice());
    StartRoutine(LoadSceneWithDelay());
}

Routine LogoSceneController::LoadSceneWithDelay()
{
    Device& device = GetDevice();
    co_await Seconds(1);
    if (StoredSettings::Has(device.Settings(), PREFSKEYS::privacyPolicy))
    {
        continePlaying = true;
    }
    else
    {
        if (device.Instantiate(privacyTemplate, canvasPopups.Get()) == nullptr)
        {
            // Without its popup consent cannot be asked; the game must not start without it.
            Log::Error("The consent popup cannot be shown; the game waits here");
        }
        // Polls the flag that PrivacyPopup sets on this controller when the player accepts; if no
        // popup could be created, the routine stays here.
        co_await Until([this] { return continePlaying; });
        co_await Seconds(0.1);
    }
    if (Node* reminders = notificationManager.Get())
    {
        reminders->SetActive(true);
    }
    // Only a stored value of exactly 1 leads to the update check; any other value waits
    // sceneDuration and goes straight on.
    if (StoredSettings::GetInt(device.Settings(), PREFSKEYS::firstOpen) != 1)
    {
        co_await Seconds(sceneDuration);
    }
    else
    {
        co_await Until([] {
            const LauncherFirebase* remote = LauncherFirebase::Instance();
            // A missing manager counts as ended, so the wait cannot hang on it.
            return remote == nullptr || remote->HasEnded();
        });
        if (UpdateRequired())
        {
            if (PopupIdiom::FindOpen(device, updateTemplate) == nullptr)
            {
                device.Instantiate(updateTemplate, canvasPopups.Get());
            }
            co_return;
        }
        co_await Seconds(sceneDuration);
    }
    LoadScene(StoredSettings::Has(device.Settings(), StoredSettings::DefaultAvatar) ? "WorldSelectionScene" : "RandomAvatarScene");
}

bool LogoSceneController::UpdateRequired() const
{
    const LauncherFirebase* remote = LauncherFirebase::Instance();
    return remote != nullptr && remote->RequireUpdate();
}
}
