#pragma once

#include "engine/core/Component.h"

#include <string_view>

namespace pq
{
class RadarChart;

// The player's statistics as two radar polygons only, set once when the popup starts: corner i
// is statistic i in STATS order, at count / 5000 of the radius.
class UserProfilePopup : public Component
{
public:
    static constexpr std::string_view templateName = "Popups/UserProfilePopup";

    Handle<RadarChart> radarPolygon1;
    Handle<RadarChart> radarPolygon2;

    void OnStart() override;
};
}
