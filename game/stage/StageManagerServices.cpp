#include "game/stage/StageManagerServices.h"

#include "engine/app/EventRecorder.h"
#include "engine/core/Component.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/data/StoredSettings.h"

#include <exception>
#include <sstream>

namespace pq
{
namespace
{
std::string Describe(Vec2 at, Color color)
{
    std::ostringstream out;
    out << "at " << at.x << "," << at.y << " colour " << int(color.r) << "," << int(color.g) << "," << int(color.b) << ","
        << int(color.a);
    return out.str();
}
}

StageManagerServices::StageManagerServices(Device& owner) : device(owner)
{
    // The stored switches are what the sound sources start with.
    const SettingsStore& settings = device.Settings();
    fxMuted = settings.HasKey(StoredSettings::CustomFxVolume) && settings.GetInt(StoredSettings::CustomFxVolume) == 0;
    musicMuted = settings.HasKey(StoredSettings::CustomMusicVolume) && settings.GetInt(StoredSettings::CustomMusicVolume) == 0;
}

void StageManagerServices::Record(std::string_view kind, std::string_view detail)
{
    device.Get<EventRecorder>().Record(kind, detail);
}

void StageManagerServices::PlaySound(std::string_view clip)
{
    Record("sound", clip);
}

void StageManagerServices::PlayStarSound(float pitch)
{
    std::ostringstream detail;
    detail << "star " << pitch;
    PlaySound(detail.str());
}

void StageManagerServices::SetFxMuted(bool muted)
{
    fxMuted = muted;
    Record("sound", muted ? "fx off" : "fx on");
}

void StageManagerServices::SetMusicMuted(bool muted)
{
    musicMuted = muted;
    Record("sound", muted ? "music off" : "music on");
}

void StageManagerServices::PlayEffect(std::string_view effect, Vec2 at, Color color)
{
    Record("fx", std::string(effect) + " " + Describe(at, color));
}

void StageManagerServices::PlayHintEffect(Vec2 target, Color color, Vec2 trailStart)
{
    std::ostringstream detail;
    detail << "hint " << Describe(target, color) << " trail from " << trailStart.x << "," << trailStart.y;
    Record("fx", detail.str());
}

bool StageManagerServices::RewardedAdReady() const
{
    return adReady;
}

void StageManagerServices::ShowRewardedVideo(Component& owner, std::function<void()> reward, bool restartAdTimer)
{
    Record("ads", restartAdTimer ? "show video, timer restarted" : "show video");
    if (!adReady || !adPays)
    {
        return;
    }
    const Handle<Component> bound(&owner);
    if (!bound || !reward)
    {
        return;
    }
    try
    {
        reward();
    }
    catch (const std::exception& failure)
    {
        Log::Error("A rewarded video's reward failed: ", failure.what());
    }
}

void StageManagerServices::UserLevelUp(int levelNumber, bool isMission)
{
    Record("analytics", (isMission ? "Mission " : "Stage ") + std::to_string(levelNumber));
}

void StageManagerServices::AddMissionAchievement(std::string_view missionId)
{
    Record("achievement", "mission " + std::string(missionId));
}

void StageManagerServices::AddAllStarsCompleteAchievement()
{
    Record("achievement", "all stars");
}

void StageManagerServices::SendScore(int score, std::string_view stageId)
{
    Record("leaderboard", std::string(stageId) + " " + std::to_string(score));
}

void StageManagerServices::ShowLeaderboard()
{
    Record("leaderboard", "show");
}

void StageManagerServices::SetLoser(bool value)
{
    loser = value;
}
}
