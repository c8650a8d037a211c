/*
 * Builds one stage-like screen from the heads-up templates, draws it offscreen at half size and
 * checks pixels and button rectangles. The scene builder takes no palette argument: `Shoot` stores
 * the wanted name in the shared `previewPalette`, loads the registered scene, lets it run and
 * captures a frame, so the name must be set before the load. Tests then find the palette in the
 * loaded scene and check its buttons, some of them against the frame. Where no offscreen renderer
 * can be made, the tests skip.
 */
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/ColorPointsUI.h"
#include "game/stage/CountDownUI.h"
#include "game/stage/FlagNameTextUI.h"
#include "game/stage/LifesUIController.h"
#include "game/stage/Palette.h"
#include "game/stage/PaletteQuestion.h"
#include "game/stage/TimerUIController.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace pq
{
namespace
{
// A stage screen made of the heads-up templates alone, laid out as the stage scene places them,
// to look at the templates together on the 1080 x 1920 canvas.
Node* Region(Node& parent, std::string name, Vec2 topLeft, Vec2 size)
{
    Node* node = parent.CreateChild(std::move(name));
    // Offsets count from the parent's top left corner, so nested regions move with it: the flag
    // stands at x 90, and its three 300-wide stripes at 0, 300 and 600 fill its width of 900
    // exactly.
    RectLayout::Place(*node, {0, 0}, topLeft, size);
    return node;
}

UiImage* Flat(Node& parent, std::string name, Vec2 topLeft, Vec2 size, Color color)
{
    auto* image = Region(parent, std::move(name), topLeft, size)->AddComponent<UiImage>();
    image->color = color;
    return image;
}

// Which palette the preview shows under its flag.
std::string previewPalette = "Palettes/Palette6";
// Kept in button order: a test compares button i with entry i, so the order here is part of the
// expected result.
const std::vector<Color> previewColors{{0, 146, 70, 255}, {206, 43, 55, 255}, {244, 245, 240, 255}, {0, 56, 168, 255}, {252, 209, 22, 255}};

void BuildHudPreview(Device& device)
{
    Node* canvas = &Canvas::Create(device, "Canvas")->GetNode();
    canvas->AddComponent<UiImage>()->color = {58, 122, 196, 255};
    Flat(*canvas, "Header", {0, 0}, {1080, 250}, {18, 36, 74, 255});

    Node* header = Region(*canvas, "HeadBg", {0, 0}, {1080, 250});
    Node* count = device.Instantiate("Hud/CountDown", header);
    count->GetComponent<CountDownUI>()->StartCountDown(3, false);

    Node* lives = device.Instantiate("Hud/LifesRow", Region(*canvas, "LivesParent", {600, 140}, {460, 96}));
    lives->GetComponent<LifesUIController>()->SetupLifes(4);
    // Icons count from 0, so this empties the fourth and last heart, and the row shows both states
    // of an icon.
    lives->GetComponent<LifesUIController>()->RemoveLife(3);

    Node* timer = device.Instantiate("Hud/Timer", Region(*canvas, "TimerParent", {30, 140}, {300, 96}));
    timer->GetComponent<TimerUIController>()->SetupStartTime(95);

    Node* points = device.Instantiate("Hud/ColorPoints", Region(*canvas, "PointsParent", {30, 24}, {250, 84}));
    points->GetComponentInChildren<ColorPointsUI>()->SetupValue(12);

    Node* flag = Region(*canvas, "Flag", {90, 410}, {900, 600});
    Flat(*flag, "Green", {0, 0}, {300, 600}, {0, 146, 70, 255});
    Flat(*flag, "White", {300, 0}, {300, 600}, {244, 245, 240, 255});
    Flat(*flag, "Red", {600, 0}, {300, 600}, {206, 43, 55, 255});

    Node* toast = device.Instantiate("Hud/FlagsLeftAlert", Region(*canvas, "FlagAlertParent", {220, 640}, {640, 120}));
    toast->GetComponent<FlagNameTextUI>()->mainText->text = "5 flags left";

    Node* banner = device.Instantiate("Hud/FlagName", Region(*canvas, "FlagNameParent", {110, 266}, {860, 110}));
    banner->GetComponent<FlagNameTextUI>()->mainText->text = "ITALY";

    Node* paletteParent = Region(*canvas, "PaletteParent", {0, 1060}, {1080, 500});
    Node* paletteNode = device.Instantiate(previewPalette, paletteParent);
    auto* palette = paletteNode->GetComponent<Palette>();
    // A palette with a colour mark takes the preview colours and has its mark laid over the second
    // button; one without a mark skips this step.
    if (Node* mark = palette->currentColorMark.Get())
    {
        palette->SetupButtonColors(previewColors, {});
        mark->SetActive(true);
        mark->rect.anchoredPosition = palette->colorButtons[1]->rect.anchoredPosition;
    }
    if (auto* question = paletteNode->GetComponent<PaletteQuestion>())
    {
        question->questionText->text = "The flag of Italy has three vertical stripes.";
    }
    for (size_t i = 0; i < palette->colorButtons.size(); ++i)
    {
        // A question palette keeps the button texts it came with. Elsewhere the four names repeat,
        // so a fifth labelled button reads Rome again (4 % 4 is 0).
        if (Node* label = palette->colorButtons[i]->Child("Text"); label != nullptr && !paletteNode->GetComponent<PaletteQuestion>())
        {
            label->GetComponent<Text>()->text = std::vector<std::string>{"Rome", "Milan", "Naples", "Turin"}[i % 4];
        }
    }

    Node* bar = Region(*canvas, "BoosterGroup", {0, 1640}, {1080, 240});
    const char* boosters[] = {"Hud/SimpleEraser", "Hud/EraserBooster", "Hud/RocketBooster", "Hud/HintBooster", "Hud/WildCardBooster"};
    for (int i = 0; i < 5; ++i)
    {
        // Each slot is 180 wide with a gap of 30: the left edges are 30, 240, 450, 660 and 870,
        // and the last slot ends at 1050, which leaves the same 30 at the right of the 1080 bar.
        Node* slot = Region(*bar, "Slot" + std::to_string(i), {30.0f + static_cast<float>(i) * 210, 35}, {180, 180});
        auto* booster = device.Instantiate(boosters[i], slot)->GetComponent<BoosterButtonUI>();
        // The index doubles as the count, so the row runs from 0 to 4 and a booster with none left
        // is in the picture too.
        booster->UpdateCount(i, true);
        if (i == 3)
        {
            booster->StartCd(4);
        }
        if (i == 2)
        {
            booster->helpIcon->SetActive(true);
            Node* plus = device.Instantiate("Hud/FloatingText", booster->addTextPath.Get());
            plus->GetComponent<FlagNameTextUI>()->mainText->text = "+2";
        }
    }
}

class HudScreenshot : public ::testing::Test
{
protected:
    // Registered once, before the first test of the suite, since `Shoot` loads the scene by this
    // name.
    static void SetUpTestSuite() { SceneRegistry::Register("HudPreview", BuildHudPreview); }

    // The preview after a second and a half, or null when there is no offscreen renderer. The
    // picture is also written to the build folder, to look at.
    std::shared_ptr<Image> Shoot(const std::string& palette, const std::string& file)
    {
        previewPalette = palette;
        Device& device = harness.GetDevice();
        // 540 x 960 is half the canvas in both directions. `PixelAt` divides by 2 for that reason,
        // so the two must change together.
        auto renderer = SdlRenderer::Create(device, RendererOptions{.offscreen = true, .width = 540, .height = 960});
        // GTEST_SKIP here would return from this helper and not from the test, so null is handed
        // up and the test body skips itself.
        if (!renderer)
        {
            return nullptr;
        }
        SdlRenderer& screen = device.Set<SdlRenderer>(std::move(renderer));
        harness.LoadScene("HudPreview");
        harness.RunFor(1.5);
        auto frame = screen.Capture();
        if (frame)
        {
            frame->SavePng((std::filesystem::path(PENNAQUIL_BUILD_ASSETS).parent_path() / file).string());
        }
        return frame;
    }

    // The pixel of the half-size picture at a canvas point.
    static Color PixelAt(const Image& frame, Vec2 canvasPoint)
    {
        return frame.PixelAt(static_cast<int>(canvasPoint.x / 2), static_cast<int>(canvasPoint.y / 2));
    }

    GameHarness harness;
};
}

TEST_F(HudScreenshot, ColourButtonsShowTheirExactColoursAndASpareButtonLooksDisabled)
{
    auto frame = Shoot("Palettes/Palette6", "hud-preview.png");
    if (!frame)
    {
        GTEST_SKIP() << "no offscreen renderer";
    }
    auto* palette = harness.FindComponent<Palette>();
    ASSERT_NE(palette, nullptr);
    ASSERT_EQ(palette->colorButtons.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        // Right of the centre, clear of the sheen and the rim shade.
        const Rect button = palette->colorButtons[i]->WorldRect();
        EXPECT_EQ(PixelAt(*frame, {button.x + button.w * 0.7f, button.y + button.h * 0.5f}), previewColors[i]) << "button " << i;
    }
    const Rect spare = harness.Find("Canvas/PaletteParent/Palette6(Clone)/ColorButtons_Group/ColorButton5")->WorldRect();
    const Color disabled = PixelAt(*frame, {spare.x + spare.w * 0.7f, spare.y + spare.h * 0.5f});
    EXPECT_NE(disabled, Color::White()) << "a spare button is drawn dimmed";
    // Both points lie at x 10, left of the flag, which starts at 90: y 10 falls in the 250-high
    // header and y 600 on the bare background.
    EXPECT_NE(PixelAt(*frame, {10, 10}), PixelAt(*frame, {10, 600})) << "the header is drawn over the background";
}

TEST_F(HudScreenshot, AnswerPalettesDrawTheirButtons)
{
    for (const char* name : {"PaletteWC4", "PaletteData4", "PaletteQuestion", "Palette10", "PaletteMultiFlag", "PaletteData3", "PaletteWC6"})
    {
        // Each pass loads the scene again in the same harness, so the palette is looked up after
        // the shot and not kept from the pass before.
        auto frame = Shoot(std::string("Palettes/") + name, std::string("hud-") + name + ".png");
        if (!frame)
        {
            GTEST_SKIP() << "no offscreen renderer";
        }
        auto* palette = harness.FindComponent<Palette>();
        ASSERT_NE(palette, nullptr) << name;
        for (const auto& button : palette->colorButtons)
        {
            const Rect r = button->WorldRect();
            EXPECT_GT(r.w, 60) << name << ": " << button->Name() << " is large enough to tap";
            EXPECT_TRUE((Rect{0, 0, 1080, 1920}).Contains(r.Center())) << name;
        }
    }
}
}
