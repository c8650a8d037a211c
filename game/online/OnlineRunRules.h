#pragma once

#include "game/data/DificultMapData.h"
#include "game/data/GameEnumerations.h"

#include <optional>
#include <span>
#include <vector>

namespace pq
{
class Random;

// Rules every online mechanic shares for its run: the difficulty of a wild or pirate flag at the
// player's position, the draws of those flags and the score the run publishes.
class OnlineRunRules
{
public:
    // The difficulty of the match flag at the own published score, by the mechanic's bands.
    static FLAG_DIFICULTY DifficultyFor(LEVELTYPE mechanic, int publishedScore);

    // A flag drawn uniformly among the flags of the bucket of that difficulty that are not
    // excluded (the match's flags, earlier wild and pirate flags). A bucket with no eligible flag
    // hands over to the nearest one (the easier first); with none anywhere there is no flag, which
    // is logged. Never loops.
    static std::optional<FLAG_TYPE> DrawFlag(std::span<const DificultMapData> buckets, FLAG_DIFICULTY difficulty,
        std::span<const FLAG_TYPE> excluded, Random& random);
};

// The flags a run completed, each marked as a pirate flag or not; a wild flag that replaces a
// flag takes over its mark. The published score counts the completed match flags only, 0..12.
class OnlineRunScore
{
public:
    static constexpr int maxScore = 12;

    void Complete(bool pirate);
    int Published() const;
    int Completed() const { return completed; }
    int PiratesCompleted() const { return pirates; }

private:
    int completed = 0;
    int pirates = 0;
};

// The guard against an opponent that stops answering once the own run is over: when its score,
// lives and finished-turn stay the same for two minutes while this device waits, the match is
// ended as if it had left. Fires once.
class OpponentStallGuard
{
public:
    static constexpr double limitSeconds = 120;

    // One frame of the wait; true in the frame the guard fires.
    bool Update(bool ownRunOver, int opponentScore, int opponentLives, int opponentFinishedTurn, double deltaSeconds);
    bool Fired() const { return fired; }
    double Waited() const { return waited; }

private:
    struct Seen
    {
        int score;
        int lives;
        int finishedTurn;
        bool operator==(const Seen&) const = default;
    };
    std::optional<Seen> last;
    double waited = 0;
    bool fired = false;
};
}
