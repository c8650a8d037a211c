/*
 * Tests the test harness itself: taps and region touches that go through Input, time that moves in
 * fixed steps, and the recorders for sounds, events and log lines. The scene and TapTarget of
 * AppTestScene act as the receiving side, so a wrong touch shows up as a wrong count or position.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "tests/app/AppTestScene.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace pq
{
TEST(GameHarness, TapsThroughInputAndRunsOnTheClock)
{
    // Registered first, since the harness loads the scene by name while it is built.
    apptest::RegisterAppTestScene();
    GameHarness harness(HarnessOptions{.scene = "AppTestScene"});
    EXPECT_EQ(harness.Find("Done"), nullptr);
    EXPECT_TRUE(harness.Tap("Button"));
    EXPECT_NE(harness.Find("Done"), nullptr);
    EXPECT_EQ(harness.FindComponent<apptest::TapTarget>()->taps, 1);
    EXPECT_FALSE(harness.Tap("Ghost"));
    EXPECT_TRUE(harness.Log().Contains("Tap: no active node at \"Ghost\""));

    // Later appears after one second, inside the limit of 2; the next call can never succeed and
    // gives up after 0.5.
    EXPECT_TRUE(harness.RunUntil([&] { return harness.Find("Later") != nullptr; }, 2));
    EXPECT_FALSE(harness.RunUntil([] { return false; }, 0.5));
    const double before = harness.GetDevice().Time();
    harness.RunFor(0.5);
    EXPECT_NEAR(harness.GetDevice().Time() - before, 0.5, 1e-6);
}

TEST(GameHarness, TouchesAFlagRegionAtItsAnchorOrCentre)
{
    GameHarness harness;
    Device& device = harness.GetDevice();
    Node* flag = device.CreateNode("Italy(Clone)");
    Node* group = flag->CreateChild("FlagMapingItems_Group");
    Node* first = group->CreateChild("Region0");
    first->rect.anchoredPosition = {-200, 0};
    Node* second = group->CreateChild("Region1");
    Node* anchor = second->CreateChild("Anchor");
    // Off the region's own centre, so that the two possible touch points differ.
    anchor->rect.anchoredPosition = {30, 40};
    // TapTarget stores lastPress wherever the pointer goes down, so the flag sees touches outside
    // its own rectangle.
    auto* target = flag->AddComponent<apptest::TapTarget>();

    ASSERT_TRUE(harness.TouchRegion(*flag, 0));
    EXPECT_EQ(target->lastPress, first->WorldRect().Center());
    ASSERT_TRUE(harness.TouchRegion(*flag, 1));
    EXPECT_EQ(target->lastPress, anchor->WorldPosition());
    EXPECT_FALSE(harness.TouchRegion(*flag, 2));
}

TEST(GameHarness, RecordsSoundsAndEventsAndCleansItsDataFolder)
{
    // Declared out here so the folder can be checked after the inner scope has destroyed the
    // harness.
    std::filesystem::path folder;
    {
        GameHarness harness;
        folder = harness.DataDir();
        ASSERT_TRUE(std::filesystem::is_directory(folder));
        EXPECT_EQ(harness.GetDevice().DataDir(), folder);
        harness.GetDevice().Settings().SetInt("Stars", 3);
        EXPECT_TRUE(harness.GetDevice().Settings().Flush());
        EXPECT_TRUE(std::filesystem::exists(folder / "settings.json"));

        auto* source = harness.GetDevice().CreateNode("Sound")->AddComponent<AudioSource>();
        source->clip = std::make_shared<AudioClip>("Sounds/Win", "unused.wav", 1);
        source->Play();
        EXPECT_TRUE(harness.Sounds().WasPlayed("Win"));

        harness.Step();
        harness.Events().Record("analytics", "level_start w1s1");
        EXPECT_TRUE(harness.Events().Contains("analytics", "w1s1"));
        // One Step has passed since the start, and a step is a sixtieth of a second.
        EXPECT_NEAR(harness.Events().Events().back().time, 1.0 / 60, 1e-6);
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(EventRecorder, KeepsTheLatestEventsOnly)
{
    GameHarness harness;
    EventRecorder& events = harness.Events();
    for (size_t i = 0; i < EventRecorder::capacity + 5; ++i)
    {
        events.Record(i % 2 == 0 ? "fx" : "ad", std::to_string(i));
    }
    EXPECT_EQ(events.Events().size(), EventRecorder::capacity);
    // Numbers 0 to capacity + 4 went in, so 0 to 4 were pushed out. 5 is odd and therefore also
    // the oldest "ad".
    EXPECT_EQ(events.Events().front().detail, "5");
    EXPECT_EQ(events.Count("ad") + events.Count("fx"), EventRecorder::capacity);
    EXPECT_EQ(events.OfKind("ad").front().detail, "5");
}
}
