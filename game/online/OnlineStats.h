#pragma once

#include "game/data/GameEnumerations.h"
#include "game/data/Stats.h"

#include <span>
#include <vector>

namespace pq
{
enum class OnlineOutcome
{
    Victory,
    Defeat,
    Draw,
};

// What the end of an online match is judged on, the same on both devices: the two published
// scores, whether the opponent is still in the room and whether this device marked the match as
// lost (the application was paused during it, or its own connection was lost).
struct OnlineMatchEnd
{
    static constexpr int maxScore = 12;

    bool lostMatchMark = false;
    bool opponentInRoom = true;
    int ownScore = 0;
    int opponentScore = 0;

    // Scores are clamped to 0..12: the opponent's comes from the other device.
    static OnlineMatchEnd Make(bool lostMatchMark, bool opponentInRoom, int ownScore, int opponentScore);

    OnlineOutcome Outcome() const;
    // A victory because the opponent left is not counted in the outcome counters.
    bool CountedVictory() const { return Outcome() == OnlineOutcome::Victory && opponentInRoom && !lostMatchMark; }
};

// The statistic changes of the five online mechanics: each changes a fixed list of statistics,
// by the outcome, the score margin and whether the player was the stronger one in that statistic.
class OnlineStatsRule
{
public:
    // The statistics a mechanic changes, in the order of its changes; empty for a level type that
    // has no online mechanic.
    static std::span<const STATS> StatsOf(LEVELTYPE mechanic);
    // The signed change of each of the mechanic's statistics. A statistic missing from either
    // record reads as the 1000 of a new player.
    static std::vector<StatDO> Changes(LEVELTYPE mechanic, const OnlineMatchEnd& end, const Stats& own, const Stats& opponent);
    // A statistic's count in a record; 1000 when the record lacks it.
    static int CountOf(const Stats& stats, STATS stat);
};
}
