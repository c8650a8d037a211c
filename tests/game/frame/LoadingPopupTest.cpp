/*
 * Drives the loading overlay through whole scene changes and checks their order and timing. Each
 * test starts in a small registered scene, requests a transition, and steps the harness until the
 * active scene or the overlay changes. A pending transition refuses a second request, and the
 * overlay must be gone after success and failure alike.
 */
#include "FrameTestKit.h"

#include "game/frame/LoadingPopup.h"
#include "game/frame/UIRotator.h"

namespace pq
{
namespace
{
constexpr double oneFrame = GameHarness::frameStep;

void RegisterTransitionScenes()
{
    // TransitionOther is registered too, so its request is refused for coming second and not for
    // naming an unknown scene.
    for (const char* name : {"TransitionFrom", "TransitionTo", "TransitionOther"})
    {
        SceneRegistry::Register(name, [](Device& device) { device.CreateNode("Canvas"); });
    }
}

class LoadingPopupTest : public frametest::FrameTest
{
protected:
    void SetUp() override
    {
        RegisterTransitionScenes();
        harness.LoadScene("TransitionFrom");
        harness.Step();
    }

    // Call this only while a transition is showing, since the result of Find is used without a
    // null check.
    LoadingPopup* Overlay() { return harness.Find("loadingPopup(Clone)")->GetComponent<LoadingPopup>(); }
};
}

TEST_F(LoadingPopupTest, TwoRequestsInOneFrameLoadTheFirstSceneOnly)
{
    EXPECT_TRUE(LoadingPopup::RequestTransition(GetDevice(), "TransitionTo"));
    EXPECT_FALSE(LoadingPopup::RequestTransition(GetDevice(), "TransitionOther"));
    ASSERT_TRUE(harness.RunUntil([&] { return GetDevice().ActiveSceneName() != "TransitionFrom"; }, 5));
    EXPECT_EQ(GetDevice().ActiveSceneName(), "TransitionTo");
    // Three more seconds give a wrongly queued second request time to show itself.
    harness.RunFor(3);
    EXPECT_EQ(GetDevice().ActiveSceneName(), "TransitionTo");
    EXPECT_EQ(harness.Find("loadingPopup(Clone)"), nullptr);
}

TEST_F(LoadingPopupTest, TheOverlayShowsItsPanelThenTheFullBarAndSwitchesAfterAtLeastOneSecond)
{
    const double start = Now();
    ASSERT_TRUE(LoadingPopup::RequestTransition(GetDevice(), "TransitionTo"));
    LoadingPopup* overlay = Overlay();
    Node* panel = overlay->bgPanel.Get();
    UiImage* bar = overlay->loadingBarImage.Get();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(bar, nullptr);
    const auto spinning = bar->sprite;
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_NE(bar->GetNode().GetComponent<UIRotator>(), nullptr);

    ASSERT_TRUE(harness.RunUntil([&] { return panel->ActiveSelf(); }, 1));
    // Time moves in whole frames, so the 0.5 s wait is matched to within two of them.
    EXPECT_NEAR(Now() - start, 0.5, 2 * oneFrame);
    ASSERT_TRUE(harness.RunUntil([&] { return bar->sprite == overlay->loadCompleteSprite; }, 2));
    // The load starts 0.3 s after the panel and reaches 0.9 a few frames later.
    EXPECT_GE(Now() - start, 0.8);
    EXPECT_LE(Now() - start, 0.9);
    EXPECT_NE(spinning, bar->sprite);
    harness.Step();
    EXPECT_EQ(bar->GetNode().GetComponent<UIRotator>(), nullptr);
    const double full = Now();

    ASSERT_TRUE(harness.RunUntil([&] { return GetDevice().ActiveSceneName() == "TransitionTo"; }, 2));
    // full was read one step after the sprite changed, so one frame of the 0.2 s hold has already
    // passed. The waits add up to 0.5 + 0.3 + 0.2, the 1.0 s minimum checked next.
    EXPECT_GE(Now() - full, 0.2 - oneFrame);
    EXPECT_GE(Now() - start, 1.0);
    EXPECT_LE(Now() - start, 1.2);
}

TEST_F(LoadingPopupTest, AnUnknownSceneLeavesTheSceneUsableAndAllowsANewRequest)
{
    ASSERT_TRUE(LoadingPopup::RequestTransition(GetDevice(), "NoSuchScene"));
    // Longer than the second or so a normal transition takes, so the failed one has had time to
    // finish.
    harness.RunFor(1.5);
    EXPECT_EQ(GetDevice().ActiveSceneName(), "TransitionFrom");
    EXPECT_EQ(harness.Find("loadingPopup(Clone)"), nullptr);
    EXPECT_TRUE(harness.Log().Contains(LogLevel::Error, "NoSuchScene"));
    EXPECT_TRUE(LoadingPopup::RequestTransition(GetDevice(), "TransitionTo"));
    EXPECT_TRUE(harness.RunUntil([&] { return GetDevice().ActiveSceneName() == "TransitionTo"; }, 3));
}
}
