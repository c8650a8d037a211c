#pragma once

#include "engine/core/Component.h"

#include <string_view>
#include <vector>

namespace pq
{
namespace platform
{
struct AnalyticsParameter;
}

// Sends the game's analytics events (won stages and missions, progress milestones, a new
// install, the first share, the rating answer, each rewarded video shown) to the analytics
// service. A persistent manager of the first scene; a later copy removes only its component.
// A milestone is reported once per installation: the stored "LevelReach<n>" remembers it.
class AnalyticsManager : public Component
{
public:
    static AnalyticsManager* Instance();

    // The stage numbers that are progress milestones; set with the scene.
    std::vector<int> levelsProgressReport;

    void OnCreate() override;

    void UserLevelUp(int level, bool mission);
    void UserProgress(int level);
    void NewInstall();
    void ShareGame();
    void RateSucces();
    void RateDeclined();
    void AdmobRewardImpresion();
    void CbRewardImpresion();

private:
    void Send(std::string_view event, const std::vector<platform::AnalyticsParameter>& parameters);
};
}
