/*
 * Fills the statistics card: captions and numbers first, then, after a pause, an ease of both
 * radar charts towards the saved counts. OnStart starts LerpStats, which has no end of its own
 * once it is easing and goes on frame by frame. Both buttons share one close guard, so whichever
 * is pressed first decides how the popup ends.
 */
#include "game/campaign/PlayerPopup.h"

#include "engine/core/Device.h"
#include "engine/ui/RadarChart.h"
#include "engine/ui/Text.h"
#include "game/campaign/AvatarTexts.h"
#include "game/data/StorageManager.h"
#include "game/frame/FrameServices.h"
#include "game/frame/SceneController.h"

#include <algorithm>
#include <array>
#include <string>

namespace pq
{
namespace
{
// The statistic list position shown at each radar corner, clockwise from the top:
// MentalAgility, Knowledge, Endurance, Intuition, Memory.
constexpr std::array<size_t, 5> cornerStat = {4, 2, 0, 1, 3};
}

void PlayerPopup::OnStart()
{
    AvatarTexts::Write(statsText.Get(), LOCALIZED_TEXT::stats, true);
    AvatarTexts::Write(knowledgeNameText.Get(), LOCALIZED_TEXT::knowledge, true);
    AvatarTexts::Write(enduranceNameText.Get(), LOCALIZED_TEXT::resistence, true);
    AvatarTexts::Write(mentalAgilityNameText.Get(), LOCALIZED_TEXT::mentalAgility, true);
    AvatarTexts::Write(intuitionNameText.Get(), LOCALIZED_TEXT::intuition, true);
    AvatarTexts::Write(memoryNameText.Get(), LOCALIZED_TEXT::Memory, true);
    lerpRoutine = StartRoutine([this] { return LerpStats(); });
}

Routine PlayerPopup::LerpStats()
{
    lerpTime = 0;
    StorageManager* store = StorageManager::Instance();
    // Without a store at this point the routine ends for good: the numbers keep the template's
    // text and the radars do not move, even if a store turns up later.
    if (store == nullptr)
    {
        co_return;
    }
    for (const StatDO& stat : store->userStats.StatsData())
    {
        Handle<Text> value;
        switch (stat.Stat())
        {
        case STATS::Endurance: value = enduranceText; break;
        case STATS::Intuition: value = intuitionText; break;
        case STATS::Knowledge: value = knowledgeText; break;
        case STATS::Memory: value = memoryText; break;
        case STATS::MentalAgility: value = mentalAgilityText; break;
        }
        if (Text* text = value.Get())
        {
            // The stored count includes the floor, so 1250 reads as 250 here, while the radar
            // below uses the full count: 1250 / 5000 = 0.25.
            text->text = std::to_string(stat.Count() - Stats::MinCount);
            text->GetNode().SetActive(true);
        }
    }
    co_await Seconds(valuesWait);
    while (true)
    {
        lerpTime += GetDevice().DeltaTime();
        // The factor climbs from 0 to 1 in five seconds and applies to the distance still left.
        // After one second it is 0.2, so a corner at 0.2 with target 0.6 moves to 0.28 in that
        // frame. Once it is 1, a corner sits on its target and follows a changed count at once.
        const float factor = std::clamp(lerpTime * 0.2f, 0.0f, 1.0f);
        // Looked up again in each round, because the store may have gone while the routine was
        // suspended.
        store = StorageManager::Instance();
        if (store != nullptr)
        {
            const std::vector<StatDO>& stats = store->userStats.StatsData();
            for (RadarChart* radar : {mainPlayerRadar1.Get(), mainPlayerRadar2.Get()})
            {
                if (radar == nullptr)
                {
                    continue;
                }
                // Corner 0 reads list position 4, so a list with fewer than five entries ends the
                // loop at once and moves no corner.
                for (size_t corner = 0; corner < cornerStat.size() && cornerStat[corner] < stats.size(); ++corner)
                {
                    const float target = static_cast<float>(stats[cornerStat[corner]].Count()) / Stats::MaxCount;
                    const float from = radar->Value(corner);
                    radar->SetValue(corner, from + (target - from) * factor);
                }
                radar->SetDirty();
            }
        }
        co_await NextFrame();
    }
}

void PlayerPopup::OnEditAvatarButtonClick()
{
    // A second press, on this button or the other, would start another scene load or close the
    // popup twice.
    if (!closeGuard.Begin())
    {
        return;
    }
    Device& device = GetDevice();
    device.Get<FrameServices>().PlayTapButtonSound();
    if (auto* controller = device.FindObjectOfType<SceneController>())
    {
        controller->LoadScene("CustomFlagScene");
    }
    else
    {
        device.LoadScene("CustomFlagScene");
    }
    PopupIdiom::DetachButtonsGroup(buttonsGroup.Get(), popupBgImage.Get());
    PopupIdiom::CloseAndDestroy(GetNode(), closeDelay);
}

void PlayerPopup::OnCloseButtonClick()
{
    if (!closeGuard.Begin())
    {
        return;
    }
    GetDevice().Get<FrameServices>().PlaySlideSound();
    // Stops the easing, so the radars hold still while the popup closes.
    StopRoutine(lerpRoutine);
    PopupIdiom::DetachButtonsGroup(buttonsGroup.Get(), popupBgImage.Get());
    PopupIdiom::CloseAndDestroy(GetNode(), closeDelay);
}
}
