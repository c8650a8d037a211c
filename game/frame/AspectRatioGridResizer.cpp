/*
 * Enlarges its node once, at creation, when the canvas falls in the iphoneX band. The ratio
 * arithmetic and its text form come from AspectRatioResizer, while the band table here is its own
 * and narrower.
 */
#include "game/frame/AspectRatioGridResizer.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/frame/AspectRatioResizer.h"

namespace pq
{
SCREENRATIO AspectRatioGridResizer::RatioBand(float width, float height)
{
    // Only exact hundredths match: 375 by 812 gives 217 and is iphoneX, but 216 or 218 falls
    // through to none.
    switch (AspectRatioResizer::RatioHundredths(width, height))
    {
    case 178:
        return SCREENRATIO::ratio169;
    case 133:
        return SCREENRATIO::ratio34;
    case 160:
        return SCREENRATIO::ratio1610;
    case 217:
        return SCREENRATIO::iphoneX;
    default:
        return SCREENRATIO::none;
    }
}

SCREENRATIO AspectRatioGridResizer::GetCurrentAspectRatio() const
{
    const Vec2 screen = GetDevice().CanvasSize();
    Log::Debug("ASPECT ", AspectRatioResizer::AspectText(AspectRatioResizer::RatioHundredths(screen.x, screen.y)));
    return RatioBand(screen.x, screen.y);
}

void AspectRatioGridResizer::OnCreate()
{
    if (GetCurrentAspectRatio() == SCREENRATIO::iphoneX)
    {
        GetNode().rect.localScale = {1.2f, 1.2f};
    }
}
}
