/*
 * Drives the game-services client in two ways. Once after the start, a delayed routine sets the
 * client up and may begin a sign-in, with the number of tries kept in the stored settings. Then,
 * on each frame, it asks the client for a requested screen and puts up the overlay that shows it.
 */
#include "game/services/PlatformManager.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Manager.h"
#include "game/data/StoredSettings.h"
#include "game/services/AchievementsManager.h"
#include "game/services/GameServicesScreen.h"
#include "platform/gameservices/GameServices.h"

namespace pq
{
namespace
{
// Also serves as the mark of a finished sign-in: a success stores this value, which stops further
// automatic tries just as two failed ones do.
constexpr int attemptLimit = 2;
}

PlatformManager* PlatformManager::Instance()
{
    return CurrentInstance<PlatformManager>();
}

void PlatformManager::OnCreate()
{
    if (!RegisterManager(*this))
    {
        return;
    }
    registered = true;
}

void PlatformManager::OnStart()
{
    if (registered)
    {
        StartRoutine(LoginAfterDelay());
    }
}

Routine PlatformManager::LoginAfterDelay()
{
    co_await Seconds(loginDelay);
    LoginPlatform();
}

void PlatformManager::LoginPlatform()
{
    platform::GameServices* services = GetDevice().Find<platform::GameServices>();
    if (services == nullptr)
    {
        Log::Warning("PlatformManager: no game-services client; the player is not signed in");
        return;
    }
    // The client is set up before the limit is checked, so it is ready for other uses even when no
    // sign-in is tried any more.
    services->Initialise();
    services->SetDebugLog(true);
    services->Activate();
    SettingsStore& settings = GetDevice().Settings();
    const int count = StoredSettings::GetInt(settings, PREFSKEYS::tryLoginCount);
    // With failures only, the first launch finds 0 and stores 1, the second finds 1 and stores 2,
    // and from the third on the count of 2 ends the method here. A player who is already signed in
    // uses up no try.
    if (count >= attemptLimit || services->IsSignedIn())
    {
        return;
    }
    // Stored first: a sign-in that answers at once then keeps its success mark.
    StoredSettings::SetInt(settings, PREFSKEYS::tryLoginCount, count + 1);
    // The answer may come after this manager is gone, so the callback holds a handle and does
    // nothing once that is empty.
    Handle<PlatformManager> self(this);
    services->SignIn([self](bool success) {
        if (PlatformManager* manager = self.Get())
        {
            manager->OnSignedIn(success);
        }
    });
}

void PlatformManager::OnSignedIn(bool success)
{
    Log::Info("Auth ", success ? "True" : "False");
    if (!success)
    {
        return;
    }
    if (AchievementsManager* achievements = AchievementsManager::Instance())
    {
        achievements->LoadAchievements();
    }
    // Overwrites the count stored before the attempt: a success on the first try turns 1 into 2.
    StoredSettings::SetInt(GetDevice().Settings(), PREFSKEYS::tryLoginCount, attemptLimit);
}

bool PlatformManager::UserIsLogged() const
{
    const platform::GameServices* services = GetDevice().Find<platform::GameServices>();
    return services != nullptr && services->IsSignedIn();
}

void PlatformManager::OnFrame()
{
    Device& device = GetDevice();
    platform::GameServices* services = device.Find<platform::GameServices>();
    if (services == nullptr)
    {
        return;
    }
    const platform::GameServicesScreen screen = services->TakeScreenRequest();
    if (screen == platform::GameServicesScreen::None || !TemplateRegistry::Has(screenTemplate))
    {
        return;
    }
    // An overlay that is still open is removed first, so that a new request replaces it instead of
    // stacking on top. The search goes by this exact node name, so renaming the template would
    // leave the old overlay in place.
    if (Node* open = device.Find("GameServicesScreen(Clone)"))
    {
        device.Destroy(open);
    }
    Node* shown = device.Instantiate(screenTemplate);
    if (auto* overlay = shown != nullptr ? shown->GetComponent<GameServicesScreen>() : nullptr)
    {
        overlay->Show(screen, *services);
    }
}
}
