#pragma once

#include "tools/flagc/ColorScience.h"
#include "tools/flagc/Rgba.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace flagc
{
struct LibraryColor
{
    std::string name;
    std::string family;
    Rgba color;
    Lab lab;
};

// The compiler's view of the game's colour library: the palette pool every flag colour is
// snapped to, with a family per colour, and the start and highlight shades that no flag colour
// may equal. Read once from the JSON the game ships; distances between pool colours are cached.
class ColorLibrary
{
public:
    static std::optional<ColorLibrary> Parse(const std::string& jsonText, std::string& error);
    static std::optional<ColorLibrary> Load(const std::string& path, std::string& error);

    const std::vector<LibraryColor>& Colors() const { return colors; }
    int Size() const { return int(colors.size()); }
    const LibraryColor& operator[](int index) const { return colors[std::size_t(index)]; }

    // Index of the pool colour nearest to the given one by CIEDE2000.
    int Nearest(const Rgba& color) const;
    // Index of the pool colour of that name, or -1.
    int Find(std::string_view name) const;
    double Distance(int first, int second) const { return distances[std::size_t(first) * colors.size() + second]; }

    const std::vector<Rgba>& GreyScale() const { return greyScale; }
    const std::vector<Rgba>& BlackScale() const { return blackScale; }
    const Rgba& SelectedZoneColor() const { return selectedZoneColor; }

    static const std::vector<std::string>& Families();

private:
    std::vector<LibraryColor> colors;
    std::vector<double> distances;
    std::vector<Rgba> greyScale;
    std::vector<Rgba> blackScale;
    Rgba selectedZoneColor;
};
}
