/*
 * Measures the tip once at the start, then moves its rectangle left every frame and wraps it
 * around, using the measured width to tell when it has left.
 */
#include "game/stage/TipUI.h"

#include "engine/assets/Resources.h"
#include "engine/core/Device.h"
#include "engine/core/Node.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

namespace pq
{
int TipUI::AdvanceWidth(const Text& text)
{
    const auto path = text.GetDevice().GetResources().FontPath(text.font);
    if (!path)
    {
        return 0;
    }
    TTF_Font* font = FontLibrary::Get().Font(*path, text.fontSize);
    if (font == nullptr)
    {
        return 0;
    }
    long long width = 0;
    for (char32_t codePoint : DecodeUtf8(text.text))
    {
        int advance = 0;
        // A glyph the font can't measure adds nothing.
        if (TTF_GlyphMetrics32(font, static_cast<Uint32>(codePoint), nullptr, nullptr, nullptr, nullptr, &advance) == 0)
        {
            width += advance;
        }
    }
    // Capped so the sum fits an int.
    return width > 1'000'000'000 ? 1'000'000'000 : static_cast<int>(width);
}

void TipUI::OnStart()
{
    Text* text = tipText.Get();
    textWidth = text != nullptr ? AdvanceWidth(*text) : 0;
    if (Node* rect = tipTextRect.Get())
    {
        rect->rect.sizeDelta.x = static_cast<float>(textWidth);
    }
}

void TipUI::OnFrame()
{
    Node* rect = tipTextRect.Get();
    if (rect == nullptr)
    {
        return;
    }
    // The speed is canvas units per frame, not per second.
    rect->rect.anchoredPosition.x -= velocity;
    // A 300 wide tip comes back once x drops below -300.
    if (rect->rect.anchoredPosition.x + rect->rect.sizeDelta.x < 0)
    {
        rect->rect.anchoredPosition.x = GetDevice().CanvasSize().x;
    }
}
}
