/*
 * Checks how a Text picks its font and size, breaks and aligns its lines, and turns them into a
 * picture. Size, measurement and font can be asked for directly, while the picture comes into
 * being when the draw list is collected. The tests therefore compare RenderedImage() before and
 * after Draw(). The UTF-8 functions are tested here too, including on malformed bytes.
 */
#include "UiFixture.h"

#include "engine/ui/Text.h"

namespace pq::test
{
namespace
{
class TextTest : public UiFixture
{
protected:
    Canvas* canvas = Canvas::Create(device, "Canvas");

    Text* AddText(std::string value, Vec2 size)
    {
        Text* text = AddNode(&canvas->GetNode(), "Text", {100, 100}, size)->AddComponent<Text>();
        text->text = std::move(value);
        return text;
    }

    DrawList Draw()
    {
        DrawList list;
        CollectSceneDrawList(device, list);
        return list;
    }

    // Counts the pixels that are more than about half opaque. Pixels take four bytes with alpha
    // last, so the loop starts at byte 3 and goes in steps of 4.
    static int CoveredPixels(const Image& image)
    {
        int covered = 0;
        for (size_t i = 3; i < image.Pixels().size(); i += 4)
        {
            covered += image.Pixels()[i] > 128 ? 1 : 0;
        }
        return covered;
    }
};

TEST_F(TextTest, BestFitShrinksALongTextToTheLargestSizeThatFits)
{
    Text* text = AddText("A rather long sentence that cannot possibly fit on one line of this box", {300, 100});
    text->bestFit = true;
    text->minSize = 10;
    text->maxSize = 60;
    // Strictly between the limits, so the size comes from the search and neither bound was simply
    // returned.
    const int fitted = text->ResolvedFontSize();
    EXPECT_GT(fitted, 10);
    EXPECT_LT(fitted, 60);
    EXPECT_LE(text->MeasuredSize().x, 300);
    EXPECT_LE(text->MeasuredSize().y, 100);

    // One size larger overflows the box.
    text->bestFit = false;
    // Proves that the fitted size is the largest. Lines still wrap at the width, so the overflow
    // shows in the height.
    text->fontSize = fitted + 1;
    EXPECT_GT(text->MeasuredSize().y, 100);

    // A short text keeps the maximum; switched off, the set size counts.
    text->bestFit = true;
    text->text = "Hi";
    EXPECT_EQ(text->ResolvedFontSize(), 60);
    text->bestFit = false;
    text->fontSize = 23;
    EXPECT_EQ(text->ResolvedFontSize(), 23);
}

TEST_F(TextTest, BestFitFallsBackToTheMinimumWhenNothingFits)
{
    Text* text = AddText("Far too much text for a box this small, even at the smallest size", {40, 20});
    text->bestFit = true;
    text->minSize = 12;
    text->maxSize = 40;
    // The minimum holds even though the text overflows the box at that size.
    EXPECT_EQ(text->ResolvedFontSize(), 12);
}

TEST_F(TextTest, JapaneseAndKoreanTextsRenderInTheirFonts)
{
    struct Case
    {
        const char* text;
        const char* font;
    };
    // One font serves the whole text, so Latin letters mixed with katakana are expected in the
    // Japanese font too.
    const Case cases[] = {
        {"Flags of the world", "Fonts/Default"},
        {"世界の国旗", "Fonts/JP"},
        {"カタカナ and Latin", "Fonts/JP"},
        {"세계의 국기", "Fonts/KO"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Text* text = AddText(c.text, {900, 200});
        text->fontSize = 48;
        EXPECT_EQ(text->UsedFont(), c.font);
        // Asking for the font must not render anything. The picture appears with the Draw() below,
        // and the command shares it.
        EXPECT_EQ(text->RenderedImage(), nullptr);
        const DrawList list = Draw();
        ASSERT_EQ(list.commands.size(), 1u);
        ASSERT_NE(text->RenderedImage(), nullptr);
        EXPECT_EQ(list.commands[0].image, text->RenderedImage());
        EXPECT_GT(CoveredPixels(*text->RenderedImage()), 200);
        // The old text has to be gone before the next round, which expects a single command in the
        // list.
        device.Destroy(&text->GetNode());
        Step();
    }
}

TEST_F(TextTest, NothingIsRasterisedUntilTheTextIsDrawnAndThePictureIsKeptUntilTheTextChanges)
{
    Text* text = AddText("Score", {400, 100});
    text->color = Color{10, 20, 30, 255};
    // Frames alone must not render the text, since nothing collects a draw list here.
    Step(3);
    EXPECT_EQ(text->RenderedImage(), nullptr);

    Draw();
    const auto first = text->RenderedImage();
    ASSERT_NE(first, nullptr);
    // The colour travels in the draw command and not in the picture, so recolouring keeps the same
    // picture.
    text->color = Color{200, 0, 0, 255};
    const DrawList recoloured = Draw();
    EXPECT_EQ(text->RenderedImage(), first);
    EXPECT_EQ(recoloured.commands[0].color, (Color{200, 0, 0, 255}));

    text->text = "Score 10";
    Draw();
    EXPECT_NE(text->RenderedImage(), first);
}

TEST_F(TextTest, AlignmentPlacesTheTextInsideItsRectangle)
{
    struct Case
    {
        Alignment alignment;
        bool atLeft, atTop, atRight, atBottom;
    };
    const Case cases[] = {
        {Alignment::UpperLeft, true, true, false, false},
        {Alignment::LowerRight, false, false, true, true},
        {Alignment::MiddleCenter, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        Text* text = AddText("Play", {600, 300});
        text->alignment = c.alignment;
        const DrawList list = Draw();
        ASSERT_EQ(list.commands.size(), 1u);
        const Rect box = text->GetNode().LocalRect();
        const Rect drawn = list.commands[0].local;
        // Pictures are placed on whole units.
        auto near = [](float a, float b) { return std::abs(a - b) <= 0.5f; };
        // Comparing against a flag checks both directions: the picture must touch the edges named
        // in the case and stay clear of the others. For example, UpperLeft fails if the picture
        // also reaches the right edge.
        EXPECT_EQ(near(drawn.x, box.x), c.atLeft);
        EXPECT_EQ(near(drawn.y, box.y), c.atTop);
        EXPECT_EQ(near(drawn.x + drawn.w, box.x + box.w), c.atRight);
        EXPECT_EQ(near(drawn.y + drawn.h, box.y + box.h), c.atBottom);
        // Four times false says only that no edge is touched, so the centre is compared as well.
        if (c.alignment == Alignment::MiddleCenter)
        {
            EXPECT_NEAR(drawn.x + drawn.w / 2, box.x + box.w / 2, 0.5f);
            EXPECT_NEAR(drawn.y + drawn.h / 2, box.y + box.h / 2, 0.5f);
        }
        device.Destroy(&text->GetNode());
        Step();
    }
}

TEST_F(TextTest, WrappingKeepsEveryLineInsideTheWidth)
{
    Text* text = AddText("one two three four five six seven eight nine ten", {200, 1000});
    text->fontSize = 30;
    const Vec2 wrapped = text->MeasuredSize();
    EXPECT_LE(wrapped.x, 200);
    text->wrap = false;
    const Vec2 single = text->MeasuredSize();
    EXPECT_GT(single.x, 200);
    // Ten words at this width need more than two lines' height.
    EXPECT_GT(wrapped.y, single.y * 2);

    // A word longer than the line breaks between its characters; East Asian text breaks anywhere.
    for (const char* unbroken : {"Supercalifragilisticexpialidocious", "世界の国旗世界の国旗世界の国旗"})
    {
        text->text = unbroken;
        text->wrap = true;
        EXPECT_LE(text->MeasuredSize().x, 200) << unbroken;
        // The height of one line from above is the measure: anything taller must have been broken.
        EXPECT_GT(text->MeasuredSize().y, single.y) << unbroken;
    }
}

TEST_F(TextTest, MalformedUtf8IsReplacedNotPassedOn)
{
    // The literal is split after \xFF because the b would otherwise be read as a further hex
    // digit. The lone FF gives one replacement character, the cut-off pair E4 B8 gives one for
    // each byte, and the valid four-byte sequence after it is still decoded.
    const std::u32string decoded = DecodeUtf8("a\xC3\xA9\xFF" "b\xE4\xB8" "\xF0\x9F\x87\xAF");
    EXPECT_EQ(decoded, (std::u32string{U'a', 0xE9, 0xFFFD, U'b', 0xFFFD, 0xFFFD, 0x1F1EF}));
    // ED A0 80 would encode a surrogate and C0 AF is an overlong slash. Both are invalid UTF-8,
    // and with one replacement for each byte they make 3 + 2 = 5.
    EXPECT_EQ(DecodeUtf8("\xED\xA0\x80\xC0\xAF"), (std::u32string(5, 0xFFFD)));
    EXPECT_EQ(EncodeUtf8(DecodeUtf8("日本 🇯🇵")), "日本 🇯🇵");
    Text* text = AddText("bad \xFF\xFE bytes", {400, 100});
    EXPECT_GT(text->MeasuredSize().x, 0);
    Draw();
}

TEST_F(TextTest, AMissingFontIsReportedOnceAndTheDefaultIsUsed)
{
    // Has to exist before the first font lookup, or the one report would be missed.
    LogCapture log;
    log.Silence();
    Text* a = AddText("Hello", {400, 100});
    a->font = "Fonts/NoSuchFont";
    Text* b = AddText("World", {400, 100});
    b->font = "Fonts/NoSuchFont";
    EXPECT_EQ(a->UsedFont(), "Fonts/Default");
    EXPECT_EQ(b->UsedFont(), "Fonts/Default");
    // Two texts ask for the same missing font, but the second request must not report it again.
    EXPECT_EQ(log.Count("Fonts/NoSuchFont"), 1u);
}
}
}
