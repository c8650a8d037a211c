/*
 * Drives the alpha of a graphic up and down by counting frames, and fades it out on request. While
 * markForStop is set the pulse stands still, so the fade routine alone writes the alpha; both ways
 * of stopping clear the flag before they deactivate the node.
 */
#include "game/frame/AlphaZigZagUI.h"

#include "engine/core/Device.h"

#include <algorithm>
#include <cmath>

namespace pq
{
void AlphaZigZagUI::OnStart()
{
    if (!image)
    {
        image = GetComponent<Graphic>();
    }
}

void AlphaZigZagUI::OnFrame()
{
    if (markForStop)
    {
        return;
    }
    ++frame;
    // A frequency of zero or less never steps (and never divides by zero).
    const bool step = frecuenciaSpawm > 0 && std::fmod(static_cast<double>(frame), static_cast<double>(frecuenciaSpawm)) == 0;
    if (step)
    {
        alpha = std::clamp(alpha + sentido * speed, 0, 255);
        // Full and zero alpha turn too: a band reaching 255 or 0 could never be passed.
        if (alpha > maxAlpha || alpha >= 255)
        {
            sentido = -1;
        }
        else if (alpha < minAlpha || alpha <= 0)
        {
            sentido = 1;
        }
        ShowAlpha(alpha);
    }
    // Tested on every running frame and by equality, so the steps must land on maxAlpha: from 0, a
    // speed of 5 meets 200, while 7 goes from 196 to 203.
    if (markForDestroy && alpha == maxAlpha)
    {
        StopAllRoutines();
        GetDevice().Destroy(this);
    }
}

void AlphaZigZagUI::StopAlphaZigZag()
{
    if (markForStop)
    {
        return;
    }
    frame = 0;
    markForStop = true;
    sentido = 1;
    alpha = 0;
    // An inactive component gets the end state of the fade at once instead of a routine.
    if (!IsActiveAndEnabled())
    {
        ShowAlpha(0);
        markForStop = false;
        GetNode().SetActive(false);
        return;
    }
    StartRoutine(FadeOut());
}

Routine AlphaZigZagUI::FadeOut()
{
    while (Graphic* graphic = image.Get())
    {
        if (graphic->color.a == 0)
        {
            break;
        }
        const double fraction = graphic->color.a / 255.0;
        // Rounding down makes each step take 11 off, 255 to 244 to 233, until the maximum with 0
        // ends it.
        graphic->color.a = static_cast<uint8_t>(std::floor(std::max(0.0, fraction - 0.04) * 255));
        co_await NextFrame();
    }
    ShowAlpha(0);
    markForStop = false;
    GetNode().SetActive(false);
}

void AlphaZigZagUI::ShowAlpha(int value)
{
    if (Graphic* graphic = image.Get())
    {
        graphic->color.a = static_cast<uint8_t>(value);
    }
}
}
