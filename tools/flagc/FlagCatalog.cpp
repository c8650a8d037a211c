/*
 * Turns the text of the JSON flag list into a FlagCatalog and answers lookups by flag name. Load
 * reads the file and hands its text to Parse, which checks the canvas, the rules, the flags and
 * the layout groups in that order; the groups come last because they refer to flag names gathered
 * just before. The small readers return false on a wrong type and true on a missing key, so the
 * defaults of the structs stay in force. Parsing stops at the first problem, and the outer levels
 * put the flag name or the path in front of its message.
 */
#include "tools/flagc/FlagCatalog.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace flagc
{
namespace
{
using nlohmann::json;

// A missing key counts as success and leaves out untouched, so the caller's default survives. Only
// a present value of the wrong type returns false.
bool ReadNumber(const json& object, const char* key, double& out, std::string& error)
{
    const auto it = object.find(key);
    if (it == object.end())
    {
        return true;
    }
    if (!it->is_number())
    {
        error = std::string("\"") + key + "\" must be a number";
        return false;
    }
    out = it->get<double>();
    return true;
}

// Like ReadNumber, but strict about the JSON type: 8 is accepted, while 8.0 is refused because the
// parser stores it as a floating-point number.
bool ReadInteger(const json& object, const char* key, int& out, std::string& error)
{
    const auto it = object.find(key);
    if (it == object.end())
    {
        return true;
    }
    if (!it->is_number_integer())
    {
        error = std::string("\"") + key + "\" must be an integer";
        return false;
    }
    out = it->get<int>();
    return true;
}

// Appends to out as it goes, so after a failure out may hold the names before the bad one. Callers
// drop the whole result when this returns false.
bool ReadNames(const json& object, const char* key, std::vector<std::string>& out, std::string& error)
{
    const auto it = object.find(key);
    if (it == object.end())
    {
        return true;
    }
    if (!it->is_array())
    {
        error = std::string("\"") + key + "\" must be a list of names";
        return false;
    }
    for (const auto& item : *it)
    {
        if (!item.is_string())
        {
            error = std::string("\"") + key + "\" must be a list of names";
            return false;
        }
        out.push_back(item.get<std::string>());
    }
    return true;
}

// A misspelt key would silently leave a flag as the rules made it.
bool OnlyKnownKeys(const json& object, std::initializer_list<const char*> known, std::string& error)
{
    for (const auto& [key, value] : object.items())
    {
        // key is a std::string, so this compares the text, not the pointers.
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; }))
        {
            error = "unknown key \"" + key + "\"";
            return false;
        }
    }
    return true;
}

// The key list and the reads below must be kept in step: a key that is read but not listed is
// refused as unknown, and one that is listed but not read is silently ignored. The && chain ends
// at the first failure, so error keeps the message of that one.
bool ReadRules(const json& object, FlagRules& rules, std::string& error)
{
    return OnlyKnownKeys(object,
                         {"detailColorShare", "smallPartShare", "groupShare", "fragmentRatio", "fragmentShare",
                          "emblemBorderShare", "maxRegions", "maxRegionsPerColor", "maxColors", "minColorShare",
                          "exceptionDistance", "excludedDistance", "wrongColorings"},
                         error) &&
           ReadNumber(object, "detailColorShare", rules.detailColorShare, error) &&
           ReadNumber(object, "smallPartShare", rules.smallPartShare, error) &&
           ReadNumber(object, "groupShare", rules.groupShare, error) &&
           ReadNumber(object, "fragmentRatio", rules.fragmentRatio, error) &&
           ReadNumber(object, "fragmentShare", rules.fragmentShare, error) &&
           ReadNumber(object, "emblemBorderShare", rules.emblemBorderShare, error) &&
           ReadInteger(object, "maxRegions", rules.maxRegions, error) &&
           ReadInteger(object, "maxRegionsPerColor", rules.maxRegionsPerColor, error) &&
           ReadInteger(object, "maxColors", rules.maxColors, error) &&
           ReadNumber(object, "minColorShare", rules.minColorShare, error) &&
           ReadNumber(object, "exceptionDistance", rules.exceptionDistance, error) &&
           ReadNumber(object, "excludedDistance", rules.excludedDistance, error) &&
           ReadInteger(object, "wrongColorings", rules.wrongColorings, error);
}

// Keeps "not given" apart from a given 0. Without the contains check, ReadNumber would succeed on
// a missing key and out would be set to 0, overriding the catalogue's rule.
bool ReadOptionalNumber(const json& object, const char* key, std::optional<double>& out, std::string& error)
{
    if (!object.contains(key))
    {
        return true;
    }
    double value = 0;
    if (!ReadNumber(object, key, value, error))
    {
        return false;
    }
    out = value;
    return true;
}

// Gets the whole flag entry, so the known keys include "name" and "artwork", which Parse reads
// itself, and "note", which is accepted but not read here. Rules such as "maxRegions" or
// "fragmentRatio" are not in the list, so a flag that tries to set them is refused.
bool ReadOverrides(const json& entry, FlagOverrides& overrides, std::string& error)
{
    if (!OnlyKnownKeys(entry,
                       {"name", "artwork", "note", "snap", "detailColors", "regionColors", "wholeColors", "emblemBoxes",
                        "detailColorShare", "smallPartShare", "groupShare", "emblemBorderShare", "maxColors",
                        "lostRegion", "wrongColorings"},
                       error))
    {
        return false;
    }
    if (const auto snap = entry.find("snap"); snap != entry.end())
    {
        if (!snap->is_object())
        {
            error = "\"snap\" must map artwork colours to pool colour names";
            return false;
        }
        for (const auto& [from, to] : snap->items())
        {
            if (!to.is_string())
            {
                error = "\"snap\" must map artwork colours to pool colour names";
                return false;
            }
            // Both sides are kept as plain text; the pool colour name is not looked up here, as
            // the colour library is not at hand.
            overrides.snap[from] = to.get<std::string>();
        }
    }
    if (!ReadNames(entry, "detailColors", overrides.detailColors, error) ||
        !ReadNames(entry, "regionColors", overrides.regionColors, error) ||
        !ReadNames(entry, "wholeColors", overrides.wholeColors, error) ||
        !ReadOptionalNumber(entry, "detailColorShare", overrides.detailColorShare, error) ||
        !ReadOptionalNumber(entry, "smallPartShare", overrides.smallPartShare, error) ||
        !ReadOptionalNumber(entry, "groupShare", overrides.groupShare, error) ||
        !ReadOptionalNumber(entry, "emblemBorderShare", overrides.emblemBorderShare, error))
    {
        return false;
    }
    if (const auto boxes = entry.find("emblemBoxes"); boxes != entry.end())
    {
        const char* shape = "\"emblemBoxes\" must be a list of [left, top, right, bottom] shares of the canvas";
        if (!boxes->is_array())
        {
            error = shape;
            return false;
        }
        for (const auto& box : *boxes)
        {
            // The array test comes first, so the size and the elements are those of a list. [0.1,
            // 0.2, 0.5, 0.6] passes; three numbers, or a string among four, do not.
            if (!box.is_array() || box.size() != 4 ||
                !std::all_of(box.begin(), box.end(), [](const json& v) { return v.is_number(); }))
            {
                error = shape;
                return false;
            }
            overrides.emblemBoxes.push_back(box.get<std::vector<double>>());
        }
    }
    // ReadInteger also succeeds on a missing key, so presence is tested first; otherwise each flag
    // without the key would get an override of 0.
    if (entry.contains("maxColors"))
    {
        int maxColors = 0;
        if (!ReadInteger(entry, "maxColors", maxColors, error))
        {
            return false;
        }
        overrides.maxColors = maxColors;
    }
    if (entry.contains("lostRegion"))
    {
        int lost = 0;
        if (!ReadInteger(entry, "lostRegion", lost, error))
        {
            return false;
        }
        overrides.lostRegion = lost;
    }
    if (const auto wrong = entry.find("wrongColorings"); wrong != entry.end())
    {
        const char* shape = "\"wrongColorings\" must be a list of lists of {\"region\": i, \"color\": name}";
        if (!wrong->is_array())
        {
            error = shape;
            return false;
        }
        for (const auto& coloring : *wrong)
        {
            // An empty inner list is an error, but an empty outer list passes and acts like a
            // missing key: FlagCompiler then plans the colourings itself.
            if (!coloring.is_array() || coloring.empty())
            {
                error = shape;
                return false;
            }
            std::vector<ColorChangeEntry> changes;
            for (const auto& change : coloring)
            {
                // The contains tests must stay ahead of the [] accesses, since [] on a const json
                // object requires that the key exists.
                if (!change.is_object() || !change.contains("region") || !change["region"].is_number_integer() ||
                    !change.contains("color") || !change["color"].is_string())
                {
                    error = shape;
                    return false;
                }
                // Whether the region and the colour exist cannot be told yet, because regions are
                // known only after the artwork is analysed. FlagCompiler::Run checks both.
                changes.push_back(ColorChangeEntry{change["region"].get<int>(), change["color"].get<std::string>()});
            }
            overrides.wrongColorings.push_back(std::move(changes));
        }
    }
    return true;
}
}

std::optional<FlagCatalog> FlagCatalog::Parse(const std::string& jsonText, std::string& error)
{
    // With the last argument false, bad JSON gives a discarded value instead of an exception, and
    // the next test turns that into an error message.
    const json root = json::parse(jsonText, nullptr, false);
    if (root.is_discarded() || !root.is_object())
    {
        error = "the flag list is not a JSON object";
        return std::nullopt;
    }
    FlagCatalog catalog;
    if (const auto canvas = root.find("canvas"); canvas != root.end())
    {
        // Width and height are each optional, and one that is missing keeps its default. The
        // result is judged by the shape test below.
        if (!canvas->is_object() || !ReadInteger(*canvas, "width", catalog.width, error) ||
            !ReadInteger(*canvas, "height", catalog.height, error))
        {
            // A wrong type of width or height has already set its own message. The general text is
            // for a canvas that is not an object, provided the caller passed error in empty.
            error = error.empty() ? "\"canvas\" must hold a width and a height" : error;
            return std::nullopt;
        }
    }
    // Multiplying both sides avoids rounding: 768 x 512 gives 1536 on each side and passes, while
    // 769 x 512 gives 1538 against 1536 and fails.
    if (catalog.width <= 0 || catalog.height <= 0 || catalog.width * 2 != catalog.height * 3)
    {
        error = "the canvas must have a 3:2 shape";
        return std::nullopt;
    }
    if (const auto rules = root.find("rules"); rules != root.end() && !ReadRules(*rules, catalog.rules, error))
    {
        error = "rules: " + error;
        return std::nullopt;
    }
    const FlagRules& rules = catalog.rules;
    // Runs on the merged rules, after the catalogue's values have replaced defaults.
    if (rules.maxRegions < 1 || rules.maxRegions > 64 || rules.maxRegionsPerColor < 1 || rules.maxColors < 1 ||
        rules.wrongColorings < 1)
    {
        error = "rules: maxRegions must be 1 to 64, maxRegionsPerColor, maxColors and wrongColorings at least 1";
        return std::nullopt;
    }
    const auto flags = root.find("flags");
    if (flags == root.end() || !flags->is_array() || flags->empty())
    {
        error = "\"flags\" must be a non-empty list";
        return std::nullopt;
    }
    std::set<std::string> names;
    for (const auto& item : *flags)
    {
        FlagEntry entry;
        // The index is the position in flags. FlagCompiler uses it to reach the flag's model, so
        // the two must stay equal.
        entry.index = int(catalog.flags.size());
        if (!item.is_object() || !item.contains("name") || !item["name"].is_string() || !item.contains("artwork") ||
            !item["artwork"].is_string())
        {
            error = "flag " + std::to_string(entry.index) + " needs a \"name\" and an \"artwork\"";
            return std::nullopt;
        }
        entry.name = item["name"].get<std::string>();
        entry.artwork = item["artwork"].get<std::string>();
        const std::string ownPrefix = "own:";
        // rfind with position 0 can match only at the start, so this is a prefix test. "own:x.svg"
        // becomes "x.svg" with ownArtwork set. The prefix goes before the name is checked, so a
        // bare "own:" is refused as empty.
        if (entry.artwork.rfind(ownPrefix, 0) == 0)
        {
            entry.ownArtwork = true;
            entry.artwork = entry.artwork.substr(ownPrefix.size());
        }
        // Keeps the path built later inside the artwork folder. Two dots in a row are refused
        // anywhere, so even "a..b.svg" fails.
        if (entry.artwork.empty() || entry.artwork.find("..") != std::string::npos ||
            entry.artwork.find('/') != std::string::npos)
        {
            error = entry.name + ": \"artwork\" must name a file of its folder";
            return std::nullopt;
        }
        if (!names.insert(entry.name).second)
        {
            error = entry.name + " is listed twice";
            return std::nullopt;
        }
        if (!ReadOverrides(item, entry.overrides, error))
        {
            error = entry.name + ": " + error;
            return std::nullopt;
        }
        catalog.flags.push_back(std::move(entry));
    }
    if (const auto groups = root.find("layoutGroups"); groups != root.end())
    {
        if (!groups->is_object())
        {
            error = "\"layoutGroups\" must map a template to its members";
            return std::nullopt;
        }
        // Members of all groups seen so far, so that a flag belongs to at most one group and
        // TemplateOf has a single answer.
        std::set<std::string> grouped;
        for (const auto& [name, members] : groups->items())
        {
            std::vector<std::string> list;
            if (!ReadNames(*groups, name.c_str(), list, error))
            {
                return std::nullopt;
            }
            for (const auto& member : list)
            {
                if (!names.count(member) || !names.count(name))
                {
                    error = "layout group " + name + " names the unknown flag " + member;
                    return std::nullopt;
                }
                // Refuses a template listed under itself, a flag repeated within a group and a
                // flag that another group already took.
                if (member == name || !grouped.insert(member).second)
                {
                    error = "layout group " + name + ": " + member + " cannot be a member here";
                    return std::nullopt;
                }
            }
            catalog.layoutGroups[name] = list;
        }
        // Needs a second pass because a group can be read before the one that claims its template:
        // with A: [x] and B: [A], nothing is wrong yet when A is handled. The rule keeps groups
        // one level deep, so FlagCompiler can finish the templates before the members.
        for (const auto& [name, members] : catalog.layoutGroups)
        {
            if (grouped.count(name))
            {
                error = "the template " + name + " is also a member of another group";
                return std::nullopt;
            }
        }
    }
    return catalog;
}

// An empty file ends in Parse's "not a JSON object" message. Problems inside the file read as
// path, then flag name, then message.
std::optional<FlagCatalog> FlagCatalog::Load(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto catalog = Parse(text.str(), error);
    if (!catalog)
    {
        error = path + ": " + error;
    }
    return catalog;
}

// Returns the name itself for a template, for a flag without a group and for a name not in the
// list, so comparing the result with the name tells members from the rest.
std::string FlagCatalog::TemplateOf(const std::string& name) const
{
    for (const auto& [templateName, members] : layoutGroups)
    {
        for (const auto& member : members)
        {
            if (member == name)
            {
                return templateName;
            }
        }
    }
    return name;
}

// The pointer refers into flags, so it is good only while the catalogue lives and the list is not
// changed. An unknown name gives nullptr.
const FlagEntry* FlagCatalog::Find(const std::string& name) const
{
    for (const auto& flag : flags)
    {
        if (flag.name == name)
        {
            return &flag;
        }
    }
    return nullptr;
}
}
