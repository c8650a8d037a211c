/*
 * Checks how the floating texts of the HUD pick their font, when they play their removal and how
 * long they live. Texts are instantiated under one canvas, and time passes only through the
 * harness, so a state can be read just before and just after a step. A text does its start work in
 * the first step after creation, which is why values are read both before and after that step.
 */
#include "engine/anim/AnimatorLog.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/stage/FlagNameTextUI.h"
#include "game/data/LocalizationManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace pq
{
namespace
{
class FloatingTextTest : public ::testing::Test
{
protected:
    // Gives null both when the template cannot be instantiated and when its root lacks the
    // component.
    FlagNameTextUI* Create(const char* name)
    {
        Node* node = harness.GetDevice().Instantiate(name, canvas);
        return node != nullptr ? node->GetComponent<FlagNameTextUI>() : nullptr;
    }

    GameHarness harness;
    // Uses harness in its initialiser, so it has to stay declared after it.
    Node* canvas = &Canvas::Create(harness.GetDevice(), "Canvas")->GetNode();
};
}

TEST_F(FloatingTextTest, TextsTakeTheSpecialFontAtTheirStartOnlyWhenTheLanguageNeedsIt)
{
    Device& device = harness.GetDevice();
    const char* names[] = {"Hud/FlagName", "Hud/FlagsLeftAlert", "Hud/FloatingText"};
    std::vector<std::string> templateFonts;
    // Without a localisation manager, and in a language of the default font.
    for (bool withManager : {false, true})
    {
        if (withManager)
        {
            device.Settings().SetInt("Language", LocalizationManager::English);
            device.CreateNode("LocalizationManager")->AddComponent<LocalizationManager>();
        }
        for (const char* name : names)
        {
            FlagNameTextUI* plain = Create(name);
            ASSERT_NE(plain, nullptr) << name;
            // Read before the first step, while the font is still the template's own.
            templateFonts.push_back(plain->mainText->font);
            harness.Step();
            EXPECT_EQ(plain->mainText->font, templateFonts.back()) << name;
        }
    }

    device.Settings().SetInt("Language", LocalizationManager::Japanese);
    // The manager from the loop's second pass is still alive; it has to load again after the
    // language changes.
    LocalizationManager::Instance()->LoadLocalizedText("translations");
    for (const char* name : names)
    {
        FlagNameTextUI* japanese = Create(name);
        const std::string before = japanese->mainText->font;
        harness.Step();
        EXPECT_NE(before, "Fonts/JP") << name << ": not before its start";
        EXPECT_EQ(japanese->mainText->font, "Fonts/JP") << name;
    }
}

TEST_F(FloatingTextTest, TheBannerPlaysDestroyAndIsGoneHalfASecondLater)
{
    FlagNameTextUI* banner = Create("Hud/FlagName");
    banner->mainText->text = "ITALY";
    harness.RunFor(5);
    Handle<Node> node(&banner->GetNode());
    ASSERT_TRUE(node) << "a banner stays until it is removed";
    banner->DestroyFloatingText();
    harness.RunFor(0.3);
    // A repeated call 0.3 s in must neither set the trigger again nor restart the delay: the
    // banner is still there at 0.45 s and gone at 0.55 s.
    banner->DestroyFloatingText();
    EXPECT_EQ(harness.GetDevice().Get<AnimatorLog>().Count("Destroy", "FlagName(Clone)"), 1u);
    harness.RunFor(0.15);
    EXPECT_TRUE(node);
    harness.RunFor(0.1);
    EXPECT_FALSE(node);
}

TEST_F(FloatingTextTest, AFloatingTextRemovesItselfWhenNobodyDoes)
{
    Handle<Node> extra(&Create("Hud/FloatingText")->GetNode());
    Handle<Node> toast(&Create("Hud/FlagsLeftAlert")->GetNode());
    // Present at 2.9 s and gone at 3.1 s, so the text's own lifetime ends between the two.
    harness.RunFor(2.9);
    EXPECT_TRUE(extra);
    harness.RunFor(0.2);
    EXPECT_FALSE(extra);
    EXPECT_TRUE(toast) << "the toast's creator removes it";
}
}
