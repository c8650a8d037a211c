/*
 * Passes a request to retry a failed video load to the current ads manager, and does nothing when
 * there is none.
 */
#include "game/services/AdsAssits.h"

#include "game/services/AdsManager.h"

namespace pq
{
void AdsAssits::OnStart()
{
    ReloadRewardedVideo();
}

void AdsAssits::ReloadRewardedVideo()
{
    if (AdsManager* ads = AdsManager::Instance())
    {
        ads->ReloadIfLoadFailed();
    }
}
}
