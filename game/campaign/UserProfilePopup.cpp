/*
 * Copies the stored statistics into the popup's two radar charts at start, so both get the same
 * value at each index.
 */
#include "game/campaign/UserProfilePopup.h"

#include "engine/ui/RadarChart.h"
#include "game/data/StorageManager.h"

namespace pq
{
void UserProfilePopup::OnStart()
{
    const StorageManager* store = StorageManager::Instance();
    if (store == nullptr)
    {
        return;
    }
    const std::vector<StatDO>& stats = store->userStats.StatsData();
    for (size_t i = 0; i < stats.size(); ++i)
    {
        // The cast makes this a float division, so 2500 of 5000 gives 0.5.
        const float value = static_cast<float>(stats[i].Count()) / Stats::MaxCount;
        for (RadarChart* radar : {radarPolygon1.Get(), radarPolygon2.Get()})
        {
            if (radar != nullptr)
            {
                radar->SetValue(i, value);
                radar->SetDirty();
            }
        }
    }
}
}
