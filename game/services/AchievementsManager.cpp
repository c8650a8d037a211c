/*
 * Turns events of the game into achievement reports for the platform's game services. OnStart
 * reads a table that links each achievement's enum name to its platform id; the Add methods choose
 * a name, ReportKey checks it against the table and ReportAchievement sends the id. Until OnStart
 * has run the table is empty and reports end with a warning. A missing service or manager, or an
 * unreadable table, costs the report but does not stop the game.
 */
#include "game/services/AchievementsManager.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Manager.h"
#include "game/data/StorageManager.h"
#include "game/data/WorldDataManager.h"
#include "platform/gameservices/GameServices.h"

#include <optional>

namespace pq
{
namespace
{
// The key under which the all-stars check reads the saved stars; it has to name the first world of
// the world list, whose total they are compared with.
constexpr std::string_view tourWorld = "w1";

// Mission ids whose achievement goes by another name: the three Caribbean stages share one, and
// the Himalaya mission's achievement is spelt without its second "a".
std::optional<std::string_view> MissionKey(std::string_view missionId)
{
    // No value means that nothing is reported and no warning is logged. Finishing "Caribe1" or
    // "Caribe2" is therefore silent, and "Caribe3" reports "Caribe".
    if (missionId == "Caribe1" || missionId == "Caribe2")
    {
        return std::nullopt;
    }
    if (missionId == "Caribe3")
    {
        return "Caribe";
    }
    if (missionId == "Himalaya")
    {
        return "Himlaya";
    }
    // The result views the caller's characters, so it must be used while they still exist.
    return missionId;
}
}

AchievementsManager* AchievementsManager::Instance()
{
    return CurrentInstance<AchievementsManager>();
}

void AchievementsManager::OnCreate()
{
    // Each scene that reports has its own; a second one on the same scene removes itself.
    RegisterManager(*this, DuplicateManager::RemoveComponent, false);
}

void AchievementsManager::OnStart()
{
    AchievementData data;
    std::string error;
    // After a failed read the table stays empty, so each later report stops in ReportKey.
    if (!json::FromText(achievementsDataTextAsset, data, &error))
    {
        Log::Error("The achievement table cannot be read (", error, "); no achievement is reported in this scene");
        return;
    }
    for (const AchievementDO& item : data.items)
    {
        // An empty name marks a number that the enum does not define. Only that entry is dropped;
        // the rest of the table still loads.
        const std::string_view key = EnumName(item.id);
        if (key.empty())
        {
            Log::Warning("The achievement table holds an unknown id ", static_cast<int>(item.id), "; it is skipped");
            continue;
        }
        // If an id appears twice, the first entry stays and the later one is ignored.
        achievements.try_emplace(std::string(key), item);
    }
}

// An unknown name gives an empty string, which is why ReportKey checks the table before it asks.
std::string AchievementsManager::GetAchievementIdForPlatform(std::string_view id) const
{
    auto it = achievements.find(id);
    return it == achievements.end() ? std::string() : it->second.androidId;
}

void AchievementsManager::ReportKey(std::string_view key)
{
    if (!achievements.contains(key))
    {
        Log::Warning("No achievement \"", key, "\" in the table; nothing is reported");
        return;
    }
    ReportAchievement(GetAchievementIdForPlatform(key));
}

// Mission ids double as achievement names except for those that MissionKey renames or drops.
void AchievementsManager::AddMissionAchievement(std::string_view missionId)
{
    if (const std::optional<std::string_view> key = MissionKey(missionId))
    {
        ReportKey(*key);
    }
}

void AchievementsManager::AddAllStarsCompleteAchievement()
{
    const StorageManager* storage = StorageManager::Instance();
    const WorldDataManager* worlds = WorldDataManager::Instance();
    if (storage == nullptr || worlds == nullptr)
    {
        Log::Warning("AchievementsManager: no save store or world list; the all-stars achievement is not checked");
        return;
    }
    // Without this check, front() below would be called on an empty list.
    if (worlds->WorldsData().empty())
    {
        return;
    }
    // The counts must be equal: if the first world lists 90 stars, 89 saved stars report nothing
    // and 90 report the achievement.
    if (storage->GetWorldStars(tourWorld) == worlds->WorldsData().front().stars)
    {
        ReportKey(EnumName(ACHIEVEMENTSID::AllStars));
    }
}

void AchievementsManager::AddMultiplayerAchievement()
{
    ReportKey(EnumName(ACHIEVEMENTSID::TheBest));
}

void AchievementsManager::ReportAchievement(const std::string& achievementId)
{
    Log::Info(achievementId);
    platform::GameServices* services = GetDevice().Find<platform::GameServices>();
    if (services == nullptr)
    {
        Log::Warning("AchievementsManager: no game-services client; \"", achievementId, "\" is not reported");
        return;
    }
    // Progress goes from nothing to 100 in one step, as no partial progress is tracked here. The
    // callback captures nothing, so it can run after this component is gone.
    services->ReportProgress(achievementId, 100, [](bool success) {
        Log::Info(success ? "Successfully reported achievement progress" : "Failed to report achievement");
    });
}

// The loaded list is not stored; an empty one is only logged. A missing service is passed over
// without a warning, unlike in the other methods.
void AchievementsManager::LoadAchievements()
{
    platform::GameServices* services = GetDevice().Find<platform::GameServices>();
    if (services == nullptr)
    {
        return;
    }
    services->LoadAchievements([](const std::vector<platform::AchievementState>& loaded) {
        if (loaded.empty())
        {
            Log::Info("No achievements returned");
        }
    });
}

// Opens the platform's screen only when the player is already signed in. Otherwise it starts the
// sign-in, and success loads the achievements.
void AchievementsManager::ShowAchievements()
{
    platform::GameServices* services = GetDevice().Find<platform::GameServices>();
    if (services == nullptr)
    {
        Log::Warning("AchievementsManager: no game-services client; the achievements screen cannot open");
        return;
    }
    if (services->IsSignedIn())
    {
        services->ShowAchievements();
        return;
    }
    // Sign-in may finish after the scene has been left. The handle then yields null and the
    // callback does no more than log, where a captured this would dangle.
    Handle<AchievementsManager> self(this);
    services->SignIn([self](bool success) {
        Log::Info("Auth ", success ? "True" : "False");
        if (AchievementsManager* manager = self.Get(); manager != nullptr && success)
        {
            manager->LoadAchievements();
        }
    });
}
}
