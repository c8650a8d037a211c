#pragma once

#include "platform/core/MainThreadQueue.h"
#include "platform/gameservices/GameServices.h"

#include <filesystem>
#include <memory>

namespace pq::platform
{
// Section "gameServices" of platform.json.
struct GameServicesConfig
{
    bool signInSucceeds = true;
    PQ_RECORD(signInSucceeds)
};

// The player's profile on this machine, kept in a JSON file ("profile.json" in the data folder):
// whether the player has signed in, the achievements reported and the best score per board. The
// file is rewritten after every change and read again at the next launch, so a signed-in player
// stays signed in. Reports need a signed-in player, as with a real service. Answers come at the
// next drain of the main-thread queue.
class LocalGameServices : public GameServices
{
public:
    LocalGameServices(std::filesystem::path profileFile, GameServicesConfig config, std::shared_ptr<MainThreadQueue> queue);

    void Initialise() override;
    void SetDebugLog(bool enabled) override;
    void Activate() override;
    bool IsSignedIn() const override { return profile.signedIn; }
    void SignIn(std::function<void(bool success)> done) override;
    void ReportProgress(const std::string& achievementId, double percent, std::function<void(bool success)> done) override;
    void LoadAchievements(std::function<void(const std::vector<AchievementState>&)> done) override;
    void ReportScore(const std::string& leaderboardId, int64_t score, std::function<void(bool success)> done) override;
    void ShowAchievements() override;
    void ShowLeaderboards() override;
    GameServicesScreen TakeScreenRequest() override;
    std::vector<AchievementState> Achievements() const override { return profile.achievements; }
    std::vector<BestScore> BestScores() const override { return profile.scores; }

private:
    struct Profile
    {
        bool signedIn = false;
        std::vector<AchievementState> achievements;
        std::vector<BestScore> scores;
        PQ_RECORD(signedIn, achievements, scores)
    };

    void Save();
    void Answer(std::function<void(bool)> done, bool success);

    std::filesystem::path file;
    GameServicesConfig config;
    std::shared_ptr<MainThreadQueue> queue;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    Profile profile;
    bool debugLog = false;
    GameServicesScreen screenRequest = GameServicesScreen::None;
};
}
