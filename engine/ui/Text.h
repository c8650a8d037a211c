#pragma once

#include "engine/ui/Alignment.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace pq
{
// A UTF-8 text in its node's rectangle: font by resource path, size, colour, one of nine
// alignments, wrapping at the rectangle's width, and best fit (the largest size between the
// minimum and the maximum at which the text fits the rectangle; the minimum when none does).
// A text with hangul, kana or kanji that the set font cannot show is drawn in "Fonts/KO" (hangul)
// or "Fonts/JP", or in the other of the two when only it has every glyph. Measuring opens the font; the glyphs are rasterised only when the text is drawn,
// and the picture is kept until the text, font, size or rectangle changes.
class Text : public Graphic
{
public:
    std::string text;
    std::string font = "Fonts/Default";
    int fontSize = 40;
    Alignment alignment = Alignment::UpperLeft;
    bool wrap = true;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    float lineSpacing = 1;

    // The size the text is drawn at.
    int ResolvedFontSize() const;
    // The laid-out text's size in canvas units (0,0 when there is no usable font).
    Vec2 MeasuredSize() const;
    // The resource path of the font the current text is drawn in.
    std::string UsedFont() const;
    // The last rasterised picture (white glyphs), or null if the text was never drawn.
    std::shared_ptr<const Image> RenderedImage() const { return raster.image; }

    void AppendDraw(DrawList& out) const override;

private:
    struct ResolvedFont
    {
        std::string resource;
        std::filesystem::path file;
    };
    std::optional<ResolvedFont> Resolve() const;
    const TextBlock& LayoutAt(const ResolvedFont& resolved, int size) const;
    float WrapWidth() const;

    struct FontChoice
    {
        std::string text;
        std::string font;
        std::optional<ResolvedFont> resolved;
        bool valid = false;
    };
    struct FitCache
    {
        std::string text;
        std::string file;
        int minSize = 0;
        int maxSize = 0;
        float width = -1;
        float height = -1;
        bool wrap = false;
        float lineSpacing = 0;
        int size = 0;
    };
    struct LayoutCache
    {
        std::string text;
        std::string file;
        int size = 0;
        float wrapWidth = 0;
        float lineSpacing = 0;
        bool valid = false;
        TextBlock block;
    };
    struct RasterCache
    {
        std::string text;
        std::string file;
        int size = 0;
        float wrapWidth = 0;
        float lineSpacing = 0;
        float alignX = 0;
        std::shared_ptr<const Image> image;
    };
    mutable FontChoice choice;
    mutable FitCache fit;
    mutable LayoutCache layout;
    mutable RasterCache raster;
};
}
