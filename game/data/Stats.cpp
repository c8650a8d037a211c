/*
 * Starts each statistic at the minimum and applies signed changes within the allowed range.
 */
#include "game/data/Stats.h"

#include <algorithm>

namespace pq
{
Stats::Stats()
{
    for (int i = 0; i < EnumSize<STATS>(); ++i)
    {
        statsData.push_back({static_cast<STATS>(i), MinCount});
    }
}

void Stats::AddPlayerStats(const std::vector<StatDO>& changes)
{
    for (StatDO& entry : statsData)
    {
        for (const StatDO& change : changes)
        {
            if (change.stat == entry.stat)
            {
                const int64_t sum = int64_t(entry.count) + change.count;
                // Clamping after each change makes their order count: 4900 with +300, then -200,
                // ends at 4800.
                entry.count = static_cast<int>(std::clamp<int64_t>(sum, MinCount, MaxCount));
            }
        }
    }
}
}
