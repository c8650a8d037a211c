#pragma once

#include "engine/core/Component.h"
#include "game/data/AchievementData.h"

#include <map>
#include <string>
#include <string_view>

namespace pq
{
// Reports achievements at 100 % to the game services: a won mission, all stars of the tour
// world, a won online match; it also opens the service's achievements screen. Each scene that
// reports holds its own (a later copy in the same scene removes only its component) and reads
// the achievement table as the scene starts; a report for a key the table lacks sends nothing.
class AchievementsManager : public Component
{
public:
    static AchievementsManager* Instance();

    // The achievement table's JSON text; set with the scene.
    std::string achievementsDataTextAsset;
    // Keyed by the name of each record's id; the first record of a key wins.
    std::map<std::string, AchievementDO, std::less<>> achievements;

    void OnCreate() override;
    void OnStart() override;

    void AddMissionAchievement(std::string_view missionId);
    void AddAllStarsCompleteAchievement();
    void AddMultiplayerAchievement();
    void ReportAchievement(const std::string& achievementId);
    // The platform id of the entry keyed `id`, empty when the table has none.
    std::string GetAchievementIdForPlatform(std::string_view id) const;
    void LoadAchievements();
    void ShowAchievements();

private:
    void ReportKey(std::string_view key);
};
}
