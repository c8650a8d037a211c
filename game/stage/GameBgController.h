#pragma once

#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace pq
{
class Image;
class UiImage;

// Dresses the stage background once: one random skyline comes on, and the flag icon and the two
// flags take random pictures, the two flags different ones when the list allows. Then the
// component removes itself.
class GameBgController : public Component
{
public:
    std::vector<Handle<Node>> buildingsBg;
    std::vector<std::shared_ptr<const Image>> flagIconsSprites;
    std::vector<std::shared_ptr<const Image>> flagsSprites;
    Handle<UiImage> flagIcon0;
    Handle<UiImage> flagImage0;
    Handle<UiImage> flagImage1;

    // How many draws the second flag gets to differ from the first before the list is searched.
    static constexpr int maxRedraws = 8;

    void OnStart() override;
};
}
