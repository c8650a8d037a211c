/*
 * Shows an overlay with one text line per achievement or best score, and takes it away again. Show
 * reads the service once and writes the result into the texts, so the list is a snapshot that a
 * later change does not reach until Show is called again.
 */
#include "game/services/GameServicesScreen.h"

#include "engine/core/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/gameservices/GameServices.h"

#include <cmath>

namespace pq
{
namespace
{
// "pennaquil.achievement.ConoSur" reads as "ConoSur".
std::string ShortName(const std::string& id)
{
    const size_t dot = id.rfind('.');
    return dot == std::string::npos ? id : id.substr(dot + 1);
}
}

void GameServicesScreen::OnCreate()
{
    if (Button* button = closeButton.Get())
    {
        button->AddListener([this] { OnCloseButtonClick(); });
    }
}

void GameServicesScreen::Show(platform::GameServicesScreen screen, const platform::GameServices& services)
{
    const bool achievements = screen == platform::GameServicesScreen::Achievements;
    std::string lines;
    if (achievements)
    {
        for (const platform::AchievementState& state : services.Achievements())
        {
            // An unlocked achievement shows no number. For the others the progress is rounded to
            // the nearest whole, so 99.6 reads "100 %" although the achievement is still locked.
            const std::string progress = state.unlocked ? "unlocked" : std::to_string(static_cast<int>(std::lround(state.progress))) + " %";
            lines += ShortName(state.id) + "   " + progress + "\n";
        }
    }
    else
    {
        for (const platform::BestScore& best : services.BestScores())
        {
            lines += ShortName(best.leaderboardId) + "   " + std::to_string(best.score) + "\n";
        }
    }
    if (Text* title = titleText.Get())
    {
        title->text = achievements ? "Achievements" : "Leaderboards";
    }
    if (Text* list = listText.Get())
    {
        list->text = lines.empty() ? std::string(achievements ? "No achievements yet" : "No scores yet") : lines;
    }
}

void GameServicesScreen::OnCloseButtonClick()
{
    // Destroys the node that carries this component, not just the component.
    GetDevice().Destroy(&GetNode());
}
}
