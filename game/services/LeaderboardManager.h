#pragma once

#include "engine/core/Component.h"
#include "game/data/EnumNames.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pq
{
// The five leagues of the ranked stages, in the order of their stages.
#define PQ_LEADERBOARDIDS(X) X(Bronce) X(Silver) X(Gold) X(Platinum) X(Diamond)
enum class LEADERBOARDID : int32_t
{
    PQ_LEADERBOARDIDS(PQ_ENUM_VALUE)
};

template <>
struct EnumNames<LEADERBOARDID>
{
    static constexpr std::string_view names[] = {PQ_LEADERBOARDIDS(PQ_ENUM_NAME)};
};

// Reports the score of a won ranked stage to its league's board and opens the service's
// leaderboard screen. Each scene that reports holds its own; a later copy in the same scene
// removes only its component. A stage that is none of the five league stages goes to Bronce.
class LeaderboardManager : public Component
{
public:
    static LeaderboardManager* Instance();

    // The service's ids of the five boards; set with the scene.
    std::string bronceDivisionAndroidId;
    std::string silverDivisionAndroidId;
    std::string goldDivisionAndroidId;
    std::string platinumDivisionAndroidId;
    std::string diamondDivisionAndroidId;

    void OnCreate() override;

    void SendScore(int score, std::string_view level);
    static LEADERBOARDID GetLeaderboardIdFromLevel(std::string_view level);
    // Empty for a value outside the five leagues.
    std::string GetLeaderboardIdForPlatform(LEADERBOARDID id) const;
    // Nothing for an empty board id.
    void ReportScore(int64_t score, const std::string& leaderboardID);
    void ShowLeaderboard();
};
}
