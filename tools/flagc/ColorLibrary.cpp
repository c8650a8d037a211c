/*
 * Holds a palette of named colours read from JSON and answers lookups on it by name or by
 * closeness. Load reads a file and passes its text to Parse, which checks everything and gives up
 * at the first problem with an error message and no library. Once all colours are in, Parse fills
 * a table of CIEDE2000 distances between every pair. Find and Nearest return positions in the
 * colour list, and the table is indexed by the same positions, so the list's order and size must
 * not change without rebuilding it.
 */
#include "tools/flagc/ColorLibrary.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace flagc
{
namespace
{
// All four channels are required, alpha included, and must be JSON integers: 128.0 is refused just
// as a missing key is.
std::optional<Rgba> ReadColor(const nlohmann::json& value)
{
    if (!value.is_object())
    {
        return std::nullopt;
    }
    Rgba color;
    // The pointers and the keys are matched by index, so both lists must keep the same order.
    std::uint8_t* channels[] = {&color.r, &color.g, &color.b, &color.a};
    const char* keys[] = {"r", "g", "b", "a"};
    for (int i = 0; i < 4; ++i)
    {
        const auto it = value.find(keys[i]);
        if (it == value.end() || !it->is_number_integer() || it->get<int>() < 0 || it->get<int>() > 255)
        {
            return std::nullopt;
        }
        *channels[i] = std::uint8_t(it->get<int>());
    }
    return color;
}

// Appends to out as it goes, so entries ahead of a bad one remain there after a failure. Parse
// then drops the whole library, so they go no further.
bool ReadColorList(const nlohmann::json& root, const char* key, std::vector<Rgba>& out, std::string& error)
{
    const auto it = root.find(key);
    if (it == root.end() || !it->is_array() || it->empty())
    {
        error = std::string("\"") + key + "\" must be a non-empty list of colours";
        return false;
    }
    for (const auto& item : *it)
    {
        const auto color = ReadColor(item);
        if (!color)
        {
            error = std::string("\"") + key + "\" holds an entry that is not an {r,g,b,a} colour";
            return false;
        }
        out.push_back(*color);
    }
    return true;
}
}

const std::vector<std::string>& ColorLibrary::Families()
{
    static const std::vector<std::string> families = {"red",   "orange", "yellow", "green",  "blue",
                                                      "white", "black",  "brown",  "purple", "grey"};
    return families;
}

std::optional<ColorLibrary> ColorLibrary::Parse(const std::string& jsonText, std::string& error)
{
    // The last argument turns exceptions off; malformed text then comes back as a discarded value,
    // which the next test catches.
    const nlohmann::json root = nlohmann::json::parse(jsonText, nullptr, false);
    if (root.is_discarded() || !root.is_object())
    {
        error = "the colour library is not a JSON object";
        return std::nullopt;
    }
    ColorLibrary library;
    const auto colors = root.find("colors");
    if (colors == root.end() || !colors->is_array() || colors->empty())
    {
        error = "\"colors\" must be a non-empty list";
        return std::nullopt;
    }
    for (const auto& item : *colors)
    {
        const auto color = ReadColor(item);
        // value() throws on anything but an object, hence the guard. An entry of another type gets
        // empty strings and is rejected below, because ReadColor fails on it too.
        const auto name = item.is_object() ? item.value("name", std::string()) : std::string();
        const auto family = item.is_object() ? item.value("family", std::string()) : std::string();
        if (!color || name.empty())
        {
            error = "every entry of \"colors\" needs a name and r, g, b, a from 0 to 255";
            return std::nullopt;
        }
        // A missing family arrives as an empty string, which is not in the list, so it is reported
        // here as unknown.
        if (std::find(Families().begin(), Families().end(), family) == Families().end())
        {
            error = "colour \"" + name + "\" has the unknown family \"" + family + "\"";
            return std::nullopt;
        }
        // Searches only the entries accepted so far, so it is the second of two equal names that
        // triggers the error.
        if (library.Find(name) >= 0)
        {
            error = "colour \"" + name + "\" is listed twice";
            return std::nullopt;
        }
        library.colors.push_back(LibraryColor{name, family, *color, ToLab(*color)});
    }
    // Evaluation stops at the first list that fails, which leaves that list's message in error.
    if (!ReadColorList(root, "greyScale", library.greyScale, error) ||
        !ReadColorList(root, "blackScale", library.blackScale, error))
    {
        return std::nullopt;
    }
    const auto selected = root.find("selectedZoneColor");
    // A missing key and a malformed colour both end up as an empty optional and share one message.
    const auto selectedColor = selected == root.end() ? std::nullopt : ReadColor(*selected);
    if (!selectedColor)
    {
        error = "\"selectedZoneColor\" must be an {r,g,b,a} colour";
        return std::nullopt;
    }
    library.selectedZoneColor = *selectedColor;

    const std::size_t n = library.colors.size();
    // Row i, column j sits at i * n + j: with three colours, the distance from colour 1 to colour
    // 2 is at index 5.
    library.distances.resize(n * n);
    for (std::size_t i = 0; i < n; ++i)
    {
        for (std::size_t j = 0; j < n; ++j)
        {
            library.distances[i * n + j] = Ciede2000(library.colors[i].lab, library.colors[j].lab);
        }
    }
    return library;
}

std::optional<ColorLibrary> ColorLibrary::Load(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto library = Parse(text.str(), error);
    if (!library)
    {
        // Parse knows nothing of the file, so the path is put in front of its message here.
        error = path + ": " + error;
    }
    return library;
}

// Compares against every entry, and the strict comparison keeps the earlier of two equally close
// colours. It would return 0 for an empty list, but Parse refuses to build one.
int ColorLibrary::Nearest(const Rgba& color) const
{
    const Lab lab = ToLab(color);
    int best = 0;
    double bestDistance = 1e300;
    for (int i = 0; i < Size(); ++i)
    {
        const double distance = Ciede2000(lab, colors[std::size_t(i)].lab);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// The match is exact, including case. Parse relies on the negative result to tell that a name is
// still free.
int ColorLibrary::Find(std::string_view name) const
{
    for (int i = 0; i < Size(); ++i)
    {
        if (colors[std::size_t(i)].name == name)
        {
            return i;
        }
    }
    return -1;
}
}
