/*
 * Logs calls as text and answers the asynchronous ones from preset fields. Those calls wrap their
 * callback in a closure and pass it to Answer, which runs, queues or holds it according to the
 * current mode. The call is logged before its answer can run, so the log order holds in each mode.
 * Screen requests are kept in a single slot until taken.
 */
#include "platform/gameservices/FakeGameServices.h"

#include <algorithm>
#include <sstream>
#include <utility>

namespace pq::platform
{
FakeGameServices::FakeGameServices(std::shared_ptr<MainThreadQueue> mainQueue) : queue(std::move(mainQueue))
{
}

void FakeGameServices::Answer(std::function<void()> answer)
{
    switch (answerMode)
    {
    case AnswerMode::Immediately: answer(); break;
    // The closures capture this, so the queued answer is bound to the alive token and is dropped
    // once that token has expired.
    case AnswerMode::NextFrame: queue->Post(std::weak_ptr<const void>(alive), std::move(answer)); break;
    case AnswerMode::Manual: held.push_back(std::move(answer)); break;
    }
}

void FakeGameServices::AnswerAll()
{
    // Taking the list out first means an answer that makes another held call adds to a fresh list.
    // That new answer waits for the next AnswerAll instead of disturbing this loop.
    auto answers = std::move(held);
    held.clear();
    for (auto& answer : answers)
    {
        answer();
    }
}

int FakeGameServices::Count(std::string_view callPrefix) const
{
    // Matching is by prefix: "ReportScore" counts scores for all boards, while "ReportScore a 50"
    // also counts a logged "ReportScore a 500".
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) { return call.starts_with(callPrefix); }));
}

void FakeGameServices::Initialise()
{
    calls.push_back("Initialise");
}

void FakeGameServices::SetDebugLog(bool enabled)
{
    calls.push_back(enabled ? "SetDebugLog on" : "SetDebugLog off");
}

void FakeGameServices::Activate()
{
    calls.push_back("Activate");
}

void FakeGameServices::SignIn(std::function<void(bool success)> done)
{
    calls.push_back("SignIn");
    Answer([this, done = std::move(done)] {
        // A success is sticky: a later refused sign-in passes false to its callback but leaves the
        // signed-in state as it was.
        signedIn = signedIn || signInAnswer;
        if (done)
        {
            done(signInAnswer);
        }
    });
}

void FakeGameServices::ReportProgress(const std::string& achievementId, double percent, std::function<void(bool success)> done)
{
    std::ostringstream call;
    // Default stream formatting applies, so 100.0 is logged as "100" and 33.33333333 as "33.3333".
    call << "ReportProgress " << achievementId << " " << percent;
    calls.push_back(call.str());
    Answer([this, done = std::move(done)] {
        if (done)
        {
            // Read when the answer runs, not when the call was made, so a test can still change
            // the outcome of a held call.
            done(reportAnswer);
        }
    });
}

void FakeGameServices::LoadAchievements(std::function<void(const std::vector<AchievementState>&)> done)
{
    calls.push_back("LoadAchievements");
    Answer([this, done = std::move(done)] {
        if (done)
        {
            done(achievements);
        }
    });
}

void FakeGameServices::ReportScore(const std::string& leaderboardId, int64_t score, std::function<void(bool success)> done)
{
    calls.push_back("ReportScore " + leaderboardId + " " + std::to_string(score));
    Answer([this, done = std::move(done)] {
        if (done)
        {
            done(reportAnswer);
        }
    });
}

void FakeGameServices::ShowAchievements()
{
    calls.push_back("ShowAchievements");
    screenRequest = GameServicesScreen::Achievements;
}

void FakeGameServices::ShowLeaderboards()
{
    calls.push_back("ShowLeaderboards");
    screenRequest = GameServicesScreen::Leaderboards;
}

GameServicesScreen FakeGameServices::TakeScreenRequest()
{
    // Taking a request clears it, so a second take gives None. If both screens were asked for in
    // between, only the later request remains.
    return std::exchange(screenRequest, GameServicesScreen::None);
}
}
