/*
 * Shows the next reward flag and sweeps the fill from the balance shown last time up to the
 * present one. Begin serves both the first showing and a reset; it stops a running sweep before
 * starting Fill again, since two of them would push startComboPoints at once. The balances live in
 * RewardManager, while this component keeps the position of the sweep.
 */
#include "game/campaign/RewardBar.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "engine/core/Routine.h"
#include "game/data/RewardManager.h"

#include <algorithm>

namespace pq
{
void RewardBar::OnStart()
{
    Begin(false);
    if (GetDevice().ActiveSceneName() == "StageScene")
    {
        if (auto* animator = GetNode().GetComponent<Animator>())
        {
            GetDevice().Destroy(animator);
        }
    }
}

void RewardBar::ResetBar()
{
    Begin(true);
}

void RewardBar::Begin(bool reset)
{
    RewardManager* rewards = RewardManager::Instance();
    const RewardFlag* next = rewards != nullptr ? rewards->GetNextRewardedFlag() : nullptr;
    nextReward = next != nullptr ? std::optional<RewardFlag>(*next) : std::nullopt;
    if (nextReward)
    {
        if (UiImage* image = flagImage.Get())
        {
            image->sprite = GetDevice().GetResources().LoadImage(nextReward->Sprite());
        }
    }
    if (rewards != nullptr)
    {
        // Read before it is overwritten: the old value is where the sweep starts, and storing the
        // present balance keeps the same points from being swept again next time.
        startComboPoints = static_cast<float>(rewards->LastColorPoints());
        rewards->SetLastColorPoints(rewards->ColorPoints());
    }
    StopRoutine(filling);
    // A price of zero or less is treated like no reward, as the width is a division by the price.
    if (!nextReward || nextReward->Points() <= 0)
    {
        // SetWidth cuts this to barMaxLength, so the bar is simply full.
        SetWidth(900);
        if (reset)
        {
            GetNode().SetActive(false);
        }
        return;
    }
    SetWidth(startComboPoints * barMaxLength / static_cast<float>(nextReward->Points()));
    finish = false;
    filling = StartRoutine(Fill());
}

Routine RewardBar::Fill()
{
    auto balance = [] {
        const RewardManager* rewards = RewardManager::Instance();
        return rewards != nullptr ? static_cast<float>(rewards->ColorPoints()) : 0.0f;
    };
    float step = 0;
    while (startComboPoints < balance())
    {
        // The step itself grows and is added whole, so the sweep gathers speed: frames of 0.1 s
        // add 0.05, then 0.10, then 0.15 points. A balance at or below the start skips the loop
        // and finishes at once.
        step += 0.5f * GetDevice().DeltaTime();
        startComboPoints += step;
        SetWidth(startComboPoints * barMaxLength / static_cast<float>(nextReward->Points()));
        co_await NextFrame();
    }
    finish = true;
}

void RewardBar::SetWidth(float width)
{
    if (Node* fill = bar.Get())
    {
        fill->rect.sizeDelta.x = std::clamp(width, 0.0f, barMaxLength);
    }
}

float RewardBar::BarWidth() const
{
    const Node* fill = bar.Get();
    return fill != nullptr ? fill->rect.sizeDelta.x : 0;
}
}
