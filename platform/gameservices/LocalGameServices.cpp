/*
 * Serves the game-services calls from one in-memory profile, which the constructor loads and Save
 * writes back whole. A sign-in or report changes the profile first, saves it and then posts its
 * answer, so the getters already show the change when the callback runs. Screen requests take
 * another path: they sit in a single slot that is never saved and that the overlay empties by
 * polling.
 */
#include "platform/gameservices/LocalGameServices.h"

#include "engine/core/Log.h"
#include "engine/store/AtomicFile.h"
#include "platform/core/JsonFile.h"

#include <algorithm>
#include <utility>

namespace pq::platform
{
LocalGameServices::LocalGameServices(std::filesystem::path profileFile, GameServicesConfig servicesConfig,
    std::shared_ptr<MainThreadQueue> mainQueue)
    : file(std::move(profileFile)), config(servicesConfig), queue(std::move(mainQueue))
{
    // With an empty path the profile lives in memory alone; Save tests the same condition and
    // writes nothing.
    if (file.empty())
    {
        return;
    }
    std::optional<json::Json> json = JsonFile::Read(file);
    std::string error;
    if (json && !json::FromJsonValue(*json, profile, error))
    {
        // Set the file aside: the next save would otherwise lose what could still be read by hand.
        std::string moveError;
        if (std::optional<std::filesystem::path> aside = AtomicFile::MoveAside(file, &moveError))
        {
            Log::Warning("Game services: profile ", file.string(), " is damaged (", error, "); moved it to ",
                aside->string(), " and started a new one");
        }
        else
        {
            Log::Warning("Game services: profile ", file.string(), " is damaged (", error,
                ") and could not be moved aside (", moveError, "); started a new one");
        }
        // Drops whatever the failed conversion may have put into the profile, so the player starts
        // from a consistent, signed-out state.
        profile = {};
    }
}

void LocalGameServices::Save()
{
    if (!file.empty())
    {
        JsonFile::Write(file, json::ToJson(profile));
    }
}

void LocalGameServices::Answer(std::function<void(bool)> done, bool success)
{
    // The alive token expires with this object, which ties the queued answer to the service's
    // lifetime. Posting even for immediate refusals keeps a callback from running inside the call
    // that caused it.
    queue->Post(std::weak_ptr<const void>(alive), [done = std::move(done), success] {
        if (done)
        {
            done(success);
        }
    });
}

void LocalGameServices::Initialise()
{
    // The local profile needs no configuration.
}

void LocalGameServices::SetDebugLog(bool enabled)
{
    debugLog = enabled;
}

void LocalGameServices::Activate()
{
    if (debugLog)
    {
        Log::Debug("Game services: local profile active", profile.signedIn ? ", signed in" : "");
    }
}

void LocalGameServices::SignIn(std::function<void(bool success)> done)
{
    // The file is written only when the state changes. A player already signed in by the loaded
    // profile still gets true when signInSucceeds is false, because the setting blocks new
    // sign-ins and does not sign anyone out.
    if (config.signInSucceeds && !profile.signedIn)
    {
        profile.signedIn = true;
        Save();
    }
    Answer(std::move(done), profile.signedIn);
}

void LocalGameServices::ReportProgress(const std::string& achievementId, double percent, std::function<void(bool success)> done)
{
    // The negated comparison also refuses NaN, which a plain percent < 0 would let through.
    if (!profile.signedIn || achievementId.empty() || !(percent >= 0))
    {
        Answer(std::move(done), false);
        return;
    }
    auto it = std::find_if(profile.achievements.begin(), profile.achievements.end(),
        [&](const AchievementState& a) { return a.id == achievementId; });
    if (it == profile.achievements.end())
    {
        profile.achievements.push_back({achievementId, 0, false});
        // push_back may reallocate the vector and invalidates the old end iterator, so the
        // position is taken afresh.
        it = std::prev(profile.achievements.end());
    }
    // Progress never goes back, as on the real services.
    it->progress = std::max(it->progress, std::min(percent, 100.0));
    // Reports of 40, 25 and 130 leave progress at 40, 40 and 100, and the last one unlocks. An
    // achievement loaded as unlocked stays so even if its stored progress is below 100.
    it->unlocked = it->unlocked || it->progress >= 100;
    Save();
    Answer(std::move(done), true);
}

void LocalGameServices::LoadAchievements(std::function<void(const std::vector<AchievementState>&)> done)
{
    // The list is copied at the time of the call, so reports made before the queue drains are not
    // in this answer. A signed-out player gets an empty list.
    std::vector<AchievementState> list = profile.signedIn ? profile.achievements : std::vector<AchievementState>();
    queue->Post(std::weak_ptr<const void>(alive), [done = std::move(done), list = std::move(list)] {
        if (done)
        {
            done(list);
        }
    });
}

void LocalGameServices::ReportScore(const std::string& leaderboardId, int64_t score, std::function<void(bool success)> done)
{
    if (!profile.signedIn || leaderboardId.empty())
    {
        Answer(std::move(done), false);
        return;
    }
    auto it = std::find_if(profile.scores.begin(), profile.scores.end(),
        [&](const BestScore& s) { return s.leaderboardId == leaderboardId; });
    if (it == profile.scores.end())
    {
        // The first score is stored as it is, even when negative; after that the higher one wins,
        // so 1200 followed by 900 stays 1200.
        profile.scores.push_back({leaderboardId, score});
    }
    else
    {
        it->score = std::max(it->score, score);
    }
    Save();
    Answer(std::move(done), true);
}

void LocalGameServices::ShowAchievements()
{
    screenRequest = GameServicesScreen::Achievements;
}

void LocalGameServices::ShowLeaderboards()
{
    screenRequest = GameServicesScreen::Leaderboards;
}

GameServicesScreen LocalGameServices::TakeScreenRequest()
{
    // Reading also clears the slot, so a request is shown once. Two requests before a read leave
    // just the later one.
    return std::exchange(screenRequest, GameServicesScreen::None);
}
}
