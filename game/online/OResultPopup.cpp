/*
 * Presents the end of an online match and leads the player out of it. Setup stores the match's
 * data and has to come before OnStart, which reads it to write the outcome, avatar and points and
 * then starts its routines. One shows the statistics and keeps easing the radars; the other waits
 * for a rewarded ad before offering the video button. Home and retry share Close, which leaves the
 * room, stops both routines and hands over to a delayed scene change that destroys the popup.
 */
#include "game/online/OResultPopup.h"

#include "engine/core/Device.h"
#include "engine/app/EventRecorder.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RadarChart.h"
#include "engine/ui/Text.h"
#include "game/campaign/AvatarTexts.h"
#include "game/campaign/PlayerAvatarUI.h"
#include "game/data/RewardManager.h"
#include "game/data/StorageManager.h"
#include "game/data/StoredSettings.h"
#include "game/services/AchievementsManager.h"
#include "game/stage/MultiLocalText.h"
#include "game/stage/StageManagerServices.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace pq
{
namespace
{
// The statistic shown at each radar corner, clockwise from the top.
constexpr std::array<STATS, 5> cornerStat = {STATS::MentalAgility, STATS::Knowledge, STATS::Endurance, STATS::Intuition, STATS::Memory};

// A missing button is skipped. Active without interactable leaves the button visible but dead to
// taps, which Close uses while the popup goes away.
void SetButton(const Handle<Button>& button, bool active, bool interactable)
{
    if (Button* b = button.Get())
    {
        b->GetNode().SetActive(active);
        b->SetInteractable(interactable);
    }
}

void CountOutcome(SettingsStore& settings, PREFSKEYS key)
{
    StoredSettings::SetInt(settings, key, StoredSettings::GetInt(settings, key) + 1);
}

// Returns the live statistics by reference; without a store, the static default object keeps that
// reference valid after the return.
const Stats& OwnStats()
{
    static const Stats fresh;
    const StorageManager* store = StorageManager::Instance();
    return store != nullptr ? store->userStats : fresh;
}
}

void OResultPopup::Setup(OnlineResultData result)
{
    data = std::move(result);
}

std::string OResultPopup::ChangeText(int change)
{
    if (change >= 1)
    {
        return "+" + std::to_string(change);
    }
    if (change < 0)
    {
        // Widened to 64 bits before the sign is dropped, since negating the lowest int would
        // overflow: -67 gives "-67", and -2147483648 keeps all its digits.
        return "-" + std::to_string(-static_cast<int64_t>(change));
    }
    return "0";
}

Color OResultPopup::ChangeColor(int change)
{
    // Zero gets a colour with no alpha, so the "0" is written but can't be seen.
    return change >= 1 ? gainColor : change < 0 ? lossColor : noChangeColor;
}

void OResultPopup::OnStart()
{
    for (Text* text : {resultText.Get(), popupTitleText.Get()})
    {
        MultiLocalText::ApplySpecialFont(text);
    }
    ShowOutcome();
    WriteNames();
    if (PlayerAvatarUI* avatar = oponentAvatarUI.Get(); avatar != nullptr && data.opponentFlag)
    {
        avatar->SetupAvatar(*data.opponentFlag);
    }
    if (Text* points = colorPointsText.Get())
    {
        points->text = std::to_string(data.colorPoints);
    }
    lerpRoutine = StartRoutine([this] { return LerpStats(); });
    SetButton(homeButton, true, true);
    SetButton(retryButton, true, true);
    // Hidden until an ad is ready. With no points to double, the waiting routine isn't started and
    // the button stays hidden.
    SetButton(videoButton, false, false);
    if (data.colorPoints > 0)
    {
        videoRoutine = StartRoutine([this] { return EnableButtonWhenAddReady(); });
    }
}

void OResultPopup::ShowOutcome()
{
    Device& device = GetDevice();
    StageManagerServices& services = device.Get<StageManagerServices>();
    outcome = data.end.Outcome();
    Text* result = resultText.Get();
    auto write = [&](LOCALIZED_TEXT key, Color color) {
        if (result != nullptr)
        {
            result->text = MultiLocalText::Localized(key);
            result->color = color;
        }
    };
    switch (outcome)
    {
    case OnlineOutcome::Defeat:
        write(LOCALIZED_TEXT::defeat, defeatColor);
        CountOutcome(device.Settings(), PREFSKEYS::defeatCount);
        services.PlayLoseSound();
        break;
    case OnlineOutcome::Victory:
        write(LOCALIZED_TEXT::victory, victoryColor);
        services.PlayWinSound();
        for (const Handle<Node>& fireworks : {data.fireworks0, data.fireworks1})
        {
            if (Node* node = fireworks.Get())
            {
                node->SetActive(true);
            }
        }
        // An uncounted victory has already got its text, sound and fireworks; it skips the stored
        // count, the recorded event and the achievement.
        if (data.end.CountedVictory())
        {
            CountOutcome(device.Settings(), PREFSKEYS::victoryCount);
            device.Get<EventRecorder>().Record("achievement", "online victory");
            if (AchievementsManager* achievements = device.Instance<AchievementsManager>())
            {
                achievements->AddMultiplayerAchievement();
            }
        }
        break;
    case OnlineOutcome::Draw:
        CountOutcome(device.Settings(), PREFSKEYS::drawCount);
        write(LOCALIZED_TEXT::draw, drawColor);
        services.PlayWinSound();
        break;
    }
}

void OResultPopup::WriteNames()
{
    AvatarTexts::Write(knowledgeNameText.Get(), LOCALIZED_TEXT::knowledge, true);
    AvatarTexts::Write(enduranceNameText.Get(), LOCALIZED_TEXT::resistence, true);
    AvatarTexts::Write(mentalAgilityNameText.Get(), LOCALIZED_TEXT::mentalAgility, true);
    AvatarTexts::Write(intuitionNameText.Get(), LOCALIZED_TEXT::intuition, true);
    AvatarTexts::Write(memoryNameText.Get(), LOCALIZED_TEXT::Memory, true);
    AvatarTexts::Write(popupTitleText.Get(), LOCALIZED_TEXT::onlineResultPopup, true);
}

Node* OResultPopup::ChangeParentOf(STATS stat) const
{
    switch (stat)
    {
    case STATS::Endurance: return enduranceParentText.Get();
    case STATS::Intuition: return intuitionParentText.Get();
    case STATS::Knowledge: return knowledgeParentText.Get();
    case STATS::Memory: return memoryParentText.Get();
    case STATS::MentalAgility: return mentalAgilityParentText.Get();
    }
    return nullptr;
}

Text* OResultPopup::ValueTextOf(STATS stat) const
{
    switch (stat)
    {
    case STATS::Endurance: return enduranceText.Get();
    case STATS::Intuition: return intuitionText.Get();
    case STATS::Knowledge: return knowledgeText.Get();
    case STATS::Memory: return memoryText.Get();
    case STATS::MentalAgility: return mentalAgilityText.Get();
    }
    return nullptr;
}

Text* OResultPopup::ChangeTextOf(STATS stat) const
{
    // The enum's number is the index into the five handles; a value outside them gives null.
    const int index = static_cast<int>(stat);
    return index >= 0 && index < static_cast<int>(changeTexts.size()) ? changeTexts[index].Get() : nullptr;
}

// Writes the current counts, adds this match's changes after a pause, then eases the radars frame
// by frame with no end of its own, until Close stops it.
Routine OResultPopup::LerpStats()
{
    lerpTime = 0;
    for (const StatDO& stat : OwnStats().StatsData())
    {
        if (Text* value = ValueTextOf(stat.Stat()))
        {
            // Counts are shown relative to the lowest one, so a statistic at MinCount reads 0.
            value->text = std::to_string(stat.Count() - Stats::MinCount);
        }
    }
    co_await Seconds(changesWait);
    Device& device = GetDevice();
    for (const StatDO& change : data.statsAdquired)
    {
        Node* parent = ChangeParentOf(change.Stat());
        if (parent == nullptr)
        {
            continue;
        }
        Node* node = device.Instantiate(changeTextTemplate, parent);
        Text* text = node != nullptr ? node->GetComponentInChildren<Text>(true) : nullptr;
        if (text == nullptr)
        {
            continue;
        }
        text->text = ChangeText(change.Count());
        text->color = ChangeColor(change.Count());
        text->fontSize = changeFontSize;
        // Stored under the same index ChangeTextOf reads. A second entry for one statistic would
        // replace the handle, while the first text stays on its parent.
        changeTexts[static_cast<size_t>(change.Stat())] = text;
    }
    co_await Seconds(radarsWait);
    while (true)
    {
        lerpTime += GetDevice().DeltaTime();
        // The share of the remaining way covered this frame grows with time: 0.2 after one second,
        // 0.5 after 2.5, and 1 from five seconds on, when the chart lands on its target.
        const float factor = std::min(1.0f, 0.2f * lerpTime);
        auto ease = [&](RadarChart* radar, const Stats& stats) {
            if (radar == nullptr)
            {
                return;
            }
            for (size_t corner = 0; corner < cornerStat.size(); ++corner)
            {
                // The opponent's counts come from the other device: the chart stays in 0..1.
                const float target = std::clamp(static_cast<float>(OnlineStatsRule::CountOf(stats, cornerStat[corner])) / Stats::MaxCount, 0.0f, 1.0f);
                // Starts from the drawn value, not a remembered one: at 0.2 with target 0.7 and
                // factor 0.4, the corner moves to 0.4.
                const float from = radar->Value(corner);
                radar->SetValue(corner, from + (target - from) * factor);
            }
            radar->SetDirty();
        };
        const Stats& own = OwnStats();
        ease(mainPlayerRadar1.Get(), own);
        ease(mainPlayerRadar2.Get(), own);
        ease(oponentPlayerRadar1.Get(), data.opponentStats);
        ease(oponentPlayerRadar2.Get(), data.opponentStats);
        co_await NextFrame();
    }
}

Routine OResultPopup::EnableButtonWhenAddReady()
{
    SetButton(videoButton, false, false);
    const StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    while (!services.RewardedAdReady())
    {
        co_await NextFrame();
    }
    SetButton(videoButton, true, true);
}

void OResultPopup::OnVideoButtonClick()
{
    if (videoPaid || closeGuard.Closing())
    {
        return;
    }
    // The callback holds a handle, not a bare pointer, because the popup may be destroyed before
    // the video ends; the handle then yields null and nothing is called.
    GetDevice().Get<StageManagerServices>().ShowRewardedVideo(*this, [popup = Handle<OResultPopup>(this)] {
        if (OResultPopup* self = popup.Get())
        {
            self->RewardVideoHandler();
        }
    }, true);
}

void OResultPopup::RewardVideoHandler()
{
    // One video doubles the match's points once.
    if (videoPaid)
    {
        return;
    }
    videoPaid = true;
    SetButton(videoButton, false, false);
    if (Text* points = colorPointsText.Get())
    {
        // Doubled in 64 bits so that a large count can't overflow.
        points->text = std::to_string(int64_t(data.colorPoints) * 2);
    }
    if (RewardManager* rewards = RewardManager::Instance())
    {
        // Adds the points once more, not twice, because the match has already added them: 40
        // points show as 80 here and 40 are added.
        rewards->AddColorPoints(data.colorPoints);
    }
}

void OResultPopup::OnClickHomeButton()
{
    Close(data.goHome);
}

void OResultPopup::OnClickRetryButton()
{
    Close(data.reMatch);
}

void OResultPopup::Close(std::function<void()> sceneChange)
{
    // The first button wins: a later tap on home or retry ends here, so the room is left once and
    // one scene change runs.
    if (!closeGuard.Begin())
    {
        return;
    }
    if (data.exitRoom)
    {
        data.exitRoom();
    }
    SetButton(homeButton, true, false);
    SetButton(retryButton, true, false);
    // Keeps the video button as visible as it was and just blocks taps; the null test comes first
    // because the handle is dereferenced after it.
    SetButton(videoButton, videoButton.Get() != nullptr && videoButton->GetNode().ActiveSelf(), false);
    GetDevice().Get<StageManagerServices>().PlaySlideSound();
    // Stopped before the delay; otherwise the video routine could make its button tappable again
    // while the popup closes.
    StopRoutine(lerpRoutine);
    StopRoutine(videoRoutine);
    PopupIdiom::DetachButtonsGroup(buttonsGroup.Get(), popupBgImage.Get());
    PopupIdiom::SetTrigger(GetNode(), "Close");
    StartRoutine([this, change = std::move(sceneChange)]() mutable { return CloseWithDelay(std::move(change)); });
}

// Takes the function by value so that it lives in the routine's frame across the wait, after the
// lambda's own copy was moved from.
Routine OResultPopup::CloseWithDelay(std::function<void()> sceneChange)
{
    co_await Seconds(closeDelay);
    if (sceneChange)
    {
        sceneChange();
    }
    else
    {
        Log::Warning("OResultPopup: no scene to go to; the popup only closes");
    }
    GetDevice().Destroy(&GetNode());
}
}
