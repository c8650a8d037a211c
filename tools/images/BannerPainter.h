#pragma once

#include "tools/images/FontFace.h"

#include <string>

namespace pq::images
{
// The share banner sent along with the game's link: the name "Pennaquil" in letters of many
// colours over a sky with bunting and waving flags, and a one-line invitation under it.
class BannerPainter
{
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 500;

    // Writes the PNG; false with a message on failure.
    static bool Paint(const FontFace& font, const std::string& path, std::string& error);
};
}
