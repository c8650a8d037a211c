/*
 * Checks the local game services, which keep sign-in, achievements and scores in a profile file,
 * and the fake that other tests can steer. Answers from the local service are posted to a queue,
 * so a test makes a request, drains the queue and then looks at the result. Opening the service
 * again on the same folder plays the part of the next launch. The later tests put broken or
 * leftover files in place before opening, because the profile's state is already settled when the
 * service is opened.
 */
#include "PlatformTestSupport.h"

#include "engine/core/Log.h"
#include "platform/gameservices/FakeGameServices.h"
#include "platform/gameservices/LocalGameServices.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pq::platform
{
namespace
{
// GoogleTest builds a new fixture for each test, so the queue and folder are shared by the
// services opened within one test but not between tests.
class LocalGameServicesTest : public ::testing::Test
{
protected:
    std::shared_ptr<MainThreadQueue> queue = std::make_shared<MainThreadQueue>();
    test::TempFolder data;

    // Each call creates a separate service on the same profile and queue. The flag decides whether
    // its sign-in attempts succeed.
    std::unique_ptr<LocalGameServices> Open(bool signInSucceeds = true)
    {
        return std::make_unique<LocalGameServices>(data / "profile.json", GameServicesConfig{signInSucceeds}, queue);
    }

    // Returns the answer, or nothing if the callback did not run. An empty result equals neither
    // true nor false, so callers can tell a refusal from silence.
    std::optional<bool> SignIn(GameServices& services)
    {
        std::optional<bool> answer;
        services.SignIn([&](bool success) { answer = success; });
        // On an optional this tests whether a value is present, not what it is: even an answer of
        // false arriving too early would fail.
        EXPECT_FALSE(answer) << "answers must wait for the main loop";
        queue->Drain();
        return answer;
    }

    // Drains before returning because the callback writes to a local variable of this function.
    std::optional<bool> Report(GameServices& services, const std::string& id, double percent)
    {
        std::optional<bool> answer;
        services.ReportProgress(id, percent, [&](bool success) { answer = success; });
        queue->Drain();
        return answer;
    }
};
}

TEST_F(LocalGameServicesTest, ASignedInPlayerStaysSignedInAtTheNextLaunch)
{
    {
        auto services = Open();
        EXPECT_FALSE(services->IsSignedIn());
        EXPECT_EQ(SignIn(*services), true);
        EXPECT_TRUE(services->IsSignedIn());
    }
    EXPECT_TRUE(Open()->IsSignedIn());
}

TEST_F(LocalGameServicesTest, ARefusedSignInAnswersFalseAndReportsThenFail)
{
    auto services = Open(false);
    EXPECT_EQ(SignIn(*services), false);
    EXPECT_FALSE(services->IsSignedIn());
    EXPECT_EQ(Report(*services, "ach-caribe", 100), false);
    // A score report has no helper here, so the drain is spelled out; without it the answer would
    // still be missing when it is compared.
    std::optional<bool> scored;
    services->ReportScore("board-gold", 10, [&](bool success) { scored = success; });
    queue->Drain();
    EXPECT_EQ(scored, false);
    EXPECT_TRUE(services->Achievements().empty());
}

TEST_F(LocalGameServicesTest, AchievementsAndBestScoresAreKeptInTheProfile)
{
    {
        auto services = Open();
        SignIn(*services);
        // Progress keeps its highest value: 40 followed by 20 is accepted both times, yet 40 is
        // what the next launch reads.
        EXPECT_EQ(Report(*services, "ach-caribe", 40), true);
        EXPECT_EQ(Report(*services, "ach-caribe", 20), true);
        EXPECT_EQ(Report(*services, "ach-best", 100), true);
        // An empty identifier is refused and leaves no entry, which is why just two achievements
        // are expected below.
        EXPECT_EQ(Report(*services, "", 100), false);
        // The best score sits last and a lower one in the middle, so 1500 is kept as the maximum
        // and 900 does not replace 1200 for good. The empty callback shows that a report needs no
        // listener.
        for (int64_t score : {1200, 900, 1500})
        {
            services->ReportScore("board-gold", score, {});
        }
        queue->Drain();
    }
    auto services = Open();
    const std::vector<AchievementState> achievements = services->Achievements();
    ASSERT_EQ(achievements.size(), 2u);
    // Entries keep the order of their first report through saving and loading; "ach-best" would
    // come first if they were sorted by name.
    EXPECT_EQ(achievements[0].id, "ach-caribe");
    EXPECT_DOUBLE_EQ(achievements[0].progress, 40);
    EXPECT_FALSE(achievements[0].unlocked);
    EXPECT_EQ(achievements[1].id, "ach-best");
    EXPECT_TRUE(achievements[1].unlocked);
    ASSERT_EQ(services->BestScores().size(), 1u);
    EXPECT_EQ(services->BestScores()[0].score, 1500);

    std::vector<AchievementState> loaded;
    services->LoadAchievements([&](const std::vector<AchievementState>& list) { loaded = list; });
    queue->Drain();
    EXPECT_EQ(loaded.size(), 2u);
}

TEST_F(LocalGameServicesTest, AScreenRequestIsTakenOnce)
{
    auto services = Open();
    EXPECT_EQ(services->TakeScreenRequest(), GameServicesScreen::None);
    services->ShowAchievements();
    EXPECT_EQ(services->TakeScreenRequest(), GameServicesScreen::Achievements);
    // Taking a request clears it, so a caller that polls every frame opens the screen once.
    EXPECT_EQ(services->TakeScreenRequest(), GameServicesScreen::None);
    services->ShowLeaderboards();
    EXPECT_EQ(services->TakeScreenRequest(), GameServicesScreen::Leaderboards);
}

// Each damage gets a numbered copy of its own, so a second one never overwrites the first.
TEST_F(LocalGameServicesTest, ADamagedProfileIsKeptAsideAndANewOneStarts)
{
    // The first text is cut off and does not parse; the second parses but holds a string where a
    // boolean belongs. Both count as damage.
    const std::vector<std::string> damages = {"{\"signedIn\":", R"({"signedIn":"yes"})"};
    for (std::size_t i = 0; i < damages.size(); ++i)
    {
        SCOPED_TRACE(damages[i]);
        test::WriteText(data / "profile.json", damages[i]);
        LogCapture log;
        log.Silence();
        auto services = Open();
        EXPECT_FALSE(services->IsSignedIn());
        // Numbering starts at 1: the first pass expects profile.json.damaged1 and the second
        // profile.json.damaged2.
        const std::string aside = "profile.json.damaged" + std::to_string(i + 1);
        EXPECT_EQ(test::ReadText(data / aside), damages[i]);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "moved it to " + (data / aside).string()));
    }
    EXPECT_EQ(test::ReadText(data / "profile.json.damaged1"), damages[0]);
    EXPECT_FALSE(std::filesystem::exists(data / "profile.json.damaged"));
}

TEST_F(LocalGameServicesTest, AProfileWrittenWholeByAKilledRunIsRecovered)
{
    // Three files compete: an older complete profile, a complete temporary file and one cut off
    // mid-write. The signed-in state can come only from the complete temporary file, and both
    // temporaries must be gone afterwards.
    test::WriteText(data / "profile.json", R"({"signedIn":false})");
    test::WriteText(data / "profile.json.tmp.99.1", R"({"signedIn":true})");
    test::WriteText(data / "profile.json.tmp.99.2", R"({"signedIn":)");
    LogCapture log;
    log.Silence();
    auto services = Open();
    EXPECT_TRUE(services->IsSignedIn());
    EXPECT_FALSE(std::filesystem::exists(data / "profile.json.tmp.99.1"));
    EXPECT_FALSE(std::filesystem::exists(data / "profile.json.tmp.99.2"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "was recovered from profile.json.tmp.99.1"));
}

TEST(FakeGameServices, AnImmediateSignInAnswersInsideTheCall)
{
    auto queue = std::make_shared<MainThreadQueue>();
    FakeGameServices services(queue);
    services.answerMode = AnswerMode::Immediately;
    std::optional<bool> answer;
    services.SignIn([&](bool success) { answer = success; });
    EXPECT_EQ(answer, true);
    EXPECT_TRUE(services.IsSignedIn());

    // In manual mode the answer is held until AnswerAll, so the test can look at the state in
    // between. Here there is no value before that call and false after it.
    services.answerMode = AnswerMode::Manual;
    services.reportAnswer = false;
    std::optional<bool> reported;
    services.ReportProgress("ach-1", 100, [&](bool success) { reported = success; });
    EXPECT_FALSE(reported);
    services.AnswerAll();
    EXPECT_EQ(reported, false);
    // The recorded calls include their arguments as text and keep the order in which they were
    // made.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"SignIn", "ReportProgress ach-1 100"}));
}
}
