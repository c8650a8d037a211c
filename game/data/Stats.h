#pragma once

#include "engine/json/JsonRecord.h"
#include "game/data/GameEnumerations.h"

#include <vector>

namespace pq
{
// One statistic. In the player's record the count lies in 1000..5000; a StatDO made as a change
// to apply holds the signed change instead (and is never saved).
struct StatDO
{
    STATS stat = STATS::Endurance;
    int count = 0;
    PQ_RECORD(stat, count)

    STATS Stat() const { return stat; }
    int Count() const { return count; }
    void SetCount(int value) { count = value; }
};

// The player's five statistics, one entry per STATS value in value order (so the index is the
// value), each starting at 1000. Also the text sent to the other player of an online match.
struct Stats
{
    static constexpr int MinCount = 1000;
    static constexpr int MaxCount = 5000;

    std::vector<StatDO> statsData;
    PQ_RECORD(statsData)

    // Five entries of 1000.
    Stats();

    const std::vector<StatDO>& StatsData() const { return statsData; }
    std::vector<StatDO>& StatsData() { return statsData; }
    // Adds every change to the entry of its statistic, clamping to 1000..5000 after each one.
    void AddPlayerStats(const std::vector<StatDO>& changes);
};
}
