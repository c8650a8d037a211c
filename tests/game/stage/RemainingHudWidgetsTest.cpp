/*
 * Drives a combo bar, a scrolling tip and a stage background frame by frame and checks the public
 * fields they leave behind. Each test builds its widget from nodes under a canvas, wires the
 * component's fields by hand and then steps the harness, because the components work in frames.
 * The wiring has to come before the component's first frame. The gtest fixture is built anew for
 * each test, so no widget state passes from one test to the next.
 */
#include "engine/assets/Image.h"
#include "engine/core/Random.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/stage/ComboBarUI.h"
#include "game/stage/GameBgController.h"
#include "game/stage/TipUI.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pq
{
namespace
{
class HudWidgetTest : public ::testing::Test
{
protected:
    // Members initialise in order: the device comes from the harness, and the canvas is created on
    // that device.
    GameHarness harness;
    Device& device = harness.GetDevice();
    Node& canvas = Canvas::Create(device, "Canvas")->GetNode();
};

class ComboBarTest : public HudWidgetTest
{
protected:
    ComboBarTest()
    {
        Node& node = *canvas.CreateChild("ComboBar");
        bar = node.AddComponent<ComboBarUI>();
        fill = node.CreateChild("Radial")->AddComponent<UiImage>();
        bar->radialImage = fill;
        bar->circle1 = node.CreateChild("Circle1")->AddComponent<UiImage>();
        bar->circle2 = node.CreateChild("Circle2")->AddComponent<UiImage>();
        label = node.CreateChild("Label")->AddComponent<Text>();
        bar->text = label;
        harness.Step();
    }

    ComboBarUI* bar = nullptr;
    UiImage* fill = nullptr;
    Text* label = nullptr;
};

using TipUITest = HudWidgetTest;
using GameBgControllerTest = HudWidgetTest;

// Each call makes a separate image, so tests tell sprites apart by pointer although the pixels are
// equal.
std::shared_ptr<const Image> Sprite(const std::string& name)
{
    return std::make_shared<Image>(1, 1, std::vector<uint8_t>{255, 255, 255, 255}, name);
}
}

TEST_F(ComboBarTest, StartingOpensAtLevelOneOverAStaleFullFill)
{
    ASSERT_FLOAT_EQ(fill->fillAmount, 1) << "an image starts full";
    bar->StartComboBar();
    EXPECT_EQ(bar->comboLevel, 1);
    EXPECT_FLOAT_EQ(bar->time, 0);
    EXPECT_FALSE(bar->blockBar);
    // No frame has run since the start, so the image can still show the old full fill while the
    // time is 0. A bar that judged fullness by its image would block itself here.
    bar->IcreaseCombo();
    harness.Step();
    EXPECT_FALSE(bar->blockBar) << "the full fill left before the start must not block the new bar";
    EXPECT_NEAR(bar->time, 2, 0.01f);

    bar->SetupColor(Color{10, 20, 30, 255});
    EXPECT_EQ(bar->circle1->color, (Color{10, 20, 30, 255}));
    EXPECT_EQ(bar->circle2->color, (Color{10, 20, 30, 255}));
}

// The level starts at 1 and rises by one per combo, so two combos give 3. The label reads one
// above the level but stops at x4.
TEST_F(ComboBarTest, TheLevelAndLabelAfterCombosInTheFirstFrame)
{
    struct Case
    {
        int combos;
        int level;
        const char* label;
        bool blocked;
    };
    const Case cases[] = {
        {0, 0, "x1", false}, // the bar is empty: the level drops to 0
        {1, 2, "x3", false},
        {2, 3, "x4", false},
        {3, 4, "x4", true}, // six seconds fill the bar
        {5, 4, "x4", true}, // the level stops at 4
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.combos);
        // One bar serves the whole table, so the start has to undo the last case: three combos
        // leave the bar blocked.
        bar->StartComboBar();
        for (int i = 0; i < c.combos; ++i)
        {
            bar->IcreaseCombo();
        }
        harness.Step();
        EXPECT_EQ(bar->comboLevel, c.level);
        EXPECT_EQ(label->text, c.label);
        EXPECT_EQ(bar->blockBar, c.blocked);
        EXPECT_LE(bar->time, ComboBarUI::maxTime);
    }
}

TEST_F(ComboBarTest, AFullBarTakesNoTimeUntilItHasDrainedEmpty)
{
    bar->StartComboBar();
    for (int i = 0; i < 3; ++i)
    {
        bar->IcreaseCombo();
    }
    harness.Step();
    ASSERT_TRUE(bar->blockBar);
    // The drain takes half a second per second of clock, so a full bar of 5 falls to 5 - 2 * 0.5 =
    // 4, and 4 / 5 is the fill of 0.8.
    harness.RunFor(2);
    EXPECT_NEAR(bar->time, 4, 0.05f) << "half the clock's pace";
    EXPECT_NEAR(fill->fillAmount, 0.8f, 0.01f);
    bar->IcreaseCombo();
    EXPECT_NEAR(bar->time, 4, 0.05f) << "blocked: no time added";
    EXPECT_EQ(bar->comboLevel, 4);

    // The 4 seconds left need 8 of clock; the extra 0.1 carries the bar past empty.
    harness.RunFor(8.1);
    EXPECT_FLOAT_EQ(bar->time, 0);
    EXPECT_FALSE(bar->blockBar);
    EXPECT_EQ(bar->comboLevel, 0);
    EXPECT_EQ(label->text, "x1");
    bar->IcreaseCombo();
    EXPECT_FLOAT_EQ(bar->time, 2) << "an emptied bar takes time again";
}

TEST_F(ComboBarTest, RestartingReplacesTheDrainInsteadOfAddingOne)
{
    bar->StartComboBar();
    bar->StartComboBar();
    bar->IcreaseCombo();
    // One drain leaves 2 - 0.5 = 1.5; two side by side would leave 1.
    harness.RunFor(1);
    EXPECT_NEAR(bar->time, 1.5f, 0.02f);
}

TEST_F(TipUITest, TheTipIsSizedToItsTextThenScrollsAndWraps)
{
    Node& node = *canvas.CreateChild("Tip");
    auto* tip = node.AddComponent<TipUI>();
    Node& textNode = *node.CreateChild("TipText");
    textNode.rect.sizeDelta = {200, 60};
    auto* text = textNode.AddComponent<Text>();
    text->text = "Tip: the flag of Nepal is not a rectangle";
    tip->tipTextRect = &textNode;
    tip->tipText = text;
    tip->velocity = 3;

    harness.Step();
    ASSERT_GT(tip->textWidth, 200);
    EXPECT_FLOAT_EQ(textNode.rect.sizeDelta.x, static_cast<float>(tip->textWidth));
    EXPECT_FLOAT_EQ(textNode.rect.sizeDelta.y, 60) << "only the width follows the text";
    // No step runs before the comparison, so textWidth still holds the measure of the longer text.
    text->text = "Tip";
    EXPECT_LT(TipUI::AdvanceWidth(*text), tip->textWidth);

    struct Case
    {
        float width;
        float startX;
        float expectedX;
    };
    const float screen = device.CanvasSize().x;
    const Case cases[] = {
        {300, 500, 497},         // an ordinary step left
        {300, -296, -299},       // the right edge still at 1: it stays
        {300, -298, screen},     // the right edge passes the border: back from the right
        {3000, -2998, screen},   // wider than the screen, it wraps all the same
    };
    // A step moves the tip by its velocity of 3 and then looks at x + width. From -296 that is
    // -299 + 300 = 1, so it stays; from -298 it is -301 + 300 = -1, so it wraps.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.startX);
        textNode.rect.sizeDelta.x = c.width;
        textNode.rect.anchoredPosition.x = c.startX;
        harness.Step();
        EXPECT_FLOAT_EQ(textNode.rect.anchoredPosition.x, c.expectedX);
    }
}

TEST_F(GameBgControllerTest, TheBackgroundDrawsTwoDifferentFlagsAndRemovesItself)
{
    const auto a = Sprite("A");
    const auto b = Sprite("B");
    const auto icon = Sprite("Icon");
    struct Case
    {
        std::vector<std::shared_ptr<const Image>> flags;
        bool different;
    };
    const Case cases[] = {
        {{a, b}, true},
        {{a, a, a, a, a, a, a, a, a, a, a, b}, true}, // a rare other picture is still found
        {{a}, false},                                 // one picture: both flags show it
        {{a, a}, false},                              // no other picture to find
        {{}, false},
    };
    // The pick is random; twenty fixed seeds make it repeatable and give the rare b many chances
    // to be missed.
    for (uint64_t seed = 1; seed <= 20; ++seed)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << c.flags.size() << " sprites");
            device.GetRandom().Seed(seed);
            // Creation order matters: the checks read children 0 to 2 as the buildings and child 3
            // as the icon.
            Node& root = *canvas.CreateChild("Background");
            auto* background = root.AddComponent<GameBgController>();
            for (int i = 0; i < 3; ++i)
            {
                Node* buildings = root.CreateChild("Buildings" + std::to_string(i));
                // They start inactive, so the active one counted later was switched on by the
                // controller.
                buildings->SetActive(false);
                background->buildingsBg.emplace_back(buildings);
            }
            background->flagIconsSprites = {icon};
            background->flagsSprites = c.flags;
            background->flagIcon0 = root.CreateChild("Icon")->AddComponent<UiImage>();
            UiImage* flag0 = root.CreateChild("Flag0")->AddComponent<UiImage>();
            UiImage* flag1 = root.CreateChild("Flag1")->AddComponent<UiImage>();
            background->flagImage0 = flag0;
            background->flagImage1 = flag1;

            harness.Step(2);
            EXPECT_EQ(root.GetComponent<GameBgController>(), nullptr);
            int active = 0;
            for (int i = 0; i < 3; ++i)
            {
                active += root.Children()[static_cast<size_t>(i)]->ActiveSelf() ? 1 : 0;
            }
            EXPECT_EQ(active, 1);
            EXPECT_EQ(root.Children()[3]->GetComponent<UiImage>()->sprite, icon);
            if (c.flags.empty())
            {
                EXPECT_EQ(flag0->sprite, nullptr);
                EXPECT_EQ(flag1->sprite, nullptr);
            }
            else
            {
                ASSERT_NE(flag0->sprite, nullptr);
                ASSERT_NE(flag1->sprite, nullptr);
                EXPECT_EQ(flag0->sprite != flag1->sprite, c.different);
            }
            device.Destroy(&root);
            harness.Step();
        }
    }
}
}
