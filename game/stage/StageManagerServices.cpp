/*
 * Turns each request of stage play into a note in the event recorder and a call on the matching
 * service manager. Managers are looked up again at every request and none is kept, so each method
 * copes with a manager that isn't there. The recording methods write their note before that
 * lookup, which is why it exists even when nothing plays or is sent. The queries record nothing;
 * they ask the live manager first and then fall back to the fields kept here. SetLoser is the one
 * setter that leaves no note.
 */
#include "game/stage/StageManagerServices.h"

#include "engine/app/EventRecorder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/data/StoredSettings.h"
#include "game/services/AchievementsManager.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/FxManager.h"
#include "game/services/LeaderboardManager.h"
#include "game/services/PlatformManager.h"
#include "game/services/SoundManager.h"

#include <exception>
#include <map>
#include <sstream>

namespace pq
{
namespace
{
// The casts make the channels print as numbers, since a byte-sized channel would go out as a
// character. Point 10,20 in the colour 255,72,72,255 gives "at 10,20 colour 255,72,72,255".
std::string Describe(Vec2 at, Color color)
{
    std::ostringstream out;
    out << "at " << at.x << "," << at.y << " colour " << int(color.r) << "," << int(color.g) << "," << int(color.b) << ","
        << int(color.a);
    return out.str();
}

using SoundCall = void (SoundManager::*)();

// The sound manager's play of each clip the stage asks for.
SoundCall SoundOf(std::string_view clip)
{
    // Built once, on the first call. The keys are views of string literals, which live as long as
    // the program, so the map may keep them without owning copies.
    static const std::map<std::string_view, SoundCall> calls = {
        {"tapButton", &SoundManager::PlayTapButtonSoundFx},
        {"slide", &SoundManager::PlaySlideSoundFx},
        {"getBooster", &SoundManager::PlayGetBoosterSoundFx},
        {"succes", &SoundManager::PlaySuccesSoundFx},
        {"wrong", &SoundManager::PlayWrongSoundFx},
        {"colorButton", &SoundManager::PlayColorButtonSoundFx},
        {"wildDelayed", &SoundManager::PlayWildSoundFxWithDelay},
        {"win", &SoundManager::PlayWinSoundFx},
        {"lose", &SoundManager::PlayLoseSoundFx},
        {"coinDrop", &SoundManager::PlayCoinDropSoundFx},
        {"turnPage", &SoundManager::PlayTurnPageSoundFx},
        {"eraserDelayed", &SoundManager::PlayEraserBoosterWithDelay},
        {"superEraserDelayed", &SoundManager::PlaySuperEraserSoundFxWithDelay},
        {"pirateAlert", &SoundManager::PlayPirateAlertSoundFx},
    };
    const auto found = calls.find(clip);
    // Null tells PlaySound that the name has no plain call. "getBoosterDelayed" and "missionStar"
    // are absent on purpose: one needs a routine and the other an argument, so PlaySound handles
    // them before it asks here.
    return found == calls.end() ? nullptr : found->second;
}
}

StageManagerServices::StageManagerServices(Device& owner) : device(owner)
{
    // The stored switches are what the sound sources start with.
    const SettingsStore& settings = device.Settings();
    // Only a stored 0 mutes. A key that was never stored leaves the sound on, which is why HasKey
    // is asked before the value is read.
    fxMuted = settings.HasKey(StoredSettings::CustomFxVolume) && settings.GetInt(StoredSettings::CustomFxVolume) == 0;
    musicMuted = settings.HasKey(StoredSettings::CustomMusicVolume) && settings.GetInt(StoredSettings::CustomMusicVolume) == 0;
}

void StageManagerServices::Record(std::string_view kind, std::string_view detail)
{
    device.Get<EventRecorder>().Record(kind, detail);
}

void StageManagerServices::PlaySound(std::string_view clip)
{
    // An unknown clip name is still recorded, although nothing plays for it.
    Record("sound", clip);
    SoundManager* sound = device.Instance<SoundManager>();
    if (sound == nullptr)
    {
        return;
    }
    if (clip == "getBoosterDelayed")
    {
        // The delay lives in a routine, which has to be started on the sound manager that plays
        // the clip; calling the method alone would not schedule it.
        sound->StartRoutine(sound->PlayGetBoosterSoundWithDelay());
    }
    else if (clip == "missionStar")
    {
        // Goes straight to the manager, because this class's own PlayStarSound would record the
        // request a second time.
        sound->PlayStarSound(1);
    }
    else if (const SoundCall call = SoundOf(clip))
    {
        (sound->*call)();
    }
}

void StageManagerServices::PlayStarSound(float pitch)
{
    // The stream keeps the pitch short: 1.5 gives "star 1.5" and 2 gives "star 2", where
    // std::to_string would write "2.000000".
    std::ostringstream detail;
    detail << "star " << pitch;
    Record("sound", detail.str());
    if (SoundManager* sound = device.Instance<SoundManager>())
    {
        sound->PlayStarSound(pitch);
    }
}

bool StageManagerServices::FxMuted() const
{
    const SoundManager* sound = device.Instance<SoundManager>();
    // The live source wins over the field, as its switch can be changed without passing through
    // here. One effect source answers for both, since SetFxMuted sets them together.
    if (sound != nullptr && sound->audioSourceFx)
    {
        return sound->audioSourceFx->Mute();
    }
    return fxMuted;
}

void StageManagerServices::SetFxMuted(bool muted)
{
    // Kept even when a manager exists, so FxMuted still has an answer without a source. The stored
    // setting is not written here.
    fxMuted = muted;
    Record("sound", muted ? "fx off" : "fx on");
    if (SoundManager* sound = device.Instance<SoundManager>())
    {
        // Each source is tested on its own, so a missing one doesn't keep the other from being
        // switched.
        for (const Handle<AudioSource>& source : {sound->audioSourceFx, sound->audioSourceUIFx})
        {
            if (source)
            {
                source->SetMute(muted);
            }
        }
    }
}

bool StageManagerServices::MusicMuted() const
{
    const SoundManager* sound = device.Instance<SoundManager>();
    if (sound != nullptr && sound->musicSource)
    {
        return sound->musicSource->Mute();
    }
    return musicMuted;
}

void StageManagerServices::SetMusicMuted(bool muted)
{
    musicMuted = muted;
    Record("sound", muted ? "music off" : "music on");
    if (SoundManager* sound = device.Instance<SoundManager>(); sound != nullptr && sound->musicSource)
    {
        sound->musicSource->SetMute(muted);
    }
}

void StageManagerServices::PlayEffect(std::string_view effect, Vec2 at, Color color)
{
    Record("fx", std::string(effect) + " " + Describe(at, color));
    FxManager* fx = device.Instance<FxManager>();
    if (fx == nullptr)
    {
        return;
    }
    // A name outside this chain is recorded but plays nothing.
    if (effect == "paint")
    {
        fx->PlayPaintParticles(at, color);
    }
    else if (effect == "paintBad")
    {
        fx->PlayPaintBadParticles(at, color);
    }
    else if (effect == "rocket")
    {
        fx->PlayRocketEffect(at, color);
    }
    else if (effect == "destroyColorButton")
    {
        fx->PlayDestroyColorButtonFx(at, color);
    }
    else if (effect == "wild")
    {
        // The two wild effects share one call and differ in its flag. The point and colour reach
        // only the recorder.
        fx->PlayWildBoosterEffect(false);
    }
    else if (effect == "wildMatch")
    {
        fx->PlayWildBoosterEffect(true);
    }
}

void StageManagerServices::PlayHintEffect(Vec2 target, Color color, Vec2 trailStart)
{
    std::ostringstream detail;
    detail << "hint " << Describe(target, color) << " trail from " << trailStart.x << "," << trailStart.y;
    Record("fx", detail.str());
    if (FxManager* fx = device.Instance<FxManager>())
    {
        fx->PlayHintEffect(target, color, trailStart);
    }
}

bool StageManagerServices::RewardedAdReady() const
{
    if (const AdsManager* ads = device.Instance<AdsManager>())
    {
        return ads->RewardedAdReady();
    }
    return adReady;
}

void StageManagerServices::ShowRewardedVideo(Component& owner, std::function<void()> reward, bool restartAdTimer)
{
    Record("ads", restartAdTimer ? "show video, timer restarted" : "show video");
    // Bound to the popup that asked: a popup gone before the video pays gets nothing.
    OwnedAction bound(owner, std::move(reward));
    if (AdsManager* ads = device.Instance<AdsManager>())
    {
        ads->ShowRewardedVideo(std::move(bound), restartAdTimer);
        return;
    }
    if (adReady && adPays)
    {
        bound.Invoke("rewarded video");
    }
}

void StageManagerServices::UserLevelUp(int levelNumber, bool isMission)
{
    // Level 12 is recorded as "Mission 12" or "Stage 12".
    Record("analytics", (isMission ? "Mission " : "Stage ") + std::to_string(levelNumber));
    if (AnalyticsManager* analytics = device.Instance<AnalyticsManager>())
    {
        analytics->UserLevelUp(levelNumber, isMission);
    }
}

void StageManagerServices::AddMissionAchievement(std::string_view missionId)
{
    Record("achievement", "mission " + std::string(missionId));
    if (AchievementsManager* achievements = device.Instance<AchievementsManager>())
    {
        achievements->AddMissionAchievement(missionId);
    }
}

void StageManagerServices::AddAllStarsCompleteAchievement()
{
    Record("achievement", "all stars");
    if (AchievementsManager* achievements = device.Instance<AchievementsManager>())
    {
        achievements->AddAllStarsCompleteAchievement();
    }
}

bool StageManagerServices::HasLeaderboard() const
{
    return device.Instance<LeaderboardManager>() != nullptr;
}

void StageManagerServices::SendScore(int score, std::string_view stageId)
{
    // The note puts the id before the score, the reverse of the parameters: 120 points on "w1s10"
    // read "w1s10 120".
    Record("leaderboard", std::string(stageId) + " " + std::to_string(score));
    if (LeaderboardManager* leaderboard = device.Instance<LeaderboardManager>())
    {
        leaderboard->SendScore(score, stageId);
    }
}

void StageManagerServices::ShowLeaderboard()
{
    Record("leaderboard", "show");
    if (LeaderboardManager* leaderboard = device.Instance<LeaderboardManager>())
    {
        leaderboard->ShowLeaderboard();
    }
}

void StageManagerServices::SetLoser(bool value)
{
    // Kept here as well as passed on, so Loser() answers on a device without a platform manager.
    loser = value;
    if (PlatformManager* platform = device.Instance<PlatformManager>())
    {
        platform->SetLoser(value);
    }
}
}
