/*
 * Settles a finished match in a fixed order: points, statistics, popup, save. The popup is given
 * what was really paid and changed, so both come before it. The storage and reward managers are
 * optional, and a missing one skips its part without stopping the rest.
 */
#include "game/online/OnlineResultStep.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/data/RewardManager.h"
#include "game/data/StorageManager.h"
#include "game/stage/ColorPointsUI.h"

#include <algorithm>

namespace pq
{
std::vector<StatDO> OnlineResultStep::AddStats(LEVELTYPE mechanic, const OnlineMatchEnd& end, const Stats& opponent)
{
    StorageManager* store = StorageManager::Instance();
    // A copy taken before anything is applied, so the changes are worked out from the statistics
    // as they stood before this result. Without a store they start from default statistics and are
    // returned but not applied.
    const Stats own = store != nullptr ? store->userStats : Stats{};
    std::vector<StatDO> changes = OnlineStatsRule::Changes(mechanic, end, own, opponent);
    if (store != nullptr)
    {
        store->userStats.AddPlayerStats(changes);
    }
    return changes;
}

OResultPopup* OnlineResultStep::Run(Device& device, Request request)
{
    if (done)
    {
        return nullptr;
    }
    // Set before any work, so a call that comes back in while this one is running also stops at
    // the latch.
    done = true;
    int paid = 0;
    RewardManager* rewards = RewardManager::Instance();
    if (rewards != nullptr && rewards->ColorPointsOnlineAvaiable())
    {
        // A negative amount pays 0. When online points are unavailable, paid stays 0, so 30 earned
        // points are shown as 0.
        paid = std::max(0, request.colorPoints);
        rewards->AddColorPoints(paid);
        if (request.colorPointsUI != nullptr)
        {
            request.colorPointsUI->Hide();
        }
    }
    // A supplied addStats replaces the default step, since running both would apply changes twice.
    // This must also come before request.shown is moved from below, because it reads the
    // opponent's statistics there.
    statsAdquired = request.addStats ? request.addStats() : AddStats(request.mechanic, request.end, request.shown.opponentStats);
    Log::Info("Online match over: scores ", request.end.ownScore, " and ", request.end.opponentScore,
        request.end.opponentInRoom ? "" : ", the opponent gone", request.end.lostMatchMark ? ", marked lost" : "");

    OResultPopup* popup = nullptr;
    if (Node* node = PopupIdiom::OpenOnce(device, request.popupTemplate, request.canvasPopups))
    {
        popup = node->GetComponent<OResultPopup>();
    }
    if (popup != nullptr)
    {
        OnlineResultData shown = std::move(request.shown);
        shown.end = request.end;
        shown.statsAdquired = statsAdquired;
        shown.colorPoints = paid;
        popup->Setup(std::move(shown));
    }
    else
    {
        Log::Warning("OnlineResultStep: the result popup \"", request.popupTemplate, "\" did not open");
    }
    // Reached whether or not the popup opened, so a failed popup does not cost the player the
    // changes.
    if (StorageManager* store = StorageManager::Instance())
    {
        store->SavePlayerStats();
    }
    return popup;
}
}
