#pragma once

#include "engine/ui/Text.h"
#include "game/stage/Palette.h"

namespace pq
{
// The true-or-false palette of the question mechanic: button 0 answers "true", button 1 "false",
// and `questionText` shows the statement the mechanic writes into it. It acts on nothing itself.
class PaletteQuestion : public Palette
{
public:
    Handle<Text> questionText;
};
}
