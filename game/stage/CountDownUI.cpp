/*
 * Counts down in a routine that takes one off timeLeft, waits a second and then shows the new
 * value.
 */
#include "game/stage/CountDownUI.h"

#include "engine/core/Device.h"
#include "engine/ui/Text.h"
#include "game/stage/HudServices.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace pq
{
namespace
{
// The count ticks while fewer seconds than this are left.
constexpr float tickBelow = 3;
// Keeps a wild start value inside what the text can show.
constexpr float longestCount = 1e6f;
}

void CountDownUI::StartCountDown(float time, bool destroy)
{
    markForDestroy = destroy;
    // NaN and infinity become 0, since converting them to int for the text would be undefined.
    timeLeft = std::isfinite(time) ? std::clamp(time, -longestCount, longestCount) : 0;
    // A count still running must stop first, or two routines would both lower timeLeft.
    counting.Stop();
    ShowTimeLeft();
    counting = StartRoutine(Count());
}

void CountDownUI::StopCountDown()
{
    counting.Stop();
}

Routine CountDownUI::Count()
{
    while (timeLeft > 0)
    {
        // Started at 3, the text reads 3, then 2, 1 and 0 after one, two and three seconds, and
        // the count ends at four.
        timeLeft -= 1;
        co_await Seconds(1);
        if (timeLeft < tickBelow)
        {
            GetDevice().Get<HudServices>().PlayCountDownSound(1);
        }
        ShowTimeLeft();
    }
    co_await Seconds(1);
    if (markForDestroy)
    {
        GetDevice().Destroy(&GetNode());
    }
}

void CountDownUI::ShowTimeLeft()
{
    if (Text* text = countDownText.Get())
    {
        text->text = std::to_string(static_cast<int>(timeLeft));
    }
}
}
