/*
 * Holds the decisions of an online run that need no network: which flag comes next, what the run
 * is worth and when to give up on a silent opponent. A published score picks a difficulty through
 * DifficultyFor, and DrawFlag turns that difficulty into a flag not used before. OnlineRunScore
 * supplies such a score from the flags completed. The stall guard stands apart: it is fed once per
 * frame and keeps its own memory of what it last saw.
 */
#include "game/online/OnlineRunRules.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <algorithm>

namespace pq
{
FLAG_DIFICULTY OnlineRunRules::DifficultyFor(LEVELTYPE mechanic, int publishedScore)
{
    const int s = publishedScore;
    switch (mechanic)
    {
    case LEVELTYPE::Memory:
        // A score of 3 still gives Normal, 4 to 8 give Hard and 9 or more VeryHard; Memory has no
        // Easy band.
        return s < 4 ? FLAG_DIFICULTY::Normal : s <= 8 ? FLAG_DIFICULTY::Hard : FLAG_DIFICULTY::VeryHard;
    case LEVELTYPE::OneByOne:
    case LEVELTYPE::OneByFull:
        return s < 2 ? FLAG_DIFICULTY::Easy : s <= 6 ? FLAG_DIFICULTY::Normal : s <= 9 ? FLAG_DIFICULTY::Hard : FLAG_DIFICULTY::VeryHard;
    case LEVELTYPE::WichFlag:
    case LEVELTYPE::LostColor:
        return s < 4 ? FLAG_DIFICULTY::Normal : s <= 7 ? FLAG_DIFICULTY::Hard : FLAG_DIFICULTY::VeryHard;
    default:
        return FLAG_DIFICULTY::Hard;
    }
}

std::optional<FLAG_TYPE> OnlineRunRules::DrawFlag(std::span<const DificultMapData> buckets, FLAG_DIFICULTY difficulty,
    std::span<const FLAG_TYPE> excluded, Random& random)
{
    // An index outside the span yields an empty list, so the search below may step past either
    // end. The second find drops repeated flags, which would otherwise have a larger chance in the
    // draw.
    auto eligibleIn = [&](int bucket) {
        std::vector<FLAG_TYPE> eligible;
        if (bucket < 0 || bucket >= static_cast<int>(buckets.size()))
        {
            return eligible;
        }
        for (FLAG_TYPE flag : buckets[static_cast<size_t>(bucket)].Flags())
        {
            if (IsValidEnum(flag) && std::find(excluded.begin(), excluded.end(), flag) == excluded.end()
                && std::find(eligible.begin(), eligible.end(), flag) == eligible.end())
            {
                eligible.push_back(flag);
            }
        }
        return eligible;
    };
    const int wanted = static_cast<int>(difficulty);
    const int count = static_cast<int>(buckets.size());
    // With four buckets and 2 wanted, the order tried is 2, 1, 3, 0; the indexes 4, -1 and 5 come
    // up empty.
    for (int distance = 0; distance < count; ++distance)
    {
        for (int bucket : {wanted - distance, wanted + distance})
        {
            const std::vector<FLAG_TYPE> eligible = eligibleIn(bucket);
            if (!eligible.empty())
            {
                if (distance > 0)
                {
                    Log::Info("No eligible ", EnumName(difficulty), " flag left; one of bucket ", bucket, " is drawn");
                }
                return eligible[static_cast<size_t>(random.Range(0, static_cast<int>(eligible.size())))];
            }
            // At distance 0 both entries name the same bucket, so the second look is skipped.
            if (distance == 0)
            {
                break;
            }
        }
    }
    Log::Warning("No eligible flag in any difficulty bucket; none is drawn");
    return std::nullopt;
}

void OnlineRunScore::Complete(bool pirate)
{
    ++completed;
    if (pirate)
    {
        ++pirates;
    }
}

int OnlineRunScore::Published() const
{
    // Five completed flags, two of them pirates, publish 3.
    return std::clamp(completed - pirates, 0, maxScore);
}

bool OpponentStallGuard::Update(bool ownRunOver, int opponentScore, int opponentLives, int opponentFinishedTurn, double deltaSeconds)
{
    if (fired)
    {
        return false;
    }
    const Seen now{opponentScore, opponentLives, opponentFinishedTurn};
    // The first frame lands here too, because an empty last differs from any value. Each change
    // starts the wait again from zero, so the 120 seconds must be unbroken.
    if (!ownRunOver || last != now)
    {
        last = now;
        waited = 0;
        return false;
    }
    waited += std::max(0.0, deltaSeconds);
    if (waited < limitSeconds)
    {
        return false;
    }
    fired = true;
    Log::Warning("The opponent has not moved for ", limitSeconds, " s after this run ended; the match ends as if it had left");
    return true;
}
}
