/*
 * Keeps `slots` in step with the base palette's per-button lists when an answer is taken out, by
 * finding the button's index once and dropping that index from every list.
 */
#include "game/stage/PaletteWC.h"

#include "engine/core/Log.h"

namespace pq
{
void PaletteWC::RemoveAnswer(Node* colorButton)
{
    const int index = IndexOfButton(colorButton);
    if (index < 0)
    {
        Log::Warning("Palette \"", GetNode().Name(), "\": cannot remove \"",
            colorButton != nullptr ? colorButton->Name() : std::string("none"), "\", it is not one of its answers");
        return;
    }
    RemoveEntry(static_cast<size_t>(index));
}

void PaletteWC::RemoveEntry(size_t index)
{
    // A template may fill fewer holders than buttons, so a missing slot is skipped while the base
    // lists still lose their entry.
    if (index < slots.size())
    {
        slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(index));
    }
    Palette::RemoveEntry(index);
}
}
