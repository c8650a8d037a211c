/*
 * Creates palettes from their templates and checks the behaviour of Palette and its subclasses. A
 * palette is instantiated under a parent node, coloured through SetupButtonColors, tapped, and
 * then loses buttons or is hidden or destroyed. The rule behind many of the tests is that
 * colorButtons and target3d are parallel lists, joined by slots in PaletteWC, so an entry must
 * leave all of them at the same index. As these lists shrink, tests copy the node pointers
 * beforehand when they need a button that has left.
 */
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorLog.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/data/GameEnumerations.h"
#include "game/stage/Palette.h"
#include "game/stage/PaletteMultiFlag.h"
#include "game/stage/PaletteQuestion.h"
#include "game/stage/PaletteWC.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>
#include <set>

namespace pq
{
namespace
{
// None of these is white, the colour of a button that is out of play, so a check for white cannot
// pass on a colour that was handed out.
constexpr Color green{0, 146, 70, 255};
constexpr Color red{206, 43, 55, 255};
constexpr Color blue{0, 56, 168, 255};
constexpr Color yellow{252, 209, 22, 255};

// A palette parent laid out as the stage lays it out, under the flag.
class PaletteTest : public ::testing::Test
{
protected:
    PaletteTest()
    {
        Node* canvas = &Canvas::Create(device, "Canvas")->GetNode();
        parent = canvas->CreateChild("PaletteParent");
        // The template test checks button centres against this rectangle, so changing it changes
        // what counts as the palette's place.
        RectLayout::Place(*parent, {0, 0}, {0, 1060}, {1080, 500});
    }

    // Returns null when the template is missing or its root has no Palette. Earlier palettes stay
    // under the same parent, so a test can hold several at once.
    Palette* Create(std::string_view name)
    {
        Node* root = device.Instantiate(std::string("Palettes/") + std::string(name), parent);
        harness.Step();
        return root != nullptr ? root->GetComponent<Palette>() : nullptr;
    }

    // The result is a copy of raw pointers: it keeps its entries when the palette drops a button,
    // but it is valid only while the nodes live.
    static std::vector<Node*> Buttons(const Palette& palette)
    {
        std::vector<Node*> nodes;
        for (const auto& h : palette.colorButtons)
        {
            nodes.push_back(h.Get());
        }
        return nodes;
    }

    // The anchor list stays aligned with the buttons: each anchor lies on its own button.
    static void ExpectAligned(const Palette& palette)
    {
        // The sizes are asserted first because the loop reads both lists with one index.
        ASSERT_EQ(palette.colorButtons.size(), palette.target3d.size());
        for (size_t i = 0; i < palette.colorButtons.size(); ++i)
        {
            EXPECT_TRUE(palette.target3d[i]->IsDescendantOf(*palette.colorButtons[i])) << "entry " << i;
        }
    }

    // Must stay above device, which is initialised from it; members are built in the order of
    // their declaration.
    GameHarness harness;
    Device& device = harness.GetDevice();
    Node* parent = nullptr;
};
}

TEST_F(PaletteTest, EveryPaletteTypeHasATemplateWithAlignedButtonsAndAnchors)
{
    struct Expected
    {
        PALETTE_TYPE type;
        size_t buttons;
    };
    const std::vector<Expected> table{{PALETTE_TYPE::Palette2, 2}, {PALETTE_TYPE::Palette3, 3}, {PALETTE_TYPE::Palette4, 4},
        {PALETTE_TYPE::Palette5, 5}, {PALETTE_TYPE::Palette6, 6}, {PALETTE_TYPE::Palette7, 7}, {PALETTE_TYPE::Palette8, 8},
        {PALETTE_TYPE::Palette9, 9}, {PALETTE_TYPE::Palette10, 10}, {PALETTE_TYPE::PaletteWC2, 2},
        {PALETTE_TYPE::PaletteWC4, 4}, {PALETTE_TYPE::PaletteWC6, 6}, {PALETTE_TYPE::PaletteData2, 2},
        {PALETTE_TYPE::PaletteData3, 3}, {PALETTE_TYPE::PaletteQuestion, 2}, {PALETTE_TYPE::PaletteMultiFlag, 10},
        {PALETTE_TYPE::PaletteData4, 4}};
    // A new palette type fails here until it gets a row of its own.
    ASSERT_EQ(table.size(), static_cast<size_t>(EnumSize<PALETTE_TYPE>()));
    for (const Expected& e : table)
    {
        // The enum name doubles as the template name: PaletteWC4 loads Palettes/PaletteWC4 and the
        // instance is called PaletteWC4(Clone).
        const std::string name(EnumName(e.type));
        SCOPED_TRACE(name);
        Palette* palette = Create(name);
        ASSERT_NE(palette, nullptr);
        EXPECT_EQ(palette->GetNode().Name(), name + "(Clone)");
        EXPECT_EQ(palette->colorButtons.size(), e.buttons);
        ExpectAligned(*palette);
        auto* animator = palette->GetNode().GetComponent<Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_TRUE(animator->HasClip("Show") && animator->HasClip("Hide"));
        // The size of colorButtons alone would not show one node listed twice, so the nodes are
        // gathered in a set as well.
        std::set<Node*> distinct;
        for (Node* button : Buttons(*palette))
        {
            ASSERT_NE(button, nullptr);
            distinct.insert(button);
            EXPECT_NE(button->GetComponent<Button>(), nullptr);
            EXPECT_TRUE(device.Find(button->Path()) != nullptr) << button->Name() << " is active";
            // The centre of a button must lie inside the parent. PaletteWC buttons may also lie
            // outside it, as long as their centre stays under the parent's upper edge.
            EXPECT_TRUE(parent->WorldRect().Contains(button->WorldRect().Center()) ||
                        (name.starts_with("PaletteWC") && button->WorldRect().Center().y < parent->WorldRect().Max().y))
                << button->Name() << " lies in the palette's place";
        }
        EXPECT_EQ(distinct.size(), e.buttons);
        // The palette goes before the next row, so the lookup by path does not meet leftovers of
        // an earlier type.
        device.Destroy(&palette->GetNode());
        harness.Step();
    }
}

TEST_F(PaletteTest, SubclassesComeWithTheirOwnParts)
{
    // The cast gives null both for a missing template and for a palette of another class, so one
    // check covers the two.
    auto* wc = dynamic_cast<PaletteWC*>(Create("PaletteWC4"));
    ASSERT_NE(wc, nullptr);
    ASSERT_EQ(wc->slots.size(), 4u);
    Node* group = wc->GetNode().Child("ColorButtons_Group");
    ASSERT_NE(group, nullptr);
    auto* groupAnimator = group->GetComponent<Animator>();
    ASSERT_NE(groupAnimator, nullptr);
    EXPECT_TRUE(groupAnimator->HasClip("Touch") && groupAnimator->HasClip("Shake"));
    for (size_t i = 0; i < 4; ++i)
    {
        // The chain is button, then slot, then ColorButtons_Group, and slot i must hold button i.
        EXPECT_EQ(wc->colorButtons[i]->Parent(), wc->slots[i].Get()) << "the button stands in front of its holder";
        EXPECT_EQ(wc->colorButtons[i]->Parent()->Parent(), group);
    }
    // This palette comes without a mark, so code that uses currentColorMark has to allow for an
    // empty handle.
    EXPECT_FALSE(wc->currentColorMark);

    auto* question = dynamic_cast<PaletteQuestion*>(Create("PaletteQuestion"));
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(question->questionText);
    // The order is fixed: index 0 is the true answer and index 1 the false one.
    EXPECT_EQ(question->colorButtons[0]->Name(), "TrueButton");
    EXPECT_EQ(question->colorButtons[1]->Name(), "FalseButton");

    auto* multi = dynamic_cast<PaletteMultiFlag*>(Create("PaletteMultiFlag"));
    ASSERT_NE(multi, nullptr);
    for (size_t i = 0; i < 10; ++i)
    {
        // Indices 0 to 4 belong to group1 and 5 to 9 to group2.
        EXPECT_EQ(multi->colorButtons[i]->Parent(), (i < 5 ? multi->group1 : multi->group2).Get()) << i;
    }

    Palette* data = Create("PaletteData3");
    ASSERT_NE(data, nullptr);
    for (Node* button : Buttons(*data))
    {
        ASSERT_NE(button->Child("Text"), nullptr);
        EXPECT_NE(button->Child("Text")->GetComponent<Text>(), nullptr);
    }
}

TEST_F(PaletteTest, TheMarkTakesAButtonsAnchoredPositionAndLandsOnIt)
{
    // PaletteMultiFlag is included because its ten buttons have two different parents while the
    // palette has a single mark.
    for (const char* name : {"Palette3", "Palette7", "Palette10", "PaletteMultiFlag"})
    {
        SCOPED_TRACE(name);
        Palette* palette = Create(name);
        ASSERT_NE(palette, nullptr);
        Node* mark = palette->currentColorMark.Get();
        ASSERT_NE(mark, nullptr);
        EXPECT_FALSE(mark->ActiveSelf()) << "hidden until a colour is chosen";
        for (Node* button : Buttons(*palette))
        {
            mark->SetActive(true);
            // An anchored position is relative to the node's own parent and anchors. Copying it
            // puts the mark on the button only while both are laid out in matching frames, which
            // the world centres below confirm.
            mark->rect.anchoredPosition = button->rect.anchoredPosition;
            const Vec2 a = mark->WorldRect().Center();
            const Vec2 b = button->WorldRect().Center();
            EXPECT_NEAR(a.x, b.x, 0.01) << button->Name();
            EXPECT_NEAR(a.y, b.y, 0.01) << button->Name();
        }
    }
}

TEST_F(PaletteTest, ButtonsTakeExactColoursAndAPressReportsItsColourAndButton)
{
    Palette* palette = Create("Palette4");
    ASSERT_NE(palette, nullptr);
    std::vector<std::pair<Color, std::string>> pressed;
    // The handler writes to pressed by reference, so pressed has to outlive the taps.
    palette->SetupButtonColors({green, red, blue, yellow}, [&](Color color, Node& button) { pressed.emplace_back(color, button.Name()); });
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(palette->ButtonImageAt(i)->color, (std::vector<Color>{green, red, blue, yellow}[i]));
    }
    // Button 2 is tapped before button 0, so the reports must follow the order of the taps and not
    // that of the list.
    harness.Tap(palette->colorButtons[2].Get());
    harness.Tap(palette->colorButtons[0].Get());
    ASSERT_EQ(pressed.size(), 2u);
    EXPECT_EQ(pressed[0], std::make_pair(blue, palette->colorButtons[2]->Name()));
    EXPECT_EQ(pressed[1], std::make_pair(green, palette->colorButtons[0]->Name()));

    // Colouring again replaces the earlier handlers.
    pressed.clear();
    palette->SetupButtonColors({yellow, blue, red, green}, [&](Color color, Node& button) { pressed.emplace_back(color, button.Name()); });
    harness.Tap(palette->colorButtons[2].Get());
    // A handler left over from the first colouring would add a second report here, with blue.
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0].first, red);
}

TEST_F(PaletteTest, ButtonsBeyondTheColoursStayDisabledAndOutOfPlay)
{
    Palette* palette = Create("Palette5");
    ASSERT_NE(palette, nullptr);
    // Copied before the colouring, which cuts colorButtons from 5 entries to 3 and leaves no way
    // to the last two through the palette.
    const std::vector<Node*> all = Buttons(*palette);
    int presses = 0;
    palette->SetupButtonColors({green, red, blue}, [&](Color, Node&) { ++presses; });
    EXPECT_TRUE(harness.Log().Contains("has 5 buttons for 3 colours"));
    ASSERT_EQ(palette->colorButtons.size(), 3u);
    ExpectAligned(*palette);
    for (Node* spare : {all[3], all[4]})
    {
        // A spare button is no longer known to the palette, although its node still exists.
        EXPECT_EQ(palette->IndexOfButton(spare), -1);
        EXPECT_FALSE(spare->GetComponent<Button>()->IsInteractable());
        EXPECT_EQ(spare->GetComponent<UiImage>()->color, Color::White());
        EXPECT_FALSE(spare->Child("Light&Shadow_Image")->ActiveSelf());
        harness.Tap(spare);
    }
    EXPECT_EQ(presses, 0);

    // More colours than buttons: the buttons take the first colours.
    Palette* small = Create("Palette2");
    // No handler is given, as only the colours matter here: the two buttons take green and red,
    // and blue is dropped.
    small->SetupButtonColors({green, red, blue}, {});
    ASSERT_EQ(small->colorButtons.size(), 2u);
    EXPECT_EQ(small->ButtonImageAt(1)->color, red);
    EXPECT_TRUE(harness.Log().Contains("the extra colours are left out"));
}

TEST_F(PaletteTest, RetiringAButtonDropsItsEntryFromBothListsAndKeepsTheRestAligned)
{
    // The first, a middle and the last index, since removal at either end could go wrong on its
    // own.
    for (size_t k : {size_t{0}, size_t{2}, size_t{4}})
    {
        SCOPED_TRACE(k);
        Palette* palette = Create("Palette5");
        // Red stands at index 1 and again at index 4. With k at 4, a removal that searched by
        // colour would drop index 1 instead and fail the comparison.
        palette->SetupButtonColors({green, red, blue, yellow, red}, {});
        std::vector<Node*> buttons = Buttons(*palette);
        std::vector<Node*> anchors;
        for (const auto& a : palette->target3d)
        {
            anchors.push_back(a.Get());
        }
        Node* retired = buttons[k];
        palette->DisableColorButton(retired);

        // The expected lists come from the copies, without help from the palette. For k = 2 the
        // entries 0, 1, 3 and 4 must remain in that order.
        buttons.erase(buttons.begin() + static_cast<std::ptrdiff_t>(k));
        anchors.erase(anchors.begin() + static_cast<std::ptrdiff_t>(k));
        EXPECT_EQ(Buttons(*palette), buttons);
        for (size_t i = 0; i < anchors.size(); ++i)
        {
            EXPECT_EQ(palette->target3d[i].Get(), anchors[i]);
        }
        ExpectAligned(*palette);
        EXPECT_FALSE(retired->GetComponent<Button>()->IsInteractable());
        EXPECT_FALSE(retired->Child("Light&Shadow_Image")->ActiveSelf());
        EXPECT_EQ(retired->GetComponent<UiImage>()->color, Color::White());
        EXPECT_TRUE(retired->ActiveSelf()) << "a retired button stays in sight";
        device.Destroy(&palette->GetNode());
    }
}

TEST_F(PaletteTest, RetiringAButtonThatIsNotInThePaletteChangesNothing)
{
    Palette* palette = Create("Palette4");
    Palette* other = Create("Palette3");
    palette->SetupButtonColors({green, red, blue, yellow}, {});
    Node* first = palette->colorButtons[0].Get();
    palette->DisableColorButton(first);
    // Taken after the valid retirement, so it holds three buttons, and the calls below must leave
    // these three as they are.
    const std::vector<Node*> before = Buttons(*palette);

    // The three calls cover a button already retired, one of another palette, and null.
    palette->DisableColorButton(first);
    palette->DisableColorButton(other->colorButtons[0].Get());
    palette->DisableColorButton(nullptr);

    EXPECT_EQ(Buttons(*palette), before);
    ExpectAligned(*palette);
    EXPECT_TRUE(other->colorButtons[0]->GetComponent<Button>()->IsInteractable()) << "another palette's button is left alone";
    // One message for each refused call; the valid retirement at the start adds none.
    EXPECT_EQ(harness.Log().Count("is not one of its buttons"), 3u);
}

TEST_F(PaletteTest, AButtonWithoutLightAndShadowIsRetiredToo)
{
    Palette* palette = Create("Palette3");
    Node* plain = palette->colorButtons[1].Get();
    device.Destroy(plain->Child("Light&Shadow_Image"));
    harness.Step();
    // Makes sure the child is really gone, as otherwise the test would only repeat the ordinary
    // case.
    ASSERT_EQ(plain->Child("Light&Shadow_Image"), nullptr);
    palette->DisableColorButton(plain);
    EXPECT_EQ(palette->colorButtons.size(), 2u);
    EXPECT_EQ(plain->GetComponent<UiImage>()->color, Color::White());
}

TEST_F(PaletteTest, DestroyingTwiceHidesOnceAndRemovesThePaletteASecondLater)
{
    Palette* palette = Create("Palette3");
    // The handle turns false once the node is destroyed, where a raw pointer would dangle.
    Handle<Node> root(&palette->GetNode());
    AnimatorLog& triggers = device.Get<AnimatorLog>();
    palette->DestroyPalette();
    harness.RunFor(0.5);
    // The second call comes at 0.5 seconds and must neither trigger Hide again nor restart the
    // wait. The palette is still there at 0.95 and gone at 1.05; a restarted wait would keep it
    // until 1.5.
    palette->DestroyPalette();
    EXPECT_EQ(triggers.Count("Hide", "Palette3(Clone)"), 1u);
    harness.RunFor(0.45);
    EXPECT_TRUE(root) << "still there just before the second";
    harness.RunFor(0.1);
    EXPECT_FALSE(root);
}

TEST_F(PaletteTest, AHiddenPaletteTakesNoTapsUntilShownAgain)
{
    Palette* palette = Create("Palette3");
    int presses = 0;
    palette->SetupButtonColors({green, red, blue}, [&](Color, Node&) { ++presses; });
    // The position is taken while the palette is shown. Touching a place instead of a node lets
    // the hidden state decide whether the button is reached.
    const Vec2 where = palette->colorButtons[1]->WorldRect().Center();

    palette->DisablePalette();
    harness.RunFor(0.5);
    harness.TouchWorld(where);
    EXPECT_EQ(presses, 0);
    EXPECT_TRUE(palette->GetNode().ActiveSelf()) << "hiding keeps the palette";

    palette->EnablePalette();
    // Time for the palette to come back before the same place is touched again.
    harness.RunFor(0.5);
    harness.TouchWorld(where);
    EXPECT_EQ(presses, 1);
    AnimatorLog& triggers = device.Get<AnimatorLog>();
    EXPECT_EQ(triggers.Count("Hide", "Palette3(Clone)"), 1u);
    // The single Show belongs to EnablePalette; creating the palette records none.
    EXPECT_EQ(triggers.Count("Show", "Palette3(Clone)"), 1u);
}

TEST_F(PaletteTest, AnAnswerLeavesThePickFlagPaletteWithItsAnchorAndHolder)
{
    auto* palette = dynamic_cast<PaletteWC*>(Create("PaletteWC4"));
    ASSERT_NE(palette, nullptr);
    // Both nodes are remembered before the removal, because the indices behind the removed entry
    // move down by one.
    Node* second = palette->colorButtons[1].Get();
    Node* thirdSlot = palette->slots[2].Get();
    palette->RemoveAnswer(second);
    ASSERT_EQ(palette->slots.size(), 3u);
    ExpectAligned(*palette);
    // The holder from index 2 has moved to index 1, so the removed button's own holder was the one
    // dropped.
    EXPECT_EQ(palette->slots[1].Get(), thirdSlot);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(palette->colorButtons[i]->Parent(), palette->slots[i].Get());
    }
    // The button has already left, so a repeated call must not take a neighbour's entry with it.
    palette->RemoveAnswer(second);
    EXPECT_EQ(palette->slots.size(), 3u);

    // Retiring a button keeps the holders aligned as well.
    palette->DisableColorButton(palette->colorButtons[0].Get());
    // The inherited DisableColorButton also has to drop the slot: 3 holders become 2, and the
    // first button still stands in the first holder.
    ASSERT_EQ(palette->slots.size(), 2u);
    EXPECT_EQ(palette->colorButtons[0]->Parent(), palette->slots[0].Get());
}
}
