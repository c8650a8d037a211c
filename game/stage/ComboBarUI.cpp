#include "game/stage/ComboBarUI.h"

#include "engine/core/Device.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

#include <algorithm>
#include <string>

namespace pq
{
namespace
{
// The bar drains at half the clock's pace: a full bar empties in ten seconds.
constexpr float drainRate = 0.5f;
// What one combo adds to the bar.
constexpr float comboTime = 2.0f;
}

void ComboBarUI::SetupColor(Color color)
{
    for (UiImage* circle : {circle1.Get(), circle2.Get()})
    {
        if (circle != nullptr)
        {
            circle->color = color;
        }
    }
}

void ComboBarUI::StartComboBar()
{
    draining.Stop();
    comboLevel = 1;
    time = 0;
    blockBar = false;
    // The drain reads the fill to learn whether the bar was full or empty; a fill left over from
    // an earlier run (or the image's default of full) would block or reset the new bar.
    if (UiImage* image = radialImage.Get())
    {
        image->fillAmount = 0;
    }
    draining = StartRoutine(Drain());
}

void ComboBarUI::IcreaseCombo()
{
    if (!blockBar)
    {
        time += comboTime;
        // Shown at once, so the drain does not take a bar that was just filled for an empty one.
        if (UiImage* image = radialImage.Get())
        {
            image->fillAmount = std::clamp(time, 0.0f, maxTime) / maxTime;
        }
    }
    comboLevel = std::min(comboLevel + 1, maxComboLevel);
}

Routine ComboBarUI::Drain()
{
    // The first step waits for the next frame, so combos of the starting frame count before the
    // drain looks at the bar.
    while (true)
    {
        co_await NextFrame();
        DrainStep(GetDevice().DeltaTime());
    }
}

void ComboBarUI::DrainStep(float deltaTime)
{
    UiImage* image = radialImage.Get();
    if (image != nullptr)
    {
        if (image->fillAmount == 1)
        {
            blockBar = true;
        }
        else if (image->fillAmount == 0)
        {
            blockBar = false;
            comboLevel = 0;
        }
    }
    time = std::clamp(time - drainRate * deltaTime, 0.0f, maxTime);
    if (image != nullptr)
    {
        image->fillAmount = time / maxTime;
    }
    if (Text* label = text.Get())
    {
        label->text = "x" + std::to_string(std::clamp(comboLevel + 1, 1, maxComboLevel));
    }
}
}
