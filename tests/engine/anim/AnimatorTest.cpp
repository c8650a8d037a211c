/*
 * Plays short clips on a popup node and checks the pose it has after a counted number of frames. A
 * trigger sets the first pose of its clip at once, stepping the device moves the pose on, and the
 * last pose stays until another clip or Rebind changes it. The triggers also go into the device's
 * AnimatorLog, whether or not they have a clip. The frame counts assume sixty frames a second, so
 * a clip of 0.25 s takes 15 frames. The easing curves are checked separately at the end.
 */
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorLog.h"
#include "engine/anim/Opacity.h"
#include "engine/core/Device.h"
#include "tests/engine/core/EngineTestKit.h"

#include <gtest/gtest.h>

namespace pq
{
namespace
{
using test::Frames;

// A popup as a template would build it: fade and shrink to close, grow to open, a shake.
struct PopupFixture
{
    // The members are initialised in this order and each uses the ones above it, so the device has
    // to stay first.
    Device device{DeviceOptions{.seed = 1}};
    Node* canvas = device.CreateNode("Canvas");
    Node* popup = device.CreateNode("Popup(Clone)", canvas);
    Animator* animator = popup->AddComponent<Animator>();

    PopupFixture()
    {
        animator->AddClip("Close", {0.25f, {AnimationTrack::Fade(1, 0, Easing::Linear),
                                               AnimationTrack::Scale({1, 1}, {0.5f, 0.5f}, Easing::Linear)}});
        animator->AddClip("Open", {0.25f, {AnimationTrack::Scale({0, 0}, {1, 1})}});
        animator->AddClip("Hide", {0.25f, {AnimationTrack::Scale({1, 1}, {0, 0})}});
        // Key times are fractions of the clip: with 0.2 s, the offset of -20 at 0.25 is reached
        // after 0.05 s. Both tracks end at zero, so the node finishes where it rested. Rotation
        // carries its angle in the first number of the pair.
        animator->AddClip("Shake",
            {0.2f, {{AnimatedProperty::Offset, {{0, {0, 0}}, {0.25f, {-20, 0}}, {0.75f, {20, 0}}, {1, {0, 0}}}},
                       {AnimatedProperty::Rotation, {{0, {0, 0}}, {0.5f, {8, 0}}, {1, {0, 0}}}}}});
    }

    float Alpha() const { return Opacity::Effective(*popup); }
};
}

TEST(Animator, TriggerPlaysItsClipAndTheLastPoseStays)
{
    PopupFixture f;
    f.animator->SetTrigger("Close");
    EXPECT_TRUE(f.animator->IsPlaying());
    EXPECT_EQ(f.animator->CurrentClip(), "Close");
    EXPECT_FLOAT_EQ(f.Alpha(), 1);
    Frames(f.device, 6);
    // Six frames are 0.1 s, or 0.4 of the clip: the fade is at 1 - 0.4 = 0.6 and the scale at 1 -
    // 0.4 * 0.5 = 0.8.
    EXPECT_NEAR(f.Alpha(), 0.6f, 1e-3);
    EXPECT_NEAR(f.popup->rect.localScale.x, 0.8f, 1e-3);
    // Nine more frames make 15, the full 0.25 s.
    Frames(f.device, 9);
    EXPECT_FLOAT_EQ(f.Alpha(), 0);
    EXPECT_FLOAT_EQ(f.popup->rect.localScale.x, 0.5f);
    EXPECT_FALSE(f.animator->IsPlaying());
    // Frames past the end show that the finished clip neither snaps back nor starts over.
    Frames(f.device, 10);
    EXPECT_FLOAT_EQ(f.popup->rect.localScale.x, 0.5f);
}

TEST(Animator, OpeningShowsItsFirstPoseAtOnce)
{
    PopupFixture f;
    f.animator->SetTrigger("Open");
    // Checked before any frame is run, so SetTrigger itself must have applied the pose.
    EXPECT_EQ(f.popup->rect.localScale, (Vec2{0, 0})) << "no frame at full size before the clip";
    Frames(f.device, 15);
    EXPECT_EQ(f.popup->rect.localScale, (Vec2{1, 1}));
}

TEST(Animator, EveryTriggerIsLoggedAndOneWithoutAClipIsHarmless)
{
    PopupFixture f;
    // Lets some time pass so that the logged time can be told from zero.
    Frames(f.device, 3);
    // Four of these nine have a clip in the fixture: Close, Open, Hide and Shake.
    const char* triggers[] = {"Close", "Open", "Hide", "Show", "Succes", "Touch", "Shake", "Destroy", "Anything"};
    for (const char* trigger : triggers)
    {
        f.animator->SetTrigger(trigger);
    }
    const AnimatorLog& log = f.device.Get<AnimatorLog>();
    ASSERT_EQ(log.Entries().size(), std::size(triggers));
    for (size_t i = 0; i < std::size(triggers); ++i)
    {
        EXPECT_EQ(log.Entries()[i].trigger, triggers[i]);
        EXPECT_EQ(log.Entries()[i].path, "Canvas/Popup(Clone)");
        EXPECT_NEAR(log.Entries()[i].time, 3 * test::frameSeconds, 1e-6);
    }
    EXPECT_EQ(log.Count("Close", "Popup(Clone)"), 1u);
    EXPECT_EQ(log.Count("Close", "Canvas/Popup(Clone)"), 1u);
    EXPECT_EQ(log.Count("Close", "up(Clone)"), 0u) << "only whole names match";
    EXPECT_EQ(log.Count("Succes"), 1u);

    // "Shake" was the last trigger with a clip; the clip-less ones after it changed nothing.
    EXPECT_EQ(f.animator->CurrentClip(), "Shake");
    // Well past the 12 frames the shake takes.
    Frames(f.device, 30);
    EXPECT_EQ(f.popup->rect.anchoredPosition, (Vec2{0, 0}));
    EXPECT_EQ(f.popup->rect.localScale, (Vec2{1, 1})) << "the hide, replaced before a frame passed, left its first pose";
}

TEST(Animator, OffsetsAndRotationAddToWhereTheGamePutsTheNode)
{
    PopupFixture f;
    f.popup->rect.anchoredPosition = {10, 10};
    f.popup->rect.rotation = 30;
    f.animator->SetTrigger("Shake");
    // Three frames are 0.05 s, a quarter of the shake, where the offset key is -20 and the
    // rotation is on its way to 8.
    Frames(f.device, 3);
    EXPECT_NE(f.popup->rect.anchoredPosition, (Vec2{10, 10}));
    EXPECT_GT(f.popup->rect.rotation, 30);
    // Moving the node in mid-clip must move its resting place and not be overwritten: 10 + 100
    // gives the 110 expected at the end.
    f.popup->rect.anchoredPosition += {100, 0};
    Frames(f.device, 20);
    EXPECT_NEAR(f.popup->rect.anchoredPosition.x, 110, 1e-4);
    EXPECT_NEAR(f.popup->rect.anchoredPosition.y, 10, 1e-4);
    EXPECT_NEAR(f.popup->rect.rotation, 30, 1e-4);
}

TEST(Animator, ALaterTriggerReplacesTheClipAndScaleFollowsTheNodesOwn)
{
    PopupFixture f;
    f.popup->rect.localScale = {2, 2};
    f.animator->SetTrigger("Hide");
    // Stops the hide partway, with the scale below 2. Open must still grow to the node's own 2 and
    // not to the shrunken value it found.
    Frames(f.device, 5);
    f.animator->SetTrigger("Open");
    EXPECT_EQ(f.popup->rect.localScale, (Vec2{0, 0}));
    Frames(f.device, 20);
    EXPECT_EQ(f.popup->rect.localScale, (Vec2{2, 2}));
}

TEST(Animator, PendingTriggerPlaysOnActivationUnlessReset)
{
    PopupFixture f;
    f.popup->SetActive(false);
    f.animator->SetTrigger("Hide");
    EXPECT_TRUE(f.animator->IsTriggerPending("Hide"));
    // On an inactive node the trigger waits; resetting it means that activation finds nothing to
    // play.
    f.animator->ResetTrigger("Hide");
    f.popup->SetActive(true);
    EXPECT_FALSE(f.animator->IsPlaying());

    f.popup->SetActive(false);
    f.animator->SetTrigger("Hide");
    f.popup->SetActive(true);
    EXPECT_EQ(f.animator->CurrentClip(), "Hide");
    // Two, because the trigger that was reset had already been logged when it was set.
    EXPECT_EQ(f.device.Get<AnimatorLog>().Count("Hide"), 2u);
}

TEST(Animator, RebindRestoresTheNodeAndRemovalLeavesItAsItIs)
{
    PopupFixture f;
    f.popup->rect.anchoredPosition = {5, 5};
    f.animator->SetTrigger("Close");
    // Close has ended by now and left alpha 0 and scale 0.5, so Rebind has to undo that pose as
    // well as the running shake.
    Frames(f.device, 20);
    f.animator->SetTrigger("Shake");
    Frames(f.device, 2);
    f.animator->Rebind();
    EXPECT_FALSE(f.animator->IsPlaying());
    EXPECT_FLOAT_EQ(f.Alpha(), 1);
    EXPECT_EQ(f.popup->rect.localScale, (Vec2{1, 1}));
    EXPECT_NEAR(f.popup->rect.anchoredPosition.x, 5, 1e-4);
    EXPECT_NEAR(f.popup->rect.rotation, 0, 1e-4);

    f.animator->SetTrigger("Close");
    // Removes the animator in mid-clip, at a scale of about 0.8, to show that neither the end pose
    // nor the original one is applied.
    Frames(f.device, 6);
    const Vec2 scale = f.popup->rect.localScale;
    f.device.Destroy(f.animator);
    Frames(f.device, 20);
    EXPECT_EQ(f.popup->rect.localScale, scale);
    EXPECT_EQ(f.popup->GetComponent<Animator>(), nullptr);
}

TEST(Animator, FadeMultipliesDownTheTree)
{
    PopupFixture f;
    Node* button = f.device.CreateNode("Button", f.popup);
    button->AddComponent<Opacity>()->alpha = 0.5f;
    // A clip of zero length takes effect with the trigger, so no frame is run. The popup's 0.5
    // times the button's 0.5 gives 0.25, while the canvas above them keeps 1.
    f.animator->AddClip("Dim", {0, {AnimationTrack::Fade(0.5f, 0.5f)}});
    f.animator->SetTrigger("Dim");
    EXPECT_FLOAT_EQ(Opacity::Effective(*button), 0.25f);
    EXPECT_FLOAT_EQ(Opacity::Effective(*f.canvas), 1);
}

TEST(Easing, EveryCurveRunsFromZeroToOne)
{
    for (Easing e : {Easing::Linear, Easing::InQuad, Easing::OutQuad, Easing::InOutQuad, Easing::OutCubic, Easing::OutBack})
    {
        EXPECT_NEAR(Ease(e, 0), 0, 1e-6);
        EXPECT_NEAR(Ease(e, 1), 1, 1e-6);
        EXPECT_NEAR(Ease(e, -1), 0, 1e-6) << "clamped";
        EXPECT_NEAR(Ease(e, 2), 1, 1e-6) << "clamped";
    }
    // Only the ends of a curve are fixed to 0 and 1; in between this one may leave that range.
    EXPECT_GT(Ease(Easing::OutBack, 0.8f), 1) << "overshoots before settling";
    EXPECT_LT(Ease(Easing::InQuad, 0.5f), 0.5f);
    EXPECT_GT(Ease(Easing::OutQuad, 0.5f), 0.5f);
}
}
