#pragma once

#include "engine/core/Component.h"
#include "game/data/GameEnumerations.h"

#include <vector>

namespace pq
{
class GridLayoutGroup;
class Text;

// What the round popup reads of the memory mechanic, which lives a floor above the stage: the
// flags of the round about to be memorised, and the first-play mark that it clears.
class RoundMemorySource
{
public:
    virtual ~RoundMemorySource() = default;
    virtual const std::vector<FLAG_TYPE>& RoundFlags() const = 0;
    // True once: on the first popup of the mechanic's life.
    virtual bool TakeFirstPlay() = 0;
};

// The popup that shows a memory round's flags in their true colours, on the root of
// "Popups/RoundMemoryPopup". The memory mechanic creates it under the popup canvas and closes
// it; at its start the popup lays out the round's flags in a grid sized by their number. Its
// flags take no touches and end with it.
class RoundMemoryPopup : public Component
{
public:
    Handle<Node> flagsGroup;
    // Inactive in the template; shown on the first round only.
    Handle<Text> memorizeText;
    Handle<GridLayoutGroup> gridGroup;
    Handle<Node> popupBgRect;

    void OnStart() override;
    // "Close", the slide sound, and the popup goes 1 s later.
    void Close();

protected:
    // The mechanic whose round is shown: the stage's memory mechanic here.
    virtual RoundMemorySource* FindSource() const;

private:
    void Layout(size_t flagCount);
};
}
