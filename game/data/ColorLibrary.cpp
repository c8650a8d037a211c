/*
 * Loads the game's colours from JSON, draws and shuffles palettes from them, and picks the header
 * image for a mechanic. Loading reads the colours at once but only queues the image paths, each
 * with the address of the field it will fill. LoadHeaderImages decodes the whole queue, while
 * GetSpriteDynamic decodes just the image it returns, and both take what they decode off the
 * queue. The random draws go through the device's generator.
 */
#include "game/data/ColorLibrary.h"

#include "engine/assets/Resources.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Manager.h"
#include "engine/json/JsonRecord.h"
#include "game/data/ListExtension.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace pq
{
namespace
{
// A list of colours of the library file; an entry that is not a colour is logged and skipped.
std::vector<Color> ReadColorList(const json::Json& data, const char* key)
{
    std::vector<Color> read;
    auto it = data.find(key);
    if (it == data.end())
    {
        // An absent key gives an empty list without a log line; only a value of the wrong type is
        // reported.
        return read;
    }
    if (!it->is_array())
    {
        Log::Error("Colour library: \"", key, "\" is not a list; it stays empty");
        return read;
    }
    for (size_t i = 0; i < it->size(); ++i)
    {
        Color color;
        std::string error;
        if (!json::FromJsonValue((*it)[i], color, error))
        {
            Log::Error("Colour library: ", key, "[", i, "] is skipped: ", error);
            continue;
        }
        read.push_back(color);
    }
    return read;
}
}

ColorLibrary* ColorLibrary::Instance()
{
    return CurrentInstance<ColorLibrary>();
}

void ColorLibrary::OnCreate()
{
    Device& device = GetDevice();
    // A copy that is refused as manager stops here and loads nothing.
    if (!RegisterManager(*this))
    {
        return;
    }
    if (colors.empty())
    {
        LoadFromResources(device.GetResources());
    }
}

void ColorLibrary::LoadHeaderImages() const
{
    // The queue is emptied before the decoding starts, so a second call finds nothing to do. The
    // image source needs no null check, since LoadFromText sets it before it queues a path.
    std::vector<WaitingImage> waiting = std::move(waitingImages);
    waitingImages.clear();
    for (const WaitingImage& image : waiting)
    {
        *image.slot = imageSource->LoadImage(image.path);
    }
}

const std::shared_ptr<const Image>& ColorLibrary::LoadHeaderImage(const std::shared_ptr<const Image>& slot) const
{
    // The slot is recognised by its address, so callers must pass the member itself and not a copy
    // of the pointer. The returned reference is that same member, and so shows the image just
    // stored in it.
    auto waiting = std::find_if(waitingImages.begin(), waitingImages.end(), [&slot](const WaitingImage& image) { return image.slot == &slot; });
    if (waiting != waitingImages.end())
    {
        *waiting->slot = imageSource->LoadImage(waiting->path);
        // Once off the queue the path is not tried again, whatever the load gave.
        waitingImages.erase(waiting);
    }
    return slot;
}

bool ColorLibrary::LoadFromResources(Resources& resources)
{
    std::optional<std::string> text = resources.LoadText(dataPath);
    if (!text)
    {
        Log::Error("Colour library: \"", dataPath, "\" is missing; the palettes have no colours");
        return false;
    }
    return LoadFromText(*text, &resources);
}

bool ColorLibrary::LoadFromText(std::string_view text, Resources* resources)
{
    // Text that does not parse becomes a null value, which is not an object, so both kinds of bad
    // data end in the same branch before a field is touched.
    const json::Json data = json::ParseOutsideText(text).value_or(json::Json());
    if (!data.is_object())
    {
        Log::Error("Colour library: the data is not a JSON object; nothing is loaded");
        return false;
    }
    // From here on the three lists are replaced, and a key missing from the object empties its
    // list. The selected zone colour differs: it keeps its old value unless a readable one is
    // found.
    colors = ReadColorList(data, "colors");
    greyScale = ReadColorList(data, "greyScale");
    blackScale = ReadColorList(data, "blackScale");
    if (auto it = data.find("selectedZoneColor"); it != data.end())
    {
        std::string error;
        Color color;
        if (json::FromJsonValue(*it, color, error))
        {
            selectedZoneColor = color;
        }
        else
        {
            Log::Error("Colour library: selectedZoneColor is skipped: ", error);
        }
    }
    auto headers = data.find("headerImages");
    // Colours without header images still count as a successful load; a queue from an earlier load
    // is then left as it was.
    if (resources == nullptr || headers == data.end() || !headers->is_object())
    {
        return true;
    }
    // Pairs each key of the data with the address of the field it fills. These addresses go into
    // the queue and point into this object, so a copy of the library would still fill the fields
    // of the original.
    const std::array<std::pair<const char*, std::shared_ptr<const Image>*>, 11> slots = {{
        {"yellowButtonSprite", &yellowButtonSprite},
        {"orangeButtonSprite", &orangeButtonSprite},
        {"redButtonSprite", &redButtonSprite},
        {"pinkButtonSprite", &pinkButtonSprite},
        {"purpleButtonSprite", &purpleButtonSprite},
        {"blueButtonSprite", &blueButtonSprite},
        {"blueHardButtonSprite", &blueHardButtonSprite},
        {"turquoiseButtonSprite", &turquoiseButtonSprite},
        {"greenButtonSprite", &greenButtonSprite},
        {"greenHardButtonSprite", &greenHardButtonSprite},
        {"blackButtonSprite", &blackButtonSprite},
    }};
    // Paths still waiting from an earlier load are dropped, as they belong to the earlier source.
    waitingImages.clear();
    imageSource = resources;
    for (const auto& [name, slot] : slots)
    {
        auto path = headers->find(name);
        if (path != headers->end() && path->is_string())
        {
            waitingImages.push_back({slot, path->get<std::string>()});
        }
    }
    return true;
}

std::vector<Color> ColorLibrary::GenerateListOfColors(int colorsAmount, std::vector<Color>& includeColors,
    const std::vector<Color>& excludeColors) const
{
    // With 6 wanted and 2 required, 4 are drawn. If the required colours already reach the amount
    // the loop does not run, and all of them are returned, even when they are more than asked for.
    const int missing = colorsAmount - static_cast<int>(includeColors.size());
    for (int i = 0; i < missing; ++i)
    {
        std::optional<Color> drawn = GenerateColorToList(includeColors, excludeColors);
        if (!drawn)
        {
            break;
        }
        // Adding each colour before the next draw is what keeps the drawn colours distinct,
        // because the next draw excludes what is in this list.
        includeColors.push_back(*drawn);
    }
    return RandomizeList(includeColors);
}

std::optional<Color> ColorLibrary::GenerateColorToList(const std::vector<Color>& colorList,
    const std::vector<Color>& excludeColors) const
{
    // Picking among the eligible entries is the same draw as picking any entry until an eligible
    // one comes up, and it ends when none is left.
    std::vector<Color> eligible;
    for (Color color : colors)
    {
        if (!Contains(colorList, color) && !Contains(excludeColors, color))
        {
            eligible.push_back(color);
        }
    }
    // Without this check the draw below would be asked for an index into an empty list.
    if (eligible.empty())
    {
        return std::nullopt;
    }
    return eligible[static_cast<size_t>(GetRandomSource().Range(0, static_cast<int>(eligible.size())))];
}

std::vector<Color> ColorLibrary::RandomizeList(const std::vector<Color>& colorList) const
{
    // The list passed in keeps its order, so GenerateListOfColors leaves its caller's list with
    // the required colours first and the drawn ones behind.
    return ListExtension::RandomizeList(colorList, GetRandomSource());
}

std::shared_ptr<const Image> ColorLibrary::GetSpriteDynamic(LEVELTYPE levelType, bool alter) const
{
    // Only the chosen image is decoded. A level type without a case of its own gets the black
    // image, which a combo stage also uses unless `alter` is set.
    switch (levelType)
    {
    case LEVELTYPE::Memory: return LoadHeaderImage(yellowButtonSprite);
    case LEVELTYPE::LostColor: return LoadHeaderImage(greenHardButtonSprite);
    case LEVELTYPE::GraphicHints: return LoadHeaderImage(pinkButtonSprite);
    case LEVELTYPE::CapitalOf:
    case LEVELTYPE::CountryOf:
    case LEVELTYPE::ContinentOf: return LoadHeaderImage(orangeButtonSprite);
    case LEVELTYPE::WichCorrect:
    case LEVELTYPE::WichFlag: return LoadHeaderImage(purpleButtonSprite);
    case LEVELTYPE::OneByOne: return LoadHeaderImage(blueButtonSprite);
    case LEVELTYPE::ComboPoints: return LoadHeaderImage(alter ? blueHardButtonSprite : blackButtonSprite);
    case LEVELTYPE::WichColorIncorrect: return LoadHeaderImage(redButtonSprite);
    case LEVELTYPE::MultiFlags: return LoadHeaderImage(turquoiseButtonSprite);
    case LEVELTYPE::OneByFull: return LoadHeaderImage(greenButtonSprite);
    default: return LoadHeaderImage(blackButtonSprite);
    }
}

Random& ColorLibrary::GetRandomSource() const
{
    return GetDevice().GetRandom();
}
}
