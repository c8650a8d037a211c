#pragma once

#include "tools/flagc/Image.h"

#include <optional>
#include <string>

namespace flagc
{
// Renders flag artwork with librsvg into a canvas of a given size: the drawing keeps its own
// proportions, is fitted and centred, and leaves the rest transparent. Every shape is drawn
// without antialiasing, so each pixel carries one fill colour of the artwork and no blend.
class SvgRasterizer
{
public:
    static std::optional<Image> RenderFile(const std::string& path, int width, int height, std::string& error);
    static std::optional<Image> RenderText(const std::string& svgText, int width, int height, std::string& error);
};
}
