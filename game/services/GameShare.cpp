/*
 * Sends the store link, with a banner if there is one, to a fixed target app, and pays a one-time
 * reward for it. The two steps are not joined here: Share hands the outcome to the caller's
 * callback, and it is for the caller to run PayFirstShare, which relies on the save's shared mark
 * to pay once.
 */
#include "game/services/GameShare.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/data/StorageManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/SoundManager.h"
#include "platform/share/ShareService.h"

namespace pq
{
std::string GameShare::StoreWebLink()
{
    return "https://apps.morvane.games/store/apps/details?id=games.morvane.pennaquil";
}

bool GameShare::Share(Device& device, std::function<void(bool shared)> completed)
{
    platform::ShareService* share = device.Find<platform::ShareService>();
    if (share == nullptr)
    {
        Log::Warning("GameShare: no share service; nothing is shared");
        return false;
    }
    // Without a data folder there is nothing to clear, and a failed clearing is only logged.
    // Neither stops the share.
    if (!device.DataDir().empty() && !platform::ResetShareFolder(device.DataDir()))
    {
        Log::Warning("GameShare: the share folder could not be cleared; sharing anyway");
    }
    platform::ShareRequest request;
    if (device.GetResources().Exists(bannerImage))
    {
        request.image = device.GetResources().LoadImage(bannerImage);
    }
    else
    {
        Log::Warning("GameShare: no image \"", bannerImage, "\"; the text is shared alone");
    }
    request.subject = subject;
    request.text = StoreWebLink();
    request.targetApp = targetApp;
    // Both arguments are moved from, so neither may be used after this call.
    share->Share(std::move(request), std::move(completed));
    return true;
}

bool GameShare::PayFirstShare(const OwnedAction& sceneUIHandler)
{
    StorageManager* storage = StorageManager::Instance();
    if (storage == nullptr)
    {
        Log::Warning("GameShare: no save store; the share reward waits for a later share");
        return false;
    }
    if (storage->GameShared())
    {
        return false;
    }
    storage->SetupGameShared();
    if (!storage->GameShared())
    {
        // A save was under way and the store paid nothing: no coins to celebrate yet.
        return false;
    }
    if (SoundManager* sound = SoundManager::Instance())
    {
        sound->PlayCoinDropSoundFx();
    }
    if (AnalyticsManager* analytics = AnalyticsManager::Instance())
    {
        analytics->ShareGame();
    }
    // Runs once the mark is in the save, so a refresh that reads the save finds the share already
    // counted. If the opener is gone only this refresh is dropped, and the method still returns
    // true.
    sceneUIHandler.Invoke("share reward's refresh");
    return true;
}
}
