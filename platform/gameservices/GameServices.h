#pragma once

#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pq::platform
{
struct AchievementState
{
    std::string id;
    double progress = 0;
    bool unlocked = false;
    PQ_RECORD(id, progress, unlocked)
};

struct BestScore
{
    std::string leaderboardId;
    int64_t score = 0;
    PQ_RECORD(leaderboardId, score)
};

enum class GameServicesScreen
{
    None,
    Achievements,
    Leaderboards
};

// The game-services client: sign-in of the player, achievement progress, leaderboard scores
// and the service's own screens for them. Every answer runs on the main loop. The screens are
// requests that the game's overlay takes and shows, with the lists it reads here.
class GameServices
{
public:
    virtual ~GameServices() = default;

    // Default configuration, then activation as the game's social service.
    virtual void Initialise() = 0;
    virtual void SetDebugLog(bool enabled) = 0;
    virtual void Activate() = 0;

    virtual bool IsSignedIn() const = 0;
    virtual void SignIn(std::function<void(bool success)> done) = 0;

    // Progress in percent; 100 unlocks.
    virtual void ReportProgress(const std::string& achievementId, double percent, std::function<void(bool success)> done) = 0;
    virtual void LoadAchievements(std::function<void(const std::vector<AchievementState>&)> done) = 0;
    virtual void ReportScore(const std::string& leaderboardId, int64_t score, std::function<void(bool success)> done) = 0;

    virtual void ShowAchievements() = 0;
    virtual void ShowLeaderboards() = 0;

    // For the overlay: the screen asked for since the last call (None when nothing), and what it
    // lists.
    virtual GameServicesScreen TakeScreenRequest() = 0;
    virtual std::vector<AchievementState> Achievements() const = 0;
    virtual std::vector<BestScore> BestScores() const = 0;
};
}
