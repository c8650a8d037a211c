#pragma once

#include "game/stage/Palette.h"

namespace pq
{
// The answer palette of the pick-the-flag mechanics: each answer button has a holder in `slots`
// at the same index, under which the mechanic creates the flag copy the button stands for (as
// the holder's first child, so the button in front takes the taps).
class PaletteWC : public Palette
{
public:
    std::vector<Handle<Node>> slots;

    // Takes an answer out of the palette: its anchor, holder and button leave their lists
    // together. An answer that is not in the palette is ignored.
    void RemoveAnswer(Node* colorButton);

protected:
    void RemoveEntry(size_t index) override;
};
}
