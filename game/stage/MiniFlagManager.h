#pragma once

#include "engine/assets/Image.h"
#include "engine/core/Component.h"
#include "game/data/GameEnumerations.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace pq
{
class Resources;

// The small coloured and grey pictures of every flag, shown in rows by the result popups, the
// stage map and the mission popup. A persistent manager of the first scene: the first one
// registers, survives scene changes and lists both folders once at creation; a picture is
// decoded when first asked for, so a screen pays only for the flags it shows. A later copy
// removes its node. Lookups of a picture that is not there give none.
class MiniFlagManager : public Component
{
public:
    static constexpr std::string_view colorFolder = "MiniFlags/Color";
    static constexpr std::string_view greyFolder = "MiniFlags/BN";

    static MiniFlagManager* Instance();

    // The picture of a flag not yet discovered; set with the scene.
    std::shared_ptr<const Image> unknownFlagSprite;

    void OnCreate() override;

    std::shared_ptr<const Image> GetMiniFlagSprite(FLAG_TYPE flag) const;
    std::shared_ptr<const Image> GetMiniFlagBNSprite(FLAG_TYPE flag) const;
    size_t ColorCount() const { return miniflagsSprites.size(); }
    size_t GreyCount() const { return miniflagsBNSprites.size(); }

private:
    struct Picture
    {
        std::string path;
        // Decoded on first lookup.
        std::shared_ptr<const Image> image;
        bool tried = false;
    };
    using SpriteTable = std::map<std::string, Picture, std::less<>>;

    // Every picture of a folder under its name; of two pictures of one name the first stays.
    static void LoadFolder(Resources& resources, std::string_view folder, SpriteTable& table);
    std::shared_ptr<const Image> Lookup(SpriteTable& table, FLAG_TYPE flag) const;

    mutable SpriteTable miniflagsSprites;
    mutable SpriteTable miniflagsBNSprites;
};
}
