/*
 * Each frame computes the horizontal offset afresh from the device time: at speed 0.001, 60
 * seconds give 0.06.
 */
#include "game/frame/ScrollMaterialUI.h"

#include "engine/core/Device.h"

namespace pq
{
void ScrollMaterialUI::OnStart()
{
    if (!image)
    {
        image = GetComponent<UiImage>();
    }
}

void ScrollMaterialUI::OnFrame()
{
    offset = {static_cast<float>(GetDevice().Time()) * speed, 0};
}
}
