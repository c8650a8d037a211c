#pragma once

#include "tools/sfx/Clip.h"

#include <span>
#include <string_view>

namespace pq::sfx
{
struct ClipRecipe
{
    // The clip's resource name under "Sounds/", as the sound manager and the widgets load it.
    std::string_view name;
    Clip (*build)();
};

// The table of every sound the game plays, each with the recipe that synthesises it. Recipes
// use no outside state, so each build gives the same samples.
class ClipBook
{
public:
    static std::span<const ClipRecipe> Recipes();
};
}
