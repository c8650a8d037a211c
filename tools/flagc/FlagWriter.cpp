/*
 * Turns a finished flag model into PNG files and a JSON description under the assets folder. The
 * pictures are painted pixel by pixel from the region map, the detail flags and the colour grid,
 * while the JSON comes from the model's lists and names the same files. WritePictures empties and
 * recreates the flag's folder, so WriteJson has to run after it. Both stop at the first failure
 * and put a message in the error string.
 */
#include "tools/flagc/FlagWriter.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace flagc
{
namespace fs = std::filesystem;

namespace
{
nlohmann::ordered_json ColorJson(const Rgba& color)
{
    return nlohmann::ordered_json{{"r", color.r}, {"g", color.g}, {"b", color.b}, {"a", color.a}};
}

nlohmann::ordered_json ColorListJson(const std::vector<int>& colors, const ColorLibrary& library)
{
    auto list = nlohmann::ordered_json::array();
    for (const int c : colors)
    {
        list.push_back(ColorJson(library[c].color));
    }
    return list;
}

// Keeps four decimals, so 0.123456 is written as 0.1235.
double Rounded(double value)
{
    return std::round(value * 10000.0) / 10000.0;
}

// Takes the luminance as linear light and encodes it with the sRGB curve, so that the grey looks
// as bright as the colour: 0.5 becomes about 0.735 and then 188. The clamp keeps the value in
// range for the cast to a byte, and the result is fully opaque whatever alpha came in.
Rgba GreyOf(const Rgba& color)
{
    const double l = Luminance(color);
    const double srgb = l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055;
    const auto v = std::uint8_t(std::lround(std::clamp(srgb, 0.0, 1.0) * 255.0));
    return Rgba{v, v, v, 255};
}

bool WriteText(const fs::path& path, const std::string& text, std::string& error)
{
    // Binary mode keeps line ends as they are on every platform, so the output is the same bytes
    // everywhere.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a write that fails only at that point still shows in the
    // stream state tested next.
    out.close();
    if (!out)
    {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}
}

Image FlagWriter::Preview(const FlagModel& model, const ColorLibrary& library)
{
    Image image(model.width, model.height);
    for (std::size_t p = 0; p < model.map.region.size(); ++p)
    {
        const int region = model.map.region[p];
        if (region < 0)
        {
            continue;
        }
        // A detail pixel has a region too, the one beneath it, so the detail flag must be tested
        // first to show the pixel's own colour.
        const int color = model.map.detail[p] ? model.grid.colors[p] : model.regions[std::size_t(region)].color;
        image.Pixels()[p] = library[color].color;
    }
    return image;
}

Image FlagWriter::GreyStart(const FlagModel& model, const ColorLibrary& library, bool greyDetails)
{
    Image image(model.width, model.height);
    const auto& greys = library.GreyScale();
    for (std::size_t p = 0; p < model.map.region.size(); ++p)
    {
        const int region = model.map.region[p];
        if (region < 0)
        {
            continue;
        }
        if (model.map.detail[p])
        {
            const Rgba color = library[model.grid.colors[p]].color;
            image.Pixels()[p] = greyDetails ? GreyOf(color) : color;
        }
        else
        {
            // Regions beyond the length of the scale start over: with 5 greys, region 6 gets grey
            // 1. The scale must hold at least one grey.
            image.Pixels()[p] = greys[std::size_t(region) % greys.size()];
        }
    }
    return image;
}

// Builds the object in memory only. The ordered type writes keys in the order they are assigned
// here, and every colour index is resolved to its RGBA value, so a reader needs no access to the
// library.
nlohmann::ordered_json FlagWriter::ToJson(const FlagModel& model, const ColorLibrary& library)
{
    using nlohmann::ordered_json;
    ordered_json flag;
    flag["name"] = model.name;
    flag["index"] = model.index;
    flag["width"] = model.width;
    flag["height"] = model.height;
    auto regions = ordered_json::array();
    for (std::size_t i = 0; i < model.regions.size(); ++i)
    {
        const auto& r = model.regions[i];
        ordered_json region;
        region["name"] = "Region" + std::to_string(i);
        region["color"] = ColorJson(library[r.color].color);
        // Must match the file name WritePictures gives the mask of the same index.
        region["mask"] = "Region" + std::to_string(i) + ".png";
        region["anchor"] = {{"x", r.anchor.x}, {"y", r.anchor.y}};
        region["area"] = Rounded(r.canvasShare);
        region["excludedColors"] = ColorListJson(r.excludedColors, library);
        region["colorName"] = library[r.color].name;
        region["family"] = library[r.color].family;
        region["parts"] = r.partCount;
        regions.push_back(region);
    }
    flag["regions"] = regions;
    // Null tells the reader that there is no detail picture; WritePictures tests the same list
    // before it writes one.
    flag["detail"] = model.detailColors.empty() ? ordered_json(nullptr) : ordered_json("Detail.png");
    flag["colorExceptions"] = ColorListJson(model.exceptions, library);
    flag["lostRegion"] = model.lostRegion;
    auto wrong = ordered_json::array();
    for (const auto& coloring : model.wrongColorings)
    {
        auto changes = ordered_json::array();
        for (const auto& change : coloring)
        {
            changes.push_back({{"region", change.region}, {"color", ColorJson(library[change.color].color)}});
        }
        wrong.push_back(changes);
    }
    flag["wrongColorings"] = wrong;
    flag["trueColors"] = ColorListJson(model.trueColors, library);
    // Runs parallel to trueColors, one family per colour, so a family can appear several times.
    auto families = ordered_json::array();
    for (const int c : model.trueColors)
    {
        families.push_back(library[c].family);
    }
    flag["colorFamilies"] = families;
    // Unlike the list above, this one skips colours found only in details and names each family
    // once, in the order of trueColors.
    auto regionFamilies = ordered_json::array();
    for (const int c : model.trueColors)
    {
        bool isRegionColor = false;
        for (const auto& r : model.regions)
        {
            isRegionColor = isRegionColor || r.color == c;
        }
        if (isRegionColor && std::find(regionFamilies.begin(), regionFamilies.end(), library[c].family) ==
                                 regionFamilies.end())
        {
            regionFamilies.push_back(library[c].family);
        }
    }
    flag["regionColorFamilies"] = regionFamilies;
    flag["detailArea"] = Rounded(model.detailShare);
    flag["layoutTemplate"] = model.layoutTemplate;
    return flag;
}

bool FlagWriter::WritePictures(const FlagModel& model, const ColorLibrary& library, const std::string& assetsDir,
                               std::string& error)
{
    const fs::path folder = fs::path(assetsDir) / "Flags" / model.name;
    std::error_code ec;
    // Removing the whole folder also drops masks of regions the flag no longer has, and any
    // flag.json written before this call.
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    fs::create_directories(fs::path(assetsDir) / "MiniFlags" / "Color", ec);
    fs::create_directories(fs::path(assetsDir) / "MiniFlags" / "BN", ec);
    if (ec)
    {
        error = "cannot create the folders of " + model.name + ": " + ec.message();
        return false;
    }
    for (std::size_t r = 0; r < model.regions.size(); ++r)
    {
        // The fill is white even where alpha is 0, so only alpha tells inside from outside.
        Image mask(model.width, model.height, Rgba{255, 255, 255, 0});
        for (std::size_t p = 0; p < model.map.region.size(); ++p)
        {
            // The map also assigns detail pixels to a region, so the mask runs on beneath an
            // emblem instead of having a hole there.
            if (model.map.region[p] == int(r))
            {
                mask.Pixels()[p].a = 255;
            }
        }
        if (!mask.WritePng((folder / ("Region" + std::to_string(r) + ".png")).string(), error))
        {
            return false;
        }
    }
    if (!model.detailColors.empty())
    {
        // Transparent pixels carry the colour of the region below, so scaling blends into it.
        Image detail(model.width, model.height);
        for (std::size_t p = 0; p < model.map.region.size(); ++p)
        {
            const int region = model.map.region[p];
            if (region < 0)
            {
                continue;
            }
            Rgba color = library[model.map.detail[p] ? model.grid.colors[p] : model.regions[std::size_t(region)].color]
                             .color;
            color.a = model.map.detail[p] ? 255 : 0;
            detail.Pixels()[p] = color;
        }
        if (!detail.WritePng((folder / "Detail.png").string(), error))
        {
            return false;
        }
    }
    const Image preview = Preview(model, library);
    if (!preview.WritePng((folder / "Preview.png").string(), error))
    {
        return false;
    }
    // Both sides shrink by this one factor, so a 960 x 640 flag gives 10 and a 96 x 64 mini flag.
    // The width must be at least miniWidth, because the factor is used as a divisor.
    const int factor = model.width / miniWidth;
    const std::string mini = model.name + ".png";
    // The grey mini flag is made only when the coloured one was written, so the error belongs to
    // the first failure.
    return preview.Downsampled(factor).WritePng((fs::path(assetsDir) / "MiniFlags" / "Color" / mini).string(), error) &&
           GreyStart(model, library, true)
               .Downsampled(factor)
               .WritePng((fs::path(assetsDir) / "MiniFlags" / "BN" / mini).string(), error);
}

// Creates no folder itself and relies on the one WritePictures made.
bool FlagWriter::WriteJson(const FlagModel& model, const ColorLibrary& library, const std::string& assetsDir,
                           std::string& error)
{
    const fs::path path = fs::path(assetsDir) / "Flags" / model.name / "flag.json";
    return WriteText(path, ToJson(model, library).dump(), error);
}
}
