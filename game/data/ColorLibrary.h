#pragma once

#include "engine/assets/Image.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/data/GameEnumerations.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pq
{
class Random;
class Resources;

// The game's colours: the palette pool the painting mechanics draw decoys from, the grey and
// black shades regions start in (entry i for region i), the highlight of a selected region and
// the header image of each mechanic. A persistent manager: the first one registers and survives
// scene changes, a later copy removes its node. Fields left empty by the scene are read from the
// shipped "Colors/ColorLibrary.json" at creation; the header images are decoded in the frame
// after, so that they never hold back the first screen, or at once when asked for before then.
class ColorLibrary : public Component
{
public:
    static constexpr std::string_view dataPath = "Colors/ColorLibrary";

    static ColorLibrary* Instance();

    std::vector<Color> colors;
    std::vector<Color> greyScale;
    std::vector<Color> blackScale;
    Color selectedZoneColor = Color::Clear();
    std::shared_ptr<const Image> yellowButtonSprite;
    std::shared_ptr<const Image> orangeButtonSprite;
    std::shared_ptr<const Image> redButtonSprite;
    std::shared_ptr<const Image> pinkButtonSprite;
    std::shared_ptr<const Image> purpleButtonSprite;
    std::shared_ptr<const Image> blueButtonSprite;
    std::shared_ptr<const Image> blueHardButtonSprite;
    std::shared_ptr<const Image> turquoiseButtonSprite;
    std::shared_ptr<const Image> greenButtonSprite;
    std::shared_ptr<const Image> greenHardButtonSprite;
    std::shared_ptr<const Image> blackButtonSprite;

    void OnCreate() override;

    // Fills the colours and header images from the library data; false (and logged) when the
    // file is missing or unreadable, leaving the fields as they were. Bad entries are skipped.
    bool LoadFromResources(Resources& resources);
    // The same from a JSON text; header images are loaded through `resources` when given, which
    // must outlive the library, at the latest when first asked for.
    bool LoadFromText(std::string_view text, Resources* resources = nullptr);
    // Decodes the header images that are still waiting; they show in the image fields from then on.
    // Each is decoded only when asked for (here, or by GetSpriteDynamic for its own), since a
    // decoded picture that no screen draws holds its pixels for the whole run.
    void LoadHeaderImages() const;

    // The required colours topped up with distinct drawn colours to `colorsAmount`, shuffled.
    // `includeColors` is extended in place with the drawn colours. When the pool runs out the
    // result is shorter.
    std::vector<Color> GenerateListOfColors(int colorsAmount, std::vector<Color>& includeColors,
        const std::vector<Color>& excludeColors = {}) const;
    // One pool colour in neither list, each pool entry equally likely, or none when no entry is
    // eligible.
    std::optional<Color> GenerateColorToList(const std::vector<Color>& colorList, const std::vector<Color>& excludeColors) const;
    std::vector<Color> RandomizeList(const std::vector<Color>& colorList) const;

    // The header image shown behind a mechanic's title; `alter` marks a combo stage against the
    // clock.
    std::shared_ptr<const Image> GetSpriteDynamic(LEVELTYPE levelType, bool alter) const;

private:
    struct WaitingImage
    {
        std::shared_ptr<const Image>* slot = nullptr;
        std::string path;
    };

    Random& GetRandomSource() const;
    const std::shared_ptr<const Image>& LoadHeaderImage(const std::shared_ptr<const Image>& slot) const;

    // The header images named by the data and not decoded yet; filling them is a cache, hence mutable.
    mutable std::vector<WaitingImage> waitingImages;
    Resources* imageSource = nullptr;
};
}
