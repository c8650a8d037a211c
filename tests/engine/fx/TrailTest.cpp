/*
 * Moves a node frame by frame and checks the points its trail records and the quads it draws from
 * them. The fixture's helpers separate the two steps that matter: running a frame, which may add
 * or expire points, and asking for the draw list, which also reaches to the node's present place.
 * The tests therefore depend on whether a frame runs between a move and a check.
 */
#include "engine/core/Device.h"
#include "engine/fx/Trail.h"
#include "tests/engine/core/EngineTestKit.h"

#include <gtest/gtest.h>

namespace pq
{
namespace
{
using test::Frames;

struct TrailFixture
{
    Device device{DeviceOptions{.seed = 1}};
    Node* node = device.CreateNode("HintTrail");
    Trail* trail = node->AddComponent<Trail>();

    TrailFixture()
    {
        trail->seconds = 0.5f;
        trail->startColor = {255, 0, 0, 255};
        trail->endColor = {255, 0, 0, 0};
    }

    // Moves before running each frame, so the first sample already holds the moved place: from 540
    // with a step of 10 it is 550, and ten frames end at 640.
    void MoveRight(int frames, float step)
    {
        for (int i = 0; i < frames; ++i)
        {
            node->rect.anchoredPosition += {step, 0};
            Frames(device, 1);
        }
    }

    DrawList Draw() const
    {
        DrawList list;
        trail->AppendDraw(list);
        return list;
    }
};
}

TEST(Trail, FollowsItsNodeAndFadesTowardsItsOldestPoint)
{
    TrailFixture f;
    f.MoveRight(10, 10);
    ASSERT_EQ(f.trail->Points().size(), 10u);
    EXPECT_EQ(f.trail->Points().front().position, (Vec2{550, 960}));
    EXPECT_EQ(f.trail->Points().back().position, (Vec2{640, 960}));

    // No frame runs after this move, so the last sample stays at 640 while the final quad runs on
    // to 645.
    f.node->rect.anchoredPosition += {5, 0};
    const DrawList list = f.Draw();
    ASSERT_EQ(list.commands.size(), 10u) << "nine segments between samples, one to where the node is now";
    const DrawCommand& oldest = list.commands.front();
    const DrawCommand& newest = list.commands.back();
    EXPECT_EQ(oldest.localToCanvas.Apply({0, 0}), (Vec2{550, 960}));
    EXPECT_NEAR(oldest.localToCanvas.Apply({oldest.local.w, 0}).x, 560, 1e-3);
    EXPECT_EQ(oldest.local.h, f.trail->width);
    EXPECT_LT(oldest.color.a, newest.color.a);
    EXPECT_EQ(newest.color, (Color{255, 0, 0, 255}));
    EXPECT_NEAR(newest.localToCanvas.Apply({newest.local.w, 0}).x, 645, 1e-3);
}

TEST(Trail, PointsExpireAndAStillNodeAddsNone)
{
    TrailFixture f;
    f.MoveRight(5, 10);
    Frames(f.device, 10);
    EXPECT_EQ(f.trail->Points().size(), 5u) << "standing still adds no point";
    Frames(f.device, 30);
    EXPECT_TRUE(f.trail->Points().empty());
    EXPECT_TRUE(f.Draw().commands.empty());
}

TEST(Trail, ClearedAtANewStartItDoesNotStreakFromTheOldPlace)
{
    TrailFixture f;
    f.MoveRight(5, 10);
    // Moving and clearing happen with no frame between them, so no sample joins the two places.
    // The next ones are at 110, 120 and 130, while the old ones began at 550, which is what the
    // limit of 200 below tells apart.
    f.node->SetWorldPosition({100, 200});
    f.trail->Clear();
    f.MoveRight(3, 10);
    ASSERT_FALSE(f.trail->Points().empty());
    EXPECT_EQ(f.trail->Points().front().position, (Vec2{110, 200}));
    for (const DrawCommand& c : f.Draw().commands)
    {
        EXPECT_LT(c.localToCanvas.Apply({0, 0}).x, 200);
    }
}

TEST(Trail, StopsAddingPointsWhenNotEmitting)
{
    TrailFixture f;
    f.trail->emitting = false;
    f.MoveRight(5, 10);
    EXPECT_TRUE(f.trail->Points().empty());
    f.trail->emitting = true;
    f.MoveRight(2, 10);
    EXPECT_EQ(f.trail->Points().size(), 2u);
}
}
