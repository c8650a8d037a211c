#pragma once

#include "game/data/GameEnumerations.h"

#include <algorithm>
#include <vector>

namespace pq
{
// The settings of a local match, kept by the device for the whole run and never stored: the
// set-up scene writes them and the match reads them at every match start, retry included. The
// readers take the numbers clamped to what a match can play.
struct MultiLocalSettings
{
    static constexpr int maxPlayers = 4;
    static constexpr int maxChallenges = 3;
    static constexpr int maxFlags = 10;

    int numberOfPlayers = 1;
    int numberOfChallenges = 3;
    int numberOfFlags = 10;
    int numberOfLifes = 5;
    // The level type of each challenge by index; Random is drawn by the match.
    std::vector<LEVELTYPE> levelTypes;

    int Players() const { return std::clamp(numberOfPlayers, 1, maxPlayers); }
    int Challenges() const { return std::clamp(numberOfChallenges, 1, maxChallenges); }
    int Flags() const { return std::clamp(numberOfFlags, 1, maxFlags); }
    int Lifes() const { return std::max(numberOfLifes, 1); }
};

// One player's result: of one turn, or the totals of a match.
struct LocalMultiPlayerResult
{
    int playerId = 1;
    int succededFlags = 0;
    int errorsCount = 0;

    LocalMultiPlayerResult(int playerId, int succededFlags, int errorsCount)
        : playerId(playerId), succededFlags(succededFlags), errorsCount(errorsCount)
    {
    }
};

// The turns of one challenge, in the order they were played until ranked.
struct LocalMultiPlayerChallengeResult
{
    std::vector<LocalMultiPlayerResult> playersResults;
};
}
