#include "game/frame/ValueBoxUI.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/frame/FrameServices.h"

#include <algorithm>

namespace pq
{
void ValueBoxUI::IncreaseValue()
{
    Move(1);
}

void ValueBoxUI::DecreaseValue()
{
    Move(-1);
}

void ValueBoxUI::Move(int step)
{
    if (values.empty())
    {
        return;
    }
    GetDevice().Get<FrameServices>().PlayTapButtonSound();
    currentIndex += step;
    Log::Debug("Current index ", currentIndex);
    currentIndex = std::clamp(currentIndex, 0, static_cast<int>(values.size()) - 1);
    // A copy: a callback may change the list.
    const std::vector<std::function<void()>> callbacks = methods;
    for (const auto& callback : callbacks)
    {
        if (callback)
        {
            callback();
        }
    }
}
}
