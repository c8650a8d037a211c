/*
 * Makes the colour points counter from its template and follows one instance through adding,
 * setting, resetting and hiding, checking the text against the stored points.
 */
#include "engine/anim/AnimatorLog.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/stage/ColorPointsUI.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace pq
{
TEST(ColorPointsCounter, ShowsThePointsAsAWholeNumberAndHidesThroughItsParent)
{
    GameHarness harness;
    Device& device = harness.GetDevice();
    Node* root = device.Instantiate("Hud/ColorPoints", &Canvas::Create(device, "Canvas")->GetNode());
    auto* points = root->GetComponentInChildren<ColorPointsUI>();
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->GetNode().Parent(), root) << "the stage shows and hides the counter's parent";
    const Text& text = *points->pointsCountText;

    // Increases add up: 1 + 1 + 5 gives 7. SetupValue replaces the total, so 40 follows and not
    // 47.
    points->IncreaseBar(1);
    points->IncreaseBar(1);
    EXPECT_EQ(text.text, "2");
    points->IncreaseBar(5);
    EXPECT_EQ(points->currentPoints, 7);
    EXPECT_EQ(text.text, "7");
    points->SetupValue(40);
    EXPECT_EQ(text.text, "40");
    points->ResetBar();
    EXPECT_EQ(points->currentPoints, 0);
    EXPECT_EQ(text.text, "0");

    points->Hide();
    // The trigger is expected on the instantiated root, whose name carries the clone suffix, not
    // on the counter's own node.
    EXPECT_EQ(device.Get<AnimatorLog>().Count("Hide", "ColorPoints(Clone)"), 1u);
}
}
