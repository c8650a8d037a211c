#pragma once

#include "engine/core/Math.h"
#include "engine/json/JsonRecord.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pq
{
struct FlagRegionData
{
    std::string name;
    Color color = Color::Clear();
    std::string mask;
    // Pixels of the flag canvas, y down.
    Vec2 anchor;
    float area = 0;
    std::vector<Color> excludedColors;
    PQ_RECORD(name, color, mask, anchor, area, excludedColors)
};

struct FlagColoringChange
{
    int region = -1;
    Color color = Color::Clear();
    PQ_RECORD(region, color)
};

// A compiled flag as the flag compiler writes it ("Flags/<Name>/flag.json"): the canvas size,
// the regions with their masks, anchors and excluded colours, the detail layer, the colour
// exceptions, the lost region and the wrong colourings. Read validates it: what would break the
// flag makes it unusable (reported in `error`), what can be mended is mended and logged.
struct FlagTemplateData
{
    std::string name;
    int index = -1;
    int width = 0;
    int height = 0;
    std::vector<FlagRegionData> regions;
    // Empty when the flag has no detail layer.
    std::string detail;
    std::vector<Color> colorExceptions;
    int lostRegion = -1;
    std::vector<std::vector<FlagColoringChange>> wrongColorings;
    PQ_RECORD(name, index, width, height, regions, detail, colorExceptions, lostRegion, wrongColorings)

    static std::optional<FlagTemplateData> Read(std::string_view text, std::string_view expectedName, std::string& error);
};
}
