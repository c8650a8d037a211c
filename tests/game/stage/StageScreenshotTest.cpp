/*
 * Draws stage scenes without a window and judges them by sampled pixels, since node state alone
 * cannot show what reaches the screen. A test first installs a renderer in the harness's device,
 * then drives the stage through StageDriver, lets time run and captures a frame. Positions come
 * from live nodes in canvas units and are halved to find the pixel. Where no renderer can be
 * created, the fixture's tests skip instead of failing.
 */
#include "tests/game/stage/StageTestKit.h"

#include "engine/render/SdlRenderer.h"
#include "game/data/ColorLibrary.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/Palette.h"

#include <cmath>

namespace pq
{
using stagetest::FixtureStage;
using stagetest::StageDriver;

namespace
{
// The stage screen and its popups drawn offscreen at half size, each picture also written to the
// build folder to look at.
class StageScreenshot : public ::testing::Test
{
protected:
    // Must run before Shoot, which uses the pointer set here. The device owns the renderer;
    // `screen` only borrows it.
    bool Render()
    {
        auto renderer = SdlRenderer::Create(harness.GetDevice(), RendererOptions{.offscreen = true, .width = 540, .height = 960});
        if (!renderer)
        {
            return false;
        }
        screen = &harness.GetDevice().Set<SdlRenderer>(std::move(renderer));
        return true;
    }

    std::shared_ptr<Image> Shoot(const std::string& file)
    {
        // One more frame is run so the capture includes changes made since the last step.
        harness.Step();
        auto frame = screen->Capture();
        if (frame)
        {
            frame->SavePng((std::filesystem::path(PENNAQUIL_BUILD_ASSETS).parent_path() / file).string());
        }
        return frame;
    }

    // Halves canvas units and drops the fraction, so {12, 1000} reads pixel (6, 500).
    static Color PixelAt(const Image& frame, Vec2 canvasPoint)
    {
        return frame.PixelAt(static_cast<int>(canvasPoint.x / 2), static_cast<int>(canvasPoint.y / 2));
    }

    GameHarness harness;
    // Keeps a reference to `harness`, so it has to be declared after it.
    StageDriver stage{harness};
    SdlRenderer* screen = nullptr;
};
}

namespace
{
// Straight-line distance in RGB, ignoring alpha. Two colours 40 apart in each channel are about
// 69.3 apart, just short of the 70 asked of palette colours below.
float Distance(Color a, Color b)
{
    const float dr = static_cast<float>(a.r) - static_cast<float>(b.r);
    const float dg = static_cast<float>(a.g) - static_cast<float>(b.g);
    const float db = static_cast<float>(a.b) - static_cast<float>(b.b);
    return std::sqrt(dr * dr + dg * dg + db * db);
}
}

TEST_F(StageScreenshot, TheUnpaintedRegionIsOpaqueGreyAndFlagsAndBallsStandApartFromTheBackground)
{
    if (!Render())
    {
        GTEST_SKIP() << "no offscreen renderer";
    }
    stage.Start("w1s5");
    harness.RunFor(3);
    auto frame = Shoot("stage-unpainted.png");
    const Flag* flag = stage.CurrentFlag();
    const Palette* palette = stage.CurrentPalette();
    ASSERT_TRUE(frame && flag && palette && !palette->colorButtons.empty());
    // A point close to the left edge stands for the background in the comparisons below.
    const Color background = PixelAt(*frame, {12, 1000});

    const ColorMapping* lost = nullptr;
    for (const ColorMapping& region : flag->ColorMap())
    {
        // Matched by image, not by colour, because another region of the flag may share the lost
        // colour.
        lost = region.image == flag->losedColorImage ? &region : lost;
    }
    ASSERT_NE(lost, nullptr);
    // Exact equality is the test of opacity: blending with anything behind would shift the colour.
    EXPECT_EQ(PixelAt(*frame, lost->target3d->WorldPosition()), Flag::unpaintedColor) << "opaque, whatever lies behind";
    EXPECT_GE(Distance(Flag::unpaintedColor, background), 80);
    for (Color color : ColorLibrary::Instance()->colors)
    {
        EXPECT_GE(Distance(Flag::unpaintedColor, color), 70) << "too close to a palette colour " << int(color.r) << "," << int(color.g) << "," << int(color.b);
    }

    // Just outside the flag and just outside a ball, a light edge sets them off the blue.
    const Rect flagRect = flag->GetNode().WorldRect();
    // Six canvas units are three pixels at half size, so the sample falls on the edge around the
    // flag, not on the flag itself.
    EXPECT_GE(Distance(PixelAt(*frame, {flagRect.x - 6, flagRect.y + flagRect.h / 2}), background), 100);
    const Rect ball = palette->colorButtons.front()->WorldRect();
    EXPECT_GE(Distance(PixelAt(*frame, {ball.x - 3, ball.y + ball.h / 2}), background), 100);
}

TEST_F(StageScreenshot, ThePausePopupCoversTheStage)
{
    if (!Render())
    {
        GTEST_SKIP() << "no offscreen renderer";
    }
    stage.Start("w1s20");
    harness.RunFor(1);
    auto before = Shoot("stage-w1s20.png");
    ASSERT_TRUE(harness.Tap(&stage.Manager().pauseButton->GetNode()));
    harness.RunFor(1);
    auto paused = Shoot("stage-pause.png");
    ASSERT_TRUE(before && paused);
    // The popup exists only after the tap, so its button is looked up now and the same point is
    // read in both pictures.
    const Vec2 centre = harness.Find("PausePopup(Clone)/ButtonsGroup/PlayButton")->WorldRect().Center();
    EXPECT_NE(PixelAt(*before, centre), PixelAt(*paused, centre));
}

TEST_F(StageScreenshot, TheContinueOfferWithoutCoinsShowsItsPayButtonDimmed)
{
    if (!Render())
    {
        GTEST_SKIP() << "no offscreen renderer";
    }
    // Three flags and one life: the second flag, played wrong, uses up the life while a flag is
    // still left, which brings up the continue offer.
    StageDO record = FixtureStage("t1", 3, {2, 2, 3}, 1);
    record.inGameBoosters = {INGAMEBOOSTERTYPE::ExtraContinue};
    stage.AddStage(record);
    stage.Start("t1");
    stage.PlayFlag(true);
    stage.PlayFlag(false);
    ASSERT_TRUE(stage.WaitFor("PreLosePopup(Clone)"));
    harness.RunFor(1);
    auto paid = Shoot("stage-continue.png");
    // The first popup has to go before the second is shown, because both are found by the same
    // name. The step after the coins are spent lets the removal take effect.
    harness.GetDevice().Destroy(harness.Find("PreLosePopup(Clone)"));
    while (stage.Store().ItemStorage().Coins() > 0)
    {
        stage.Store().RemoveCoin();
    }
    harness.Step();
    stage.Mechanic()->ShowPreLose();
    harness.RunFor(1);
    auto unpaid = Shoot("stage-continue-no-coin.png");
    ASSERT_TRUE(paid && unpaid);
    const Rect pay = harness.Find("PreLosePopup(Clone)/ButtonsGroup/PayButton")->WorldRect();
    // Four fifths across the button at mid-height; for a button 200 wide that is 160 from its left
    // edge. Both pictures are read at this one point, so the popup must open in the same place
    // each time.
    const Vec2 point{pay.x + pay.w * 0.8f, pay.y + pay.h * 0.5f};
    EXPECT_NE(PixelAt(*paid, point), PixelAt(*unpaid, point)) << "the pay button looks disabled without a coin";
}

TEST_F(StageScreenshot, TheLoseAndBoosterPopupsAndTheFirstTutorialHint)
{
    if (!Render())
    {
        GTEST_SKIP() << "no offscreen renderer";
    }
    stage.Start("w1s1");
    harness.RunFor(1);
    ASSERT_TRUE(Shoot("stage-tutorial-w1s1.png"));
    harness.RunFor(6);
    // Only picks the colour and touches no region, so the next picture shows a chosen colour on a
    // flag still unpainted.
    ASSERT_TRUE(stage.PickColor(stage.CurrentFlag()->GetLosedColor().value()));
    harness.RunFor(0.5);
    ASSERT_TRUE(Shoot("stage-tutorial-w1s1-marker.png"));
    // Each wrong flag waits for the next one while play goes on, so the five mistakes fall on
    // successive flags.
    for (int i = 0; i < 5; ++i)
    {
        stage.PlayFlag(false);
    }
    ASSERT_TRUE(stage.WaitFor("LosePopup(Clone)"));
    harness.RunFor(1);
    ASSERT_TRUE(Shoot("stage-lose.png"));

    // A separate harness has its own device, and Render and Shoot are tied to the fixture's, so
    // the renderer is set up and captured by hand here. A renderer was already created above, so
    // failing to get one now is an error, not a skip.
    GameHarness offer;
    StageDriver second(offer);
    auto renderer = SdlRenderer::Create(offer.GetDevice(), RendererOptions{.offscreen = true, .width = 540, .height = 960});
    ASSERT_TRUE(renderer);
    SdlRenderer& offerScreen = offer.GetDevice().Set<SdlRenderer>(std::move(renderer));
    second.Start("w1s3");
    offer.RunFor(0.5);
    ASSERT_TRUE(offer.Tap(&second.Manager().rocketBooster->boosterButton->GetNode()));
    offer.RunFor(1);
    auto frame = offerScreen.Capture();
    ASSERT_TRUE(frame);
    frame->SavePng((std::filesystem::path(PENNAQUIL_BUILD_ASSETS).parent_path() / "stage-free-offer.png").string());
}
}
