#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <functional>
#include <string>
#include <string_view>

namespace pq
{
class Component;
class Device;

// What stage play asks of the game's services: sounds, visual effects, rewarded videos, the
// analytics, achievement and leaderboard reports and the run's loser mark. One per device
// (`device.Get<StageManagerServices>()`). Each request goes to the service manager when the
// device has one and is written to the device's event recorder ("sound", "fx", "ads",
// "analytics", "achievement", "leaderboard") in every case, which is what tests read. Without an
// ads manager it stands in for the videos itself (`adReady`, `adPays`). Nothing here throws.
class StageManagerServices
{
public:
    explicit StageManagerServices(Device& device);
    virtual ~StageManagerServices() = default;

    // Sounds.
    virtual void PlaySound(std::string_view clip);
    void PlayStarSound(float pitch);
    void PlayTapButtonSound() { PlaySound("tapButton"); }
    void PlaySlideSound() { PlaySound("slide"); }
    void PlayGetBoosterSound() { PlaySound("getBooster"); }
    // The get-booster sound after its own delay.
    void PlayGetBoosterSoundWithDelay() { PlaySound("getBoosterDelayed"); }
    void PlaySuccesSound() { PlaySound("succes"); }
    void PlayWrongSound() { PlaySound("wrong"); }
    void PlayColorButtonSound() { PlaySound("colorButton"); }
    void PlayWildSoundWithDelay() { PlaySound("wildDelayed"); }
    void PlayWinSound() { PlaySound("win"); }
    void PlayLoseSound() { PlaySound("lose"); }
    void PlayCoinDropSound() { PlaySound("coinDrop"); }
    // The sound switches of the pause popup: effects cover both effect sources.
    virtual bool FxMuted() const;
    virtual void SetFxMuted(bool muted);
    virtual bool MusicMuted() const;
    virtual void SetMusicMuted(bool muted);

    // Visual effects at a canvas point.
    virtual void PlayEffect(std::string_view effect, Vec2 at, Color color);
    // The hint: particles at the target and a trail from the hint button's anchor.
    virtual void PlayHintEffect(Vec2 target, Color color, Vec2 trailStart);

    // Rewarded videos. The reward runs once per video that pays, and only while `owner` lives:
    // a popup closed before the video ends gets nothing.
    virtual bool RewardedAdReady() const;
    virtual void ShowRewardedVideo(Component& owner, std::function<void()> reward, bool restartAdTimer);

    // Reports.
    virtual void UserLevelUp(int levelNumber, bool isMission);
    virtual void AddMissionAchievement(std::string_view missionId);
    virtual void AddAllStarsCompleteAchievement();
    virtual bool HasLeaderboard() const;
    virtual void SendScore(int score, std::string_view stageId);
    virtual void ShowLeaderboard();
    // Read by the stage map: whether the last stage was lost.
    virtual void SetLoser(bool loser);
    bool Loser() const { return loser; }

    // The stand-in video service of a device without an ads manager: whether a video is ready,
    // and whether the next one pays.
    bool adReady = false;
    bool adPays = true;

protected:
    void Record(std::string_view kind, std::string_view detail);
    Device& device;

private:
    bool fxMuted = false;
    bool musicMuted = false;
    bool loser = false;
};
}
