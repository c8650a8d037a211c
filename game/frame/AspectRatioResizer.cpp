/*
 * Measures the canvas as height over width, turns that into a band and applies the band's list of
 * element changes. It runs once, from OnCreate, after which the component destroys itself. The
 * measuring functions are static and keep no state, so they also serve callers without an
 * instance.
 */
#include "game/frame/AspectRatioResizer.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pq
{
int AspectRatioResizer::RatioHundredths(float width, float height)
{
    // The negated comparisons also catch NaN, which a plain test for zero or less would let
    // through. The -1 matches no case in the band table and so ends as none.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
    {
        return -1;
    }
    const double ratio = static_cast<double>(height) / static_cast<double>(width);
    // nearbyint rounds halves to the even neighbour under the default rounding mode.
    return static_cast<int>(std::nearbyint(ratio * 100));
}

SCREENRATIO AspectRatioResizer::RatioBand(float width, float height)
{
    // Each ratio accepts its neighbouring hundredths too, so slightly odd screens keep their
    // layout. 1080 by 2280 gives 211 and is ratio199, while 1080 by 2160 gives 200 and is none.
    switch (RatioHundredths(width, height))
    {
    case 177:
    case 178:
    case 179:
        return SCREENRATIO::ratio169;
    case 132:
    case 133:
    case 134:
        return SCREENRATIO::ratio34;
    case 159:
    case 160:
    case 161:
        return SCREENRATIO::ratio1610;
    case 216:
    case 217:
    case 218:
        return SCREENRATIO::iphoneX;
    case 202:
    case 203:
    case 204:
    case 210:
    case 211:
    case 212:
        return SCREENRATIO::ratio199;
    default:
        return SCREENRATIO::none;
    }
}

std::string AspectRatioResizer::AspectText(int hundredths)
{
    char text[32];
    // The -1 of an unusable screen is raised to 0 first; 178 prints as 1.78.
    std::snprintf(text, sizeof text, "%.2f", std::max(0, hundredths) / 100.0);
    return text;
}

SCREENRATIO AspectRatioResizer::GetCurrentAspectRatio() const
{
    const Vec2 screen = GetDevice().CanvasSize();
    Log::Debug("ASPECT ", AspectText(RatioHundredths(screen.x, screen.y)));
    return RatioBand(screen.x, screen.y);
}

void AspectRatioResizer::OnCreate()
{
    switch (GetCurrentAspectRatio())
    {
    case SCREENRATIO::ratio169:
        Apply(elements16by9);
        break;
    case SCREENRATIO::ratio34:
        Apply(elements3by4);
        break;
    case SCREENRATIO::ratio1610:
        Apply(elements16by10);
        break;
    case SCREENRATIO::iphoneX:
        Apply(elementsIphoneX);
        break;
    case SCREENRATIO::ratio199:
        Apply(elements19by9);
        break;
    case SCREENRATIO::none:
        break;
    }
    GetDevice().Destroy(this);
}

void AspectRatioResizer::Apply(const std::vector<UIRatioDependence>& list)
{
    for (const UIRatioDependence& change : list)
    {
        // An entry whose element is unset or gone is passed over, and the rest of the list still
        // applies.
        Node* element = change.rect.Get();
        if (element == nullptr)
        {
            continue;
        }
        if (change.changePosition)
        {
            element->rect.anchoredPosition = change.position;
        }
        if (change.changeScale)
        {
            element->rect.localScale = change.scale;
        }
        if (change.increasePosition)
        {
            // Added last, so it counts from the new position if one was set: y 100 with an offset
            // of -20 ends at 80. Otherwise it shifts the element from where it stood.
            element->rect.anchoredPosition += change.amountPosition;
        }
    }
}
}
