#pragma once

#include "tools/images/Colour.h"

#include <string>

namespace pq::images
{
// The mechanic header images: a wide glossy button shape in the mechanic's colour, with a waving
// flag at each end and the middle left plain for the stage title the game writes over it. All
// headers share one size, so any of them fits the same place on screen.
class HeaderPainter
{
public:
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 220;

    // Writes the PNG; false with a message on failure.
    static bool Paint(Colour base, const std::string& path, std::string& error);
};
}
