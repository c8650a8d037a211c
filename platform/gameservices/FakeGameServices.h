#pragma once

#include "platform/core/AnswerMode.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/gameservices/GameServices.h"

#include <memory>

namespace pq::platform
{
// Test stand-in. It records every call in order ("SignIn", "ReportProgress ach-1 100",
// "ReportScore board-gold 1200", "ShowAchievements") and answers with signInAnswer and
// reportAnswer, at the time answerMode says; held answers go out with AnswerAll. A successful
// sign-in signs the player in.
class FakeGameServices : public GameServices
{
public:
    explicit FakeGameServices(std::shared_ptr<MainThreadQueue> queue);

    void Initialise() override;
    void SetDebugLog(bool enabled) override;
    void Activate() override;
    bool IsSignedIn() const override { return signedIn; }
    void SignIn(std::function<void(bool success)> done) override;
    void ReportProgress(const std::string& achievementId, double percent, std::function<void(bool success)> done) override;
    void LoadAchievements(std::function<void(const std::vector<AchievementState>&)> done) override;
    void ReportScore(const std::string& leaderboardId, int64_t score, std::function<void(bool success)> done) override;
    void ShowAchievements() override;
    void ShowLeaderboards() override;
    GameServicesScreen TakeScreenRequest() override;
    std::vector<AchievementState> Achievements() const override { return achievements; }
    std::vector<BestScore> BestScores() const override { return scores; }

    void AnswerAll();
    int Count(std::string_view callPrefix) const;

    AnswerMode answerMode = AnswerMode::NextFrame;
    bool signedIn = false;
    bool signInAnswer = true;
    bool reportAnswer = true;
    std::vector<AchievementState> achievements;
    std::vector<BestScore> scores;
    std::vector<std::string> calls;
    GameServicesScreen screenRequest = GameServicesScreen::None;

private:
    void Answer(std::function<void()> answer);

    std::shared_ptr<MainThreadQueue> queue;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    std::vector<std::function<void()>> held;
};
}
