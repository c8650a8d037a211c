/*
 * Keeps pairs of flags in one sorted vector without duplicates and answers by binary search
 * whether two flags are alike. Pairs enter through Add, which puts the lower value first and
 * inserts at the sorted place; LookAlike depends on both rules. Loading runs from the Device
 * constructor through Load to FromText, and a text that is missing or has the wrong shape gives
 * the default object with its built-in pair.
 */
#include "game/data/LookAlikeFlags.h"

#include "engine/assets/Resources.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/json/OutsideText.h"

#include <algorithm>
#include <string>

namespace pq
{
namespace
{
// Gives a pair and its mirror image the same form, so Add recognises mirrored duplicates and
// LookAlike is symmetric.
std::pair<FLAG_TYPE, FLAG_TYPE> Ordered(FLAG_TYPE first, FLAG_TYPE second)
{
    return first < second ? std::pair{first, second} : std::pair{second, first};
}
}

LookAlikeFlags::LookAlikeFlags()
{
    Add(FLAG_TYPE::Chad, FLAG_TYPE::Romania);
}

LookAlikeFlags::LookAlikeFlags(Device& device)
    : LookAlikeFlags(Load(device.GetResources()))
{
}

const LookAlikeFlags& LookAlikeFlags::Current()
{
    if (Device* device = Device::CurrentOrNull())
    {
        return device->Get<LookAlikeFlags>();
    }
    // Built on the first call without a device and kept until the program ends, so the returned
    // reference stays valid.
    static const LookAlikeFlags builtIn;
    return builtIn;
}

LookAlikeFlags LookAlikeFlags::Load(const Resources& resources)
{
    std::optional<std::string> text = resources.Exists(dataPath) ? resources.LoadText(dataPath) : std::nullopt;
    if (!text)
    {
        Log::Error("Look-alike flags: \"", dataPath, "\" is missing; only Chad and Romania count as alike");
        return {};
    }
    return FromText(*text);
}

LookAlikeFlags LookAlikeFlags::FromText(std::string_view text)
{
    std::string problem;
    const std::optional<json::Json> data = json::ParseOutsideText(text, &problem);
    if (!data || !data->is_object() || !data->contains("pairs") || !(*data)["pairs"].is_array())
    {
        Log::Error("Look-alike flags: \"", dataPath, "\" does not read as a list of pairs",
            problem.empty() ? "" : " (" + problem + ")", "; only Chad and Romania count as alike");
        return {};
    }
    LookAlikeFlags list;
    // The default constructor has already added the built-in pair. A readable list replaces it, so
    // an empty "pairs" array leaves no flags alike.
    list.pairs.clear();
    const json::Json& entries = (*data)["pairs"];
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const json::Json& entry = entries[i];
        const auto flagOf = [&](const char* key) -> std::optional<FLAG_TYPE> {
            if (!entry.is_object() || !entry.contains(key) || !entry[key].is_string())
            {
                return std::nullopt;
            }
            return EnumFromName<FLAG_TYPE>(entry[key].get<std::string>());
        };
        const std::optional<FLAG_TYPE> first = flagOf("first");
        const std::optional<FLAG_TYPE> second = flagOf("second");
        if (!first || !second || *first == *second)
        {
            Log::Error("Look-alike flags: pairs[", i, "] does not name two different flags; it is skipped");
            continue;
        }
        list.Add(*first, *second);
    }
    return list;
}

void LookAlikeFlags::Add(FLAG_TYPE first, FLAG_TYPE second)
{
    const auto pair = Ordered(first, second);
    // This is the first pair not below the new one, so a duplicate can only stand here, and
    // inserting here keeps the order.
    const auto at = std::lower_bound(pairs.begin(), pairs.end(), pair);
    if (at == pairs.end() || *at != pair)
    {
        pairs.insert(at, pair);
    }
}

bool LookAlikeFlags::LookAlike(FLAG_TYPE first, FLAG_TYPE second) const
{
    return std::binary_search(pairs.begin(), pairs.end(), Ordered(first, second));
}

// Scans the whole list, since the flag may be the higher member of a pair, where the sort order
// does not help to find it.
std::vector<FLAG_TYPE> LookAlikeFlags::Of(FLAG_TYPE flag) const
{
    std::vector<FLAG_TYPE> alike;
    for (const auto& [first, second] : pairs)
    {
        if (first == flag || second == flag)
        {
            alike.push_back(first == flag ? second : first);
        }
    }
    std::sort(alike.begin(), alike.end());
    return alike;
}
}
