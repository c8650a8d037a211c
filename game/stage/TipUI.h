#pragma once

#include "engine/core/Component.h"

namespace pq
{
class Text;

// A one-line tip that scrolls left across the screen forever. At its start the text's rectangle
// is sized to the text's width; once the right edge has passed the left border it comes back in
// from the right edge of the screen.
class TipUI : public Component
{
public:
    Handle<Node> tipTextRect;
    Handle<Text> tipText;
    float velocity = 1;
    int textWidth = 0;

    // The sum of the glyph advances of the text at its font and size (0 without a usable font).
    static int AdvanceWidth(const Text& text);

    void OnStart() override;
    void OnFrame() override;
};
}
