/*
 * Builds small flags and a colour library for tests without reading files. A flag is described by
 * coloured boxes; AddTo turns that description into a JSON text and one mask image for each
 * region, and stores them under the flag's folder. Two ready flags cover the cases with and
 * without a detail. The library helper fills a component with a pool and shared shades. Functions
 * are inline so several test sources can include the header.
 */
#pragma once

#include "engine/assets/Image.h"
#include "engine/assets/Resources.h"
#include "engine/core/Device.h"
#include "engine/json/JsonRecord.h"
#include "game/data/ColorLibrary.h"
#include "game/data/EnumNames.h"
#include "game/data/GameEnumerations.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Tiny compiled flags written into a device's resources in memory, in the flag compiler's
// format, and a small colour library, for the flag model's tests.
namespace pq::fixture
{
constexpr Color red{210, 16, 52, 255};
constexpr Color white{255, 255, 255, 255};
constexpr Color green{0, 154, 68, 255};
constexpr Color blue{0, 56, 168, 255};
constexpr Color yellow{252, 209, 22, 255};
constexpr Color black{0, 0, 0, 255};
constexpr Color orange{255, 130, 0, 255};
constexpr Color purple{148, 97, 201, 255};
constexpr Color highlight{220, 220, 220, 255};

// Built on the first call and shared afterwards. No shade here occurs in Blacks(), in the default
// pool or as the highlight, so a colour alone tells which list it came from.
inline const std::vector<Color>& Greys()
{
    static const std::vector<Color> greys = {{195, 195, 195, 255}, {147, 147, 147, 255}, {222, 222, 222, 255},
        {170, 170, 170, 255}, {125, 125, 125, 255}, {208, 208, 208, 255}, {158, 158, 158, 255}, {232, 232, 232, 255}};
    return greys;
}

inline const std::vector<Color>& Blacks()
{
    static const std::vector<Color> blacks = {{74, 74, 74, 255}, {28, 28, 28, 255}, {98, 98, 98, 255}, {48, 48, 48, 255},
        {86, 86, 86, 255}, {36, 36, 36, 255}, {106, 106, 106, 255}, {58, 58, 58, 255}};
    return blacks;
}

// Covers x up to x + w - 1 and y up to y + h - 1. It must lie inside the flag, because Mask()
// turns its coordinates straight into pixel offsets.
struct Box
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

struct FixtureRegion
{
    Color color;
    Box box;
    std::vector<Color> excluded;
};

struct FixtureFlag
{
    std::string name;
    int width = 30;
    int height = 20;
    std::vector<FixtureRegion> regions;
    // A detail drawn over the regions, when it has a size.
    Box detail;
    std::vector<Color> exceptions;
    // An index into regions, like the first number of each pair in the wrong colourings.
    // Reordering the regions means changing both.
    int lostRegion = 0;
    // Each entry is one wrong version of the flag, given as the regions that change and their new
    // colours; regions not named keep theirs.
    std::vector<std::vector<std::pair<int, Color>>> wrongColorings;

    // Starts with every byte at zero, so pixels outside the box are transparent, and sets all four
    // channels to 255 inside it. In a 30-wide flag, the pixel at x 0, y 13 starts at byte 13 * 30
    // * 4 = 1560.
    std::shared_ptr<Image> Mask(const Box& box) const
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(width * height) * 4, 0);
        for (int y = box.y; y < box.y + box.h; ++y)
        {
            for (int x = box.x; x < box.x + box.w; ++x)
            {
                uint8_t* p = &pixels[static_cast<size_t>(y * width + x) * 4];
                p[0] = p[1] = p[2] = p[3] = 255;
            }
        }
        return std::make_shared<Image>(width, height, std::move(pixels));
    }

    std::string Json() const
    {
        json::Json flag;
        flag["name"] = name;
        const auto type = EnumFromName<FLAG_TYPE>(name);
        // A name with no matching enum value gets -1 instead of failing.
        flag["index"] = type ? static_cast<int>(*type) : -1;
        flag["width"] = width;
        flag["height"] = height;
        flag["regions"] = json::Json::array();
        for (size_t i = 0; i < regions.size(); ++i)
        {
            const FixtureRegion& region = regions[i];
            // AddTo() builds the same name for the image, so the two must change together.
            const std::string regionName = "Region" + std::to_string(i);
            // Halves are whole-number divisions: a 30 by 7 box at the origin has its anchor at 15,
            // 3. Its area is a share of the flag, 210 / 600 = 0.35; the cast to double keeps that
            // from becoming 0.
            flag["regions"].push_back({{"name", regionName}, {"color", json::ToJson(region.color)},
                {"mask", regionName + ".png"},
                {"anchor", {{"x", region.box.x + region.box.w / 2}, {"y", region.box.y + region.box.h / 2}}},
                {"area", double(region.box.w * region.box.h) / (width * height)},
                {"excludedColors", json::ToJson(region.excluded)}});
        }
        // A detail without width is written as null, and AddTo() uses the same test to leave out
        // its image.
        flag["detail"] = detail.w > 0 ? json::Json("Detail.png") : json::Json(nullptr);
        flag["colorExceptions"] = json::ToJson(exceptions);
        flag["lostRegion"] = lostRegion;
        flag["wrongColorings"] = json::Json::array();
        for (const auto& coloring : wrongColorings)
        {
            json::Json changes = json::Json::array();
            for (const auto& [region, color] : coloring)
            {
                changes.push_back({{"region", region}, {"color", json::ToJson(color)}});
            }
            flag["wrongColorings"].push_back(changes);
        }
        return json::Dump(flag);
    }

    void AddTo(Resources& resources) const
    {
        const std::string folder = "Flags/" + name + "/";
        resources.AddText(folder + "flag", Json());
        Box whole{0, 0, width, height};
        for (size_t i = 0; i < regions.size(); ++i)
        {
            resources.AddImage(folder + "Region" + std::to_string(i), Mask(regions[i].box));
        }
        if (detail.w > 0)
        {
            resources.AddImage(folder + "Detail", Mask(detail));
        }
        // The preview is a plain white mask over the whole flag and does not show the region
        // colours.
        resources.AddImage(folder + "Preview", Mask(whole));
    }
};

// Austria: red, white, red stripes; the lost region is the last red stripe.
inline FixtureFlag Austria()
{
    FixtureFlag flag;
    flag.name = "Austria";
    // The heights 7 + 6 + 7 fill all 20 rows without a gap or overlap.
    flag.regions = {{red, {0, 0, 30, 7}, {orange}}, {white, {0, 7, 30, 6}, {highlight, yellow}}, {red, {0, 13, 30, 7}, {orange}}};
    flag.detail = {12, 8, 6, 4};
    flag.exceptions = {orange};
    flag.lostRegion = 2;
    // The second entry recolours both red stripes together, so a wrong version can touch more than
    // one region.
    flag.wrongColorings = {{{1, green}}, {{0, blue}, {2, blue}}, {{1, yellow}}};
    return flag;
}

// Italy: green, white and red bands side by side.
inline FixtureFlag Italy()
{
    FixtureFlag flag;
    flag.name = "Italy";
    // Three bands of 10 fill the width of 30. No detail is set, so this flag also covers the null
    // case.
    flag.regions = {{green, {0, 0, 10, 20}, {white}}, {white, {10, 0, 10, 20}, {green, red}}, {red, {20, 0, 10, 20}, {white}}};
    flag.lostRegion = 0;
    flag.wrongColorings = {{{0, blue}}, {{2, yellow}}, {{0, red}, {2, green}}};
    return flag;
}

// A colour library made with the scene: the given pool and the shared shades.
inline ColorLibrary* AddColorLibrary(Device& device, std::vector<Color> pool)
{
    device.BeginCreationBatch();
    auto* library = device.CreateNode("ColorLibrary")->AddComponent<ColorLibrary>();
    // The fields are filled before the batch ends, so the library is complete by the time creation
    // finishes.
    library->colors = std::move(pool);
    library->greyScale = Greys();
    library->blackScale = Blacks();
    library->selectedZoneColor = highlight;
    device.EndCreationBatch();
    return library;
}

inline std::vector<Color> DefaultPool()
{
    // Holds every named colour above except the highlight, which stays reserved for the selected
    // zone.
    return {red, white, green, blue, yellow, black, orange, purple};
}
}
