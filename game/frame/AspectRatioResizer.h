#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/data/GameEnumerations.h"

#include <string>
#include <vector>

namespace pq
{
// One change of an interface element for a screen-ratio band, applied in this order: the new
// anchored position, the new scale, then the added offset.
struct UIRatioDependence
{
    Handle<Node> rect;
    bool changeScale = false;
    // The canvas is flat, so only x and y of a scale mean anything.
    Vec2 scale{1, 1};
    bool changePosition = false;
    Vec2 position;
    bool increasePosition = false;
    Vec2 amountPosition;
};

// Picks the layout variant of the screen's aspect band when it is created, applies that band's
// list of changes and removes itself. The band is the screen's height over its width rounded to
// two decimals (ties to even) and read from a table; a band outside the table changes nothing.
class AspectRatioResizer : public Component
{
public:
    std::vector<UIRatioDependence> elements16by10;
    std::vector<UIRatioDependence> elements16by9;
    std::vector<UIRatioDependence> elements3by4;
    std::vector<UIRatioDependence> elementsIphoneX;
    std::vector<UIRatioDependence> elements19by9;

    // The band of a screen size; a screen without width or height is `none`.
    static SCREENRATIO RatioBand(float width, float height);
    // Height over width in hundredths, ties to even; -1 for a screen without width or height.
    static int RatioHundredths(float width, float height);
    // "1.78"; "0.00" for a screen without width or height.
    static std::string AspectText(int hundredths);
    SCREENRATIO GetCurrentAspectRatio() const;

    void OnCreate() override;

private:
    static void Apply(const std::vector<UIRatioDependence>& list);
};
}
