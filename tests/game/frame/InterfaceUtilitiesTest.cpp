/*
 * Exercises small UI components: ratio bands, resizers, the alpha pulse, the value selector, the
 * canvas scaler and the delayed launcher. The bands are checked through static functions alone.
 * The other tests put a component on a fresh node in a loaded scene, advance the harness, and read
 * the node's transform, image alpha or enabled state, or the log. Several expectations count exact
 * frames, so an added or removed Step shifts the expected values.
 */
#include "FrameTestKit.h"

#include "engine/ui/UiImage.h"
#include "game/frame/AlphaZigZagUI.h"
#include "game/frame/AspectRatioGridResizer.h"
#include "game/frame/AspectRatioResizer.h"
#include "game/frame/MonoLauncherDelayer.h"
#include "game/frame/ScaleWorldByCanvas.h"
#include "game/frame/ValueBoxUI.h"

#include <algorithm>

namespace pq
{
namespace
{
class InterfaceUtilitiesTest : public frametest::FrameTest
{
protected:
    void SetUp() override { harness.LoadScene("WorldSelectionScene"); }

    // A pulse on a fresh image, started, with the given settings.
    AlphaZigZagUI* Pulse(int alpha, int minAlpha, int maxAlpha, int speed, bool markForDestroy = false, float frequency = 1)
    {
        Node* node = GetDevice().CreateNode("Glow");
        // The image starts at the pulse's own alpha, so frames before the first pulse step already
        // show that value, as the every-third-frame case expects.
        node->AddComponent<UiImage>()->color = Color{255, 0, 0, static_cast<uint8_t>(alpha)};
        auto* pulse = node->AddComponent<AlphaZigZagUI>();
        pulse->alpha = alpha;
        pulse->minAlpha = minAlpha;
        pulse->maxAlpha = maxAlpha;
        pulse->speed = speed;
        pulse->markForDestroy = markForDestroy;
        pulse->frecuenciaSpawm = frequency;
        return pulse;
    }

    // The alphas the image shows over a number of frames.
    std::vector<int> Alphas(const Node& node, int frames)
    {
        std::vector<int> seen;
        for (int i = 0; i < frames; ++i)
        {
            harness.Step();
            seen.push_back(node.GetComponent<UiImage>()->color.a);
        }
        return seen;
    }
};
}

TEST(ScreenRatio, BandsFollowTheRoundedHeightOverWidth)
{
    struct Case
    {
        float width;
        float height;
        SCREENRATIO band;
        // Kept apart from band because the grid accepts fewer ratios: 2.03 is ratio199 for the
        // resizer but none for the grid.
        SCREENRATIO gridBand;
    };
    // The ratio is height over width, rounded to two decimals: 1080 x 1920 gives 1.78 and 1080 x
    // 2340 gives 2.17. A width of 1000 makes the ratio easy to read, as 2030 gives 2.03. A zero
    // width or height must give no band.
    const Case cases[] = {
        {1080, 1920, SCREENRATIO::ratio169, SCREENRATIO::ratio169},
        {1080, 2340, SCREENRATIO::iphoneX, SCREENRATIO::iphoneX},
        {1080, 2400, SCREENRATIO::none, SCREENRATIO::none},
        {1080, 2220, SCREENRATIO::none, SCREENRATIO::none},
        {1536, 2048, SCREENRATIO::ratio34, SCREENRATIO::ratio34},
        {1200, 1920, SCREENRATIO::ratio1610, SCREENRATIO::ratio1610},
        {1080, 2160, SCREENRATIO::none, SCREENRATIO::none},
        {1000, 2030, SCREENRATIO::ratio199, SCREENRATIO::none},
        {1000, 2110, SCREENRATIO::ratio199, SCREENRATIO::none},
        {1000, 1770, SCREENRATIO::ratio169, SCREENRATIO::none},
        {1000, 1790, SCREENRATIO::ratio169, SCREENRATIO::none},
        {1000, 1320, SCREENRATIO::ratio34, SCREENRATIO::none},
        {1000, 2180, SCREENRATIO::iphoneX, SCREENRATIO::none},
        // 1.765 rounds to 1.76 (ties to even), outside the band; 1.775 to 1.78.
        {1000, 1765, SCREENRATIO::none, SCREENRATIO::none},
        {1000, 1775, SCREENRATIO::ratio169, SCREENRATIO::ratio169},
        {0, 1920, SCREENRATIO::none, SCREENRATIO::none},
        {1080, 0, SCREENRATIO::none, SCREENRATIO::none},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(AspectRatioResizer::RatioBand(c.width, c.height), c.band);
        EXPECT_EQ(AspectRatioGridResizer::RatioBand(c.width, c.height), c.gridBand);
    }
}

TEST_F(InterfaceUtilitiesTest, TheResizerAppliesItsBandsListInOrderAndRemovesItself)
{
    // The first screen has a band (2340 / 1080 is 2.17) and the second has none (2220 / 1080 is
    // 2.06), so the second pass shows that the elements then keep their own values.
    for (Vec2 screen : {Vec2{1080, 2340}, Vec2{1080, 2220}})
    {
        SCOPED_TRACE(screen.y);
        GetDevice().SetCanvasSize(screen);
        Node* element = GetDevice().CreateNode("Element");
        element->rect.anchoredPosition = {5, 5};
        Node* other = GetDevice().CreateNode("Other");
        GetDevice().BeginCreationBatch();
        Node* holder = GetDevice().CreateNode("Resizer");
        auto* resizer = holder->AddComponent<AspectRatioResizer>();
        // Each entry is a node followed by three pairs of flag and value: scale, position, offset.
        // A false flag leaves its value unused, so the second node keeps scale 1 despite the 3.
        resizer->elementsIphoneX = {
            {element, true, {2, 2}, true, {100, 200}, true, {10, -20}},
            {other, false, {3, 3}, false, {}, true, {1, 1}},
        };
        // Neither screen falls in this band, so a scale of 9 would mean that the wrong list was
        // applied.
        resizer->elements16by9 = {{element, true, {9, 9}}};
        GetDevice().EndCreationBatch();
        harness.Step();
        EXPECT_EQ(holder->GetComponent<AspectRatioResizer>(), nullptr);
        if (screen.y == 2340)
        {
            // The position replaces the starting 5, 5 and the offset is added afterwards: 100 + 10
            // and 200 - 20.
            EXPECT_EQ(element->rect.anchoredPosition, (Vec2{110, 180}));
            EXPECT_EQ(element->rect.localScale, (Vec2{2, 2}));
            EXPECT_EQ(other->rect.localScale, (Vec2{1, 1}));
            EXPECT_EQ(other->rect.anchoredPosition, (Vec2{1, 1}));
            EXPECT_TRUE(harness.Log().Contains("ASPECT 2.17"));
        }
        else
        {
            EXPECT_EQ(element->rect.anchoredPosition, (Vec2{5, 5}));
            EXPECT_EQ(element->rect.localScale, (Vec2{1, 1}));
            EXPECT_TRUE(harness.Log().Contains("ASPECT 2.06"));
        }
        // The grid resizer works on its own node, scaling it by 1.2 at ratio 2.17 and leaving it
        // alone at 2.06.
        auto* grid = GetDevice().CreateNode("Grid")->AddComponent<AspectRatioGridResizer>();
        harness.Step();
        EXPECT_EQ(grid->GetNode().rect.localScale, screen.y == 2340 ? (Vec2{1.2f, 1.2f}) : (Vec2{1, 1}));
    }
}

TEST_F(InterfaceUtilitiesTest, ThePulseTurnsOncePastItsBand)
{
    // The turn comes only when alpha is beyond a limit, so a speed of 1 overshoots by one at
    // either end. From 100 it takes 101 frames to reach 201 and 152 more to reach 49, which fits
    // in the 400 sampled.
    AlphaZigZagUI* pulse = Pulse(100, 50, 200, 1);
    const std::vector<int> seen = Alphas(pulse->GetNode(), 400);
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 201);
    EXPECT_EQ(*std::min_element(seen.begin(), seen.end()), 49);
    EXPECT_EQ(seen.front(), 101);
    // The pulse must change alpha alone, so the red set by Pulse stays at 255.
    EXPECT_EQ(pulse->GetNode().GetComponent<UiImage>()->color.r, 255);
}

TEST_F(InterfaceUtilitiesTest, ThePulseAlsoTurnsAtFullAndZeroAlpha)
{
    // This band spans the whole byte range, so alpha cannot go past a limit; the turn has to
    // happen on reaching 255 or 0.
    AlphaZigZagUI* pulse = Pulse(250, 0, 255, 4);
    const std::vector<int> seen = Alphas(pulse->GetNode(), 200);
    // 250, 254, 255 (clamped, turns), 251, ... down to 0 (turns), back up.
    EXPECT_EQ(seen[0], 254);
    EXPECT_EQ(seen[1], 255);
    EXPECT_EQ(seen[2], 251);
    // Falling from 255 by 4 takes 64 frames to reach zero, so 200 frames also leave room to climb
    // again.
    EXPECT_NE(std::find(seen.begin(), seen.end(), 0), seen.end());
    EXPECT_GT(seen.back(), 0);
}

TEST_F(InterfaceUtilitiesTest, ThePulseStepsEveryFrequencyFramesAndNeverWithoutOne)
{
    AlphaZigZagUI* everyThird = Pulse(100, 0, 255, 1, false, 3);
    // With a frequency of 3, the third and sixth frames move the alpha and the others repeat it.
    EXPECT_EQ(Alphas(everyThird->GetNode(), 6), (std::vector<int>{100, 100, 101, 101, 101, 102}));
    // Zero and negative frequencies must hold the alpha at its starting value.
    for (float frequency : {0.0f, -2.0f})
    {
        AlphaZigZagUI* never = Pulse(100, 0, 255, 1, false, frequency);
        EXPECT_EQ(Alphas(never->GetNode(), 5), (std::vector<int>(5, 100)));
    }
}

TEST_F(InterfaceUtilitiesTest, AMarkedPulseRemovesItselfTheFirstTimeItReachesItsTop)
{
    AlphaZigZagUI* reaching = Pulse(190, 50, 200, 1, true);
    // Hold on to the node, because the pulse pointer must not be used once the component has
    // removed itself.
    Node& node = reaching->GetNode();
    // Ten steps of 1 take 190 to exactly 200. After one further step the component must be gone,
    // with the alpha still at 200.
    harness.Step(10);
    harness.Step();
    EXPECT_EQ(node.GetComponent<AlphaZigZagUI>(), nullptr);
    EXPECT_EQ(node.GetComponent<UiImage>()->color.a, 200);

    // Removal needs an exact match with the top. Multiples of 3 go from 198 to 201 and miss 200,
    // so this pulse survives.
    AlphaZigZagUI* passing = Pulse(0, 50, 200, 3, true);
    harness.Step(400);
    EXPECT_EQ(passing->GetNode().GetComponent<AlphaZigZagUI>(), passing);
}

TEST_F(InterfaceUtilitiesTest, TheFadingStopTakesTwentyFourFramesFromFullAndThePulseResumesFromZero)
{
    AlphaZigZagUI* pulse = Pulse(255, 0, 255, 1);
    // Such a high frequency keeps the pulse itself from stepping during this short run, so the
    // alpha changes come from the stop alone.
    pulse->frecuenciaSpawm = 1000;
    harness.Step();
    Node& node = pulse->GetNode();
    pulse->StopAlphaZigZag();
    pulse->StopAlphaZigZag();
    const UiImage* image = node.GetComponent<UiImage>();
    // The stop takes 11 off at once, 255 to 244. The repeated call must not take off another 11.
    EXPECT_EQ(image->color.a, 244);
    int frames = 0;
    // The limit of 100 ends the loop even if the node never becomes inactive.
    while (node.ActiveSelf() && frames < 100)
    {
        harness.Step();
        ++frames;
    }
    EXPECT_EQ(frames, 24);
    EXPECT_EQ(image->color.a, 0);
    EXPECT_FALSE(pulse->markForStop);

    // With the frequency back at 1, three frames give alpha 3, which shows that the pulse went on
    // from the faded 0 and not from 255.
    pulse->frecuenciaSpawm = 1;
    node.SetActive(true);
    harness.Step(3);
    EXPECT_EQ(image->color.a, 3);
}

TEST_F(InterfaceUtilitiesTest, TheValueSelectorClampsAfterLoggingAndAlwaysRunsItsCallbacks)
{
    auto* box = GetDevice().CreateNode("Box")->AddComponent<ValueBoxUI>();
    box->values = {2, 3, 4};
    int calls = 0;
    box->methods.push_back([&] { ++calls; });
    box->SetCurrentIndex(2);
    // Index 2 is the last of three values, so raising it logs 3 before the clamp brings it back to
    // 2.
    box->IncreaseValue();
    EXPECT_EQ(box->CurrentIndex(), 2);
    EXPECT_TRUE(harness.Log().Contains("Current index 3"));
    EXPECT_EQ(calls, 1);
    // From 2 the three calls reach 1, 0 and -1; the last is logged and then clamped to 0. Clamped
    // moves run the callback too, hence 1 + 3 = 4 calls, with one tap sound for each press.
    box->DecreaseValue();
    box->DecreaseValue();
    box->DecreaseValue();
    EXPECT_EQ(box->CurrentIndex(), 0);
    EXPECT_TRUE(harness.Log().Contains("Current index -1"));
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(services->Count("tap"), 4u);
    // Writing the index neither clamps nor calls back.
    box->SetCurrentIndex(7);
    EXPECT_EQ(box->CurrentIndex(), 7);
    EXPECT_EQ(calls, 4);

    auto* empty = GetDevice().CreateNode("Empty")->AddComponent<ValueBoxUI>();
    empty->methods.push_back([&] { ++calls; });
    // An empty list has no valid index, so both calls must leave the index at 0 and run no
    // callback.
    empty->IncreaseValue();
    empty->DecreaseValue();
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(empty->CurrentIndex(), 0);
}

TEST_F(InterfaceUtilitiesTest, ScalersAndLateStartersActWhenTheyShould)
{
    Node* world = GetDevice().CreateNode("World");
    Node* canvas = GetDevice().CreateNode("CanvasObject");
    canvas->rect.localScale = {0.5f, 0.5f};
    auto* scaler = GetDevice().CreateNode("Scaler")->AddComponent<ScaleWorldByCanvas>();
    scaler->WorldObject = world;
    scaler->CanvasObject = canvas;
    harness.Step();
    EXPECT_EQ(world->rect.localScale, (Vec2{0.5f, 0.5f}));
    // A new canvas scale is not followed by itself: the world keeps 0.5 until the canvas size
    // changes below, and only then takes 0.25.
    canvas->rect.localScale = {0.25f, 0.25f};
    harness.Step();
    EXPECT_EQ(world->rect.localScale, (Vec2{0.5f, 0.5f}));
    GetDevice().SetCanvasSize({1080, 2340});
    harness.Step();
    EXPECT_EQ(world->rect.localScale, (Vec2{0.25f, 0.25f}));

    auto* late = GetDevice().CreateNode("Late")->AddComponent<ValueBoxUI>();
    // Disabled before the launcher exists, so that being enabled later can be put down to the
    // launcher.
    late->SetEnabled(false);
    auto* launcher = GetDevice().CreateNode("Launcher")->AddComponent<MonoLauncherDelayer>();
    launcher->monoBehaviour = late;
    harness.Step();
    EXPECT_TRUE(late->Enabled());
}
}
