/*
 * Turns a stage name into a league, the league into a board id set with the scene, and reports the
 * score to that board. Showing the leaderboards is a second path: a signed-in player gets them at
 * once, while for others a sign-in is started. Both paths look up the game-services client on each
 * call, and without one they log a warning and stop.
 */
#include "game/services/LeaderboardManager.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Manager.h"
#include "game/services/AchievementsManager.h"
#include "platform/gameservices/GameServices.h"

namespace pq
{
LeaderboardManager* LeaderboardManager::Instance()
{
    return CurrentInstance<LeaderboardManager>();
}

void LeaderboardManager::OnCreate()
{
    // Each scene that reports has its own; a second one on the same scene removes itself.
    RegisterManager(*this, DuplicateManager::RemoveComponent, false);
}

void LeaderboardManager::SendScore(int score, std::string_view level)
{
    ReportScore(score, GetLeaderboardIdForPlatform(GetLeaderboardIdFromLevel(level)));
}

// The names are compared whole, so "w1s25" gives Silver while "w1s24", "w1s26" and an empty name
// all give Bronce. SendScore therefore has a league for whatever name it is given, and a caller
// that wants only ranked stages reported must check that first.
LEADERBOARDID LeaderboardManager::GetLeaderboardIdFromLevel(std::string_view level)
{
    if (level == "w1s25")
    {
        return LEADERBOARDID::Silver;
    }
    if (level == "w1s50")
    {
        return LEADERBOARDID::Gold;
    }
    if (level == "w1s100")
    {
        return LEADERBOARDID::Platinum;
    }
    if (level == "w1s152")
    {
        return LEADERBOARDID::Diamond;
    }
    return LEADERBOARDID::Bronce;
}

std::string LeaderboardManager::GetLeaderboardIdForPlatform(LEADERBOARDID id) const
{
    switch (id)
    {
    case LEADERBOARDID::Bronce: return bronceDivisionAndroidId;
    case LEADERBOARDID::Silver: return silverDivisionAndroidId;
    case LEADERBOARDID::Gold: return goldDivisionAndroidId;
    case LEADERBOARDID::Platinum: return platinumDivisionAndroidId;
    case LEADERBOARDID::Diamond: return diamondDivisionAndroidId;
    }
    // Reached only by a number cast to the enum from outside its five values. The empty id then
    // makes ReportScore return without a report.
    return {};
}

void LeaderboardManager::ReportScore(int64_t score, const std::string& leaderboardID)
{
    // A league whose id was left blank in the scene ends here without a log line, before the
    // client is looked up.
    if (leaderboardID.empty())
    {
        return;
    }
    platform::GameServices* services = GetDevice().Find<platform::GameServices>();
    if (services == nullptr)
    {
        Log::Warning("LeaderboardManager: no game-services client; the score is not reported");
        return;
    }
    // The callback captures nothing of this manager, so an answer may arrive after the scene has
    // gone.
    services->ReportScore(leaderboardID, score, [](bool success) {
        Log::Info(success ? "Reported score successfully" : "Failed to report score");
    });
}

void LeaderboardManager::ShowLeaderboard()
{
    platform::GameServices* services = GetDevice().Find<platform::GameServices>();
    if (services == nullptr)
    {
        Log::Warning("LeaderboardManager: no game-services client; the leaderboard screen cannot open");
        return;
    }
    if (services->IsSignedIn())
    {
        services->ShowLeaderboards();
        return;
    }
    // The answer can come after this manager is destroyed. The handle then tests false, and the
    // result is logged but nothing is loaded.
    Handle<LeaderboardManager> self(this);
    services->SignIn([self](bool success) {
        Log::Info("Auth ", success ? "True" : "False");
        if (self && success)
        {
            if (AchievementsManager* achievements = AchievementsManager::Instance())
            {
                achievements->LoadAchievements();
            }
        }
    });
}
}
