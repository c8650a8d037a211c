/*
 * Turns the text of a compiled flag into checked data. Read parses the text and fills the record,
 * then applies the checks that reject a flag (name, canvas, region names and masks) before those
 * that mend one (lost region, wrong colourings), because mending compares indices with a region
 * list that must already be sound. A rejected flag gives nullopt with `error` set, while a mended
 * one returns normally and leaves only a log line.
 */
#include "game/stage/FlagTemplateData.h"

#include "engine/core/Log.h"
#include "game/data/EnumNames.h"
#include "game/data/GameEnumerations.h"

#include <set>

namespace pq
{
std::optional<FlagTemplateData> FlagTemplateData::Read(std::string_view text, std::string_view expectedName, std::string& error)
{
    // With exceptions turned off by the last argument, malformed text comes back as a discarded
    // value and is caught by the test below.
    json::Json tree = json::Json::parse(text, nullptr, false);
    if (tree.is_discarded() || !tree.is_object())
    {
        error = "not a JSON object";
        return std::nullopt;
    }
    // A flag without details writes null there.
    if (auto detail = tree.find("detail"); detail != tree.end() && detail->is_null())
    {
        tree.erase(detail);
    }
    FlagTemplateData data;
    if (!json::FromJsonValue(tree, data, error))
    {
        return std::nullopt;
    }
    if (data.name != expectedName)
    {
        error = "it describes \"" + data.name + "\"";
        return std::nullopt;
    }
    if (data.width <= 0 || data.height <= 0)
    {
        error = "its canvas is " + std::to_string(data.width) + " x " + std::to_string(data.height);
        return std::nullopt;
    }
    std::set<std::string, std::less<>> names;
    for (size_t i = 0; i < data.regions.size(); ++i)
    {
        const FlagRegionData& region = data.regions[i];
        // `second` is false when the name is already in the set, so regions "A", "B", "A" fail at
        // region 2.
        if (region.name.empty() || !names.insert(region.name).second)
        {
            error = "region " + std::to_string(i) + " has no name of its own";
            return std::nullopt;
        }
        if (region.mask.empty())
        {
            error = "region " + region.name + " has no mask";
            return std::nullopt;
        }
        if (region.color == Color::Clear())
        {
            Log::Warning("Flag \"", data.name, "\" region ", region.name, ": its true colour is (0, 0, 0, 0), the unpainted mark");
        }
    }

    const std::optional<FLAG_TYPE> type = EnumFromName<FLAG_TYPE>(data.name);
    // A name outside FLAG_TYPE skips this check, and a mismatch is only logged: `index` keeps the
    // value from the file.
    if (type && data.index != static_cast<int>(*type))
    {
        Log::Warning("Flag \"", data.name, "\": its data gives index ", data.index, ", the flag type is ",
            static_cast<int>(*type));
    }
    // With 4 regions, 0 to 3 pass, while 4 or the default -1 becomes 0. A flag without regions
    // keeps its value, as it has no region 0 to fall back on.
    if (!data.regions.empty() && (data.lostRegion < 0 || static_cast<size_t>(data.lostRegion) >= data.regions.size()))
    {
        Log::Warning("Flag \"", data.name, "\": lost region ", data.lostRegion, " is no region; region 0 is lost instead");
        data.lostRegion = 0;
    }
    std::vector<std::vector<FlagColoringChange>> colorings;
    for (size_t c = 0; c < data.wrongColorings.size(); ++c)
    {
        std::vector<FlagColoringChange> kept;
        for (const FlagColoringChange& change : data.wrongColorings[c])
        {
            // On a flag of 4 regions, a colouring that changes regions 1 and 7 keeps only the
            // change to region 1.
            if (change.region < 0 || static_cast<size_t>(change.region) >= data.regions.size())
            {
                Log::Warning("Flag \"", data.name, "\": wrong colouring ", c, " names region ", change.region,
                    ", which does not exist; that change is left out");
                continue;
            }
            kept.push_back(change);
        }
        // Catches a colouring that was empty in the file as well as one that lost its last change
        // above. Later colourings move up, so the index `c` in the log counts file entries, not
        // kept ones.
        if (kept.empty())
        {
            Log::Warning("Flag \"", data.name, "\": wrong colouring ", c, " changes nothing; it is left out");
            continue;
        }
        colorings.push_back(std::move(kept));
    }
    data.wrongColorings = std::move(colorings);
    return data;
}
}
