/*
 * Turns the end of an online match into an outcome and a list of signed statistic changes. Make
 * builds the clamped record, Outcome ranks its facts, and Changes walks the mechanic's statistics,
 * comparing the two players' counts one statistic at a time. Outcome and Changes test the same
 * facts in the same order: the lost mark, the missing opponent, then the scores. Reordering one
 * without the other would let the result and its changes disagree.
 */
#include "game/online/OnlineStats.h"

#include <algorithm>
#include <array>

namespace pq
{
OnlineMatchEnd OnlineMatchEnd::Make(bool lostMatchMark, bool opponentInRoom, int ownScore, int opponentScore)
{
    OnlineMatchEnd end;
    end.lostMatchMark = lostMatchMark;
    end.opponentInRoom = opponentInRoom;
    end.ownScore = std::clamp(ownScore, 0, maxScore);
    end.opponentScore = std::clamp(opponentScore, 0, maxScore);
    return end;
}

OnlineOutcome OnlineMatchEnd::Outcome() const
{
    if (lostMatchMark)
    {
        return OnlineOutcome::Defeat;
    }
    if (!opponentInRoom)
    {
        return OnlineOutcome::Victory;
    }
    if (opponentScore > ownScore)
    {
        return OnlineOutcome::Defeat;
    }
    return opponentScore < ownScore ? OnlineOutcome::Victory : OnlineOutcome::Draw;
}

std::span<const STATS> OnlineStatsRule::StatsOf(LEVELTYPE mechanic)
{
    // The returned span only points at these arrays, so they must be static to outlive the call.
    static constexpr std::array wichFlag{STATS::MentalAgility, STATS::Knowledge, STATS::Endurance};
    static constexpr std::array lostColor{STATS::Intuition, STATS::MentalAgility};
    static constexpr std::array memory{STATS::Memory, STATS::MentalAgility};
    static constexpr std::array oneByOne{STATS::Intuition, STATS::Endurance};
    static constexpr std::array oneByFull{STATS::Knowledge, STATS::Endurance};
    switch (mechanic)
    {
    case LEVELTYPE::WichFlag: return wichFlag;
    case LEVELTYPE::LostColor: return lostColor;
    case LEVELTYPE::Memory: return memory;
    case LEVELTYPE::OneByOne: return oneByOne;
    case LEVELTYPE::OneByFull: return oneByFull;
    default: return {};
    }
}

int OnlineStatsRule::CountOf(const Stats& stats, STATS stat)
{
    for (const StatDO& entry : stats.StatsData())
    {
        if (entry.Stat() == stat)
        {
            return entry.Count();
        }
    }
    return Stats::MinCount;
}

std::vector<StatDO> OnlineStatsRule::Changes(LEVELTYPE mechanic, const OnlineMatchEnd& end, const Stats& own, const Stats& opponent)
{
    std::vector<StatDO> changes;
    const int margin = end.ownScore - end.opponentScore;
    for (STATS stat : StatsOf(mechanic))
    {
        // The stronger player gains less from a victory and loses more from a defeat.
        const bool stronger = CountOf(own, stat) > CountOf(opponent, stat);
        int change = 0;
        if (end.lostMatchMark)
        {
            change = -60;
        }
        else if (!end.opponentInRoom)
        {
            // When the opponent left, WichFlag pays 10 or 0 for MentalAgility instead of 50 or 40.
            const bool reduced = mechanic == LEVELTYPE::WichFlag && stat == STATS::MentalAgility;
            change = reduced ? (stronger ? 0 : 10) : (stronger ? 40 : 50);
        }
        else if (margin > 0)
        {
            // A 9 to 5 win has margin 4: the stronger player gains 44, the other 54. Equal counts
            // make neither player the stronger one.
            change = margin + (stronger ? 40 : 50);
        }
        else if (margin == 0)
        {
            change = 20;
        }
        else
        {
            // The margin is negative here and deepens the loss: 5 against 9 costs the stronger
            // player 64, the other 44.
            change = margin - (stronger ? 60 : 40);
        }
        changes.push_back({stat, change});
    }
    return changes;
}
}
