/*
 * Drives a booster button's cool-down and its count badge, two parts that do not affect each
 * other. StartCd arms the timer, OnFrame drains the fill until maxTime is reached, and the count
 * methods write the badge and whether the button takes taps.
 */
#include "game/stage/BoosterButtonUI.h"

#include "engine/core/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

#include <string>

namespace pq
{
void BoosterButtonUI::StartCd(float cdTime)
{
    // Written as a negated comparison so that a NaN length is refused as well; maxTime is
    // therefore above 0 whenever OnFrame divides by it.
    if (cdActive || !(cdTime > 0))
    {
        return;
    }
    if (UiImage* image = cdImage.Get())
    {
        image->fillAmount = 1;
        image->GetNode().SetActive(true);
    }
    cdActive = true;
    maxTime = cdTime;
    time = 0;
}

void BoosterButtonUI::OnFrame()
{
    if (!cdActive)
    {
        return;
    }
    time += GetDevice().DeltaTime();
    UiImage* image = cdImage.Get();
    if (image != nullptr)
    {
        // The fill is the share of time still left: 1.2 s into a 3 s cool-down it is 1 - 0.4 =
        // 0.6.
        image->fillAmount = 1 - time / maxTime;
    }
    if (time >= maxTime)
    {
        cdActive = false;
        if (image != nullptr)
        {
            image->GetNode().SetActive(false);
        }
    }
}

void BoosterButtonUI::UpdateCount(int boosterAmount, bool hasBoosterPack)
{
    if (Text* text = boosterCountText.Get())
    {
        text->text = std::to_string(boosterAmount);
    }
    Node* group = countGroup.Get();
    Button* button = boosterButton.Get();
    if (boosterAmount <= 0)
    {
        if (group != nullptr)
        {
            group->SetActive(false);
        }
        // Without the pack the button's state is left as it was, not switched on.
        if (hasBoosterPack && button != nullptr)
        {
            button->SetInteractable(false);
        }
        return;
    }
    if (group != nullptr)
    {
        group->SetActive(true);
    }
    if (button != nullptr)
    {
        button->SetInteractable(true);
    }
}

void BoosterButtonUI::ClearCount()
{
    if (Text* text = boosterCountText.Get())
    {
        text->text.clear();
    }
    if (Node* group = countGroup.Get())
    {
        group->SetActive(false);
    }
    if (Button* button = boosterButton.Get())
    {
        button->SetInteractable(false);
    }
}
}
