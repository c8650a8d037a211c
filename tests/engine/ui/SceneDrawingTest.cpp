/*
 * Checks the draw list a scene produces: which commands appear, in what order, and with what
 * colour, clip rectangle and picture. A test builds canvases and widgets through the UiFixture
 * helpers, then calls Draw(), which has CollectSceneDrawList fill a fresh list from the device. No
 * frame is stepped in between, so a field changed after one Draw() must show in the next. The
 * expected numbers follow from the rectangles, colours and fractions set at the top of the test.
 */
#include "UiFixture.h"

#include "engine/anim/Opacity.h"
#include "engine/ui/RadarChart.h"
#include "engine/ui/RectMask.h"

#include <cmath>
#include <numbers>

namespace pq::test
{
namespace
{
// A drawable that is not an interface graphic (as particles are): one flat quad of its colour.
class Marker : public Component, public Drawable
{
public:
    Color color;
    // The command carries the stored colour as it is. Opacity inherited from parent nodes has to
    // be applied by the collector, which is what the opacity test uses this class for.
    void AppendDraw(DrawList& out) const override
    {
        DrawCommand command;
        command.local = {0, 0, 1, 1};
        command.color = color;
        out.commands.push_back(command);
    }
};

class SceneDrawingTest : public UiFixture
{
protected:
    DrawList Draw()
    {
        DrawList list;
        CollectSceneDrawList(device, list);
        return list;
    }

    // Reduces a list to its colours in draw order, so one comparison covers the order, the number
    // of commands and the exact channel values.
    static std::vector<Color> Colors(const DrawList& list)
    {
        std::vector<Color> colors;
        for (const DrawCommand& command : list.commands)
        {
            colors.push_back(command.color);
        }
        return colors;
    }
};

TEST_F(SceneDrawingTest, OrderFollowsCanvasOrderThenSiblingOrderWithExactColours)
{
    // The popup canvas is created first but sorts above the main one.
    Canvas* popups = Canvas::Create(device, "CanvasPopups", 1);
    Canvas* canvas = Canvas::Create(device, "Canvas", 0);
    const Color popupColor{1, 2, 3, 4};
    const Color a{10, 20, 30, 255};
    const Color aChild{11, 21, 31, 255};
    const Color b{12, 22, 32, 254};
    const Color marker{13, 23, 33, 255};
    AddImage(&popups->GetNode(), "Popup", {0, 0}, {100, 100}, popupColor);
    UiImage* first = AddImage(&canvas->GetNode(), "A", {0, 0}, {100, 100}, a);
    AddImage(&first->GetNode(), "AChild", {0, 0}, {50, 50}, aChild);
    UiImage* second = AddImage(&canvas->GetNode(), "B", {0, 0}, {100, 100}, b);
    // The marker sits on B's own node, so it is expected right after B's image and has to travel
    // with B when the node is reordered.
    second->GetNode().AddComponent<Marker>()->color = marker;
    // Neither of these two may reach the list: the first has an inactive node, the second an
    // active node whose image component is switched off.
    AddImage(&canvas->GetNode(), "Hidden", {0, 0}, {100, 100})->GetNode().SetActive(false);
    AddImage(&canvas->GetNode(), "Disabled", {0, 0}, {100, 100})->SetEnabled(false);

    EXPECT_EQ(Colors(Draw()), (std::vector<Color>{a, aChild, b, marker, popupColor}));

    // Moving a node in its sibling list moves it in the draw order.
    second->GetNode().SetAsFirstSibling();
    EXPECT_EQ(Colors(Draw()), (std::vector<Color>{b, marker, a, aChild, popupColor}));
    // From 1 to -1 puts the popups below the main canvas, whose order is 0. The order within the
    // main canvas must not change.
    popups->sortOrder = -1;
    EXPECT_EQ(Colors(Draw()), (std::vector<Color>{popupColor, b, marker, a, aChild}));
}

TEST_F(SceneDrawingTest, OpacityMultipliesIntoEveryGraphicUnderIt)
{
    Canvas* canvas = Canvas::Create(device, "Canvas");
    UiImage* panel = AddImage(&canvas->GetNode(), "Panel", {0, 0}, {100, 100}, Color{10, 20, 30, 200});
    UiImage* icon = AddImage(&panel->GetNode(), "Icon", {0, 0}, {10, 10}, Color{40, 50, 60, 255});
    icon->GetNode().AddComponent<Marker>()->color = Color{70, 80, 90, 100};
    UiImage* untouched = AddImage(&canvas->GetNode(), "Other", {0, 0}, {10, 10}, Color{1, 1, 1, 255});
    // Opacities multiply down the tree. Panel: 200 * 0.5 = 100. Icon: 255 * 0.5 * 0.5 = 63.75,
    // rounded to 64. The marker on the icon's node: 100 * 0.25 = 25. The image beside the panel
    // keeps its 255.
    Opacity* fade = panel->GetNode().AddComponent<Opacity>();
    fade->alpha = 0.5f;
    icon->GetNode().AddComponent<Opacity>()->alpha = 0.5f;

    EXPECT_EQ(Colors(Draw()), (std::vector<Color>{{10, 20, 30, 100}, {40, 50, 60, 64}, {70, 80, 90, 25}, untouched->color}));
    // The stored colours stay as set.
    EXPECT_EQ(panel->color, (Color{10, 20, 30, 200}));

    // At zero the whole subtree yields no commands at all, rather than commands with alpha 0.
    fade->alpha = 0;
    EXPECT_EQ(Colors(Draw()), (std::vector<Color>{untouched->color}));
}

TEST_F(SceneDrawingTest, ButtonTintsMultiplyTheColourWhileItStaysExact)
{
    Canvas* canvas = Canvas::Create(device, "Canvas");
    Button* button = AddButton(&canvas->GetNode(), "PlayButton", {0, 0}, {100, 100}, nullptr);
    button->TargetGraphic()->color = Color{100, 200, 250, 255};
    button->SetInteractable(false);
    // The numbers match a tint of (200, 200, 200, 128) with rounding: 200 * 200 / 255 = 156.9
    // gives 157, where truncation would give 156. The tint applies to the drawn colour, so the
    // graphic's own colour is unchanged below.
    EXPECT_EQ(Colors(Draw()), (std::vector<Color>{{78, 157, 196, 128}}));
    EXPECT_EQ(button->TargetGraphic()->color, (Color{100, 200, 250, 255}));
}

TEST_F(SceneDrawingTest, NestedMasksClipToTheirIntersection)
{
    Canvas* canvas = Canvas::Create(device, "Canvas");
    // In canvas units the outer mask spans x 100..300 and y 100..300. The inner one starts at (100
    // + 150, 100 + 50) and spans x 250..450 and y 150..250. They share x 250..300 and y 150..250,
    // which is the clip of 50 x 100 expected below.
    Node* outer = AddNode(&canvas->GetNode(), "Outer", {100, 100}, {200, 200});
    outer->AddComponent<RectMask>();
    Node* inner = AddNode(outer, "Inner", {150, 50}, {200, 100});
    inner->AddComponent<RectMask>();
    AddImage(inner, "Picture", {0, 0}, {500, 500});
    // This mask spans x 400..450, wholly outside the outer one. The intersection is empty, so its
    // image must add no command, and the list holds one entry.
    Node* apart = AddNode(outer, "Apart", {300, 0}, {50, 50});
    apart->AddComponent<RectMask>();
    AddImage(apart, "Invisible", {0, 0}, {10, 10});

    const DrawList list = Draw();
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].clip, (Rect{250, 150, 50, 100}));
}

TEST_F(SceneDrawingTest, ImageFillsShowPartOfTheImage)
{
    Canvas* canvas = Canvas::Create(device, "Canvas");
    UiImage* image = AddImage(&canvas->GetNode(), "Timer", {0, 0}, {200, 100});
    image->sprite = Image::Solid(4, 4, Color::White());
    struct Case
    {
        FillMethod method;
        FillOrigin origin;
        Rect local;
        Rect uv;
    };
    // With a quarter filled, the rectangle and the texture coordinates must shrink together, or
    // the image would be squeezed instead of cut. Filling from the right keeps the last 50 of 200
    // units, so local x is 150 and u starts at 0.75. Since y grows downwards, filling from the
    // bottom starts at y 75 and v 0.75.
    const Case cases[] = {
        {FillMethod::None, FillOrigin::Left, {0, 0, 200, 100}, {0, 0, 1, 1}},
        {FillMethod::Horizontal, FillOrigin::Left, {0, 0, 50, 100}, {0, 0, 0.25f, 1}},
        {FillMethod::Horizontal, FillOrigin::Right, {150, 0, 50, 100}, {0.75f, 0, 0.25f, 1}},
        {FillMethod::Vertical, FillOrigin::Bottom, {0, 75, 200, 25}, {0, 0.75f, 1, 0.25f}},
        {FillMethod::Vertical, FillOrigin::Top, {0, 0, 200, 25}, {0, 0, 1, 0.25f}},
    };
    image->fillAmount = 0.25f;
    for (const Case& c : cases)
    {
        // Packs method and origin into one number, so a failure tells which case it came from.
        SCOPED_TRACE(static_cast<int>(c.method) * 10 + static_cast<int>(c.origin));
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        const DrawList list = Draw();
        ASSERT_EQ(list.commands.size(), 1u);
        EXPECT_EQ(list.commands[0].local, c.local);
        EXPECT_EQ(list.commands[0].uv, c.uv);
    }
    // An empty fill gives no command, not one with zero width.
    image->fillMethod = FillMethod::Horizontal;
    image->fillAmount = 0;
    EXPECT_TRUE(Draw().commands.empty());

    // A quarter of a radial sweep from the top, clockwise: the upper right quarter.
    image->sprite = Image::Solid(64, 64, Color::White());
    image->fillMethod = FillMethod::Radial360;
    image->fillOrigin = FillOrigin::Top;
    image->fillAmount = 0.25f;
    const DrawList radial = Draw();
    ASSERT_EQ(radial.commands.size(), 1u);
    // A radial fill cannot be expressed as a smaller rectangle, so the test reads the pixels of
    // the command's picture. The four samples are the middles of the quarters of a 64 x 64 image,
    // well away from the cut edges.
    const Image& swept = *radial.commands[0].image;
    EXPECT_EQ(swept.PixelAt(48, 16).a, 255);
    EXPECT_EQ(swept.PixelAt(16, 16).a, 0);
    EXPECT_EQ(swept.PixelAt(48, 48).a, 0);
    EXPECT_EQ(swept.PixelAt(16, 48).a, 0);
}

TEST_F(SceneDrawingTest, PreserveAspectFitsTheSpriteInsideTheRectangle)
{
    Canvas* canvas = Canvas::Create(device, "Canvas");
    UiImage* image = AddImage(&canvas->GetNode(), "Flag", {0, 0}, {300, 300});
    image->sprite = Image::Solid(30, 20, Color::White());
    image->preserveAspect = true;
    // The scale is the smaller of 300 / 30 = 10 and 300 / 20 = 15. That gives 300 x 200, and the
    // 100 units left over are split evenly above and below, hence y 50.
    EXPECT_EQ(Draw().commands[0].local, (Rect{0, 50, 300, 200}));
}

TEST_F(SceneDrawingTest, RadarChartFillsThePolygonOfItsValues)
{
    Canvas* canvas = Canvas::Create(device, "Canvas");
    Node* node = AddNode(&canvas->GetNode(), "Radar", {0, 0}, {200, 200});
    RadarChart* radar = node->AddComponent<RadarChart>();
    radar->color = Color{0, 128, 255, 255};
    // The centre is (100, 100) and a value of 1 reaches 100 units out, so corner 0 lies at (100,
    // 0) and the other four lie 50 units from the centre.
    radar->values = {1, 0.5f, 0.5f, 0.5f, 0.5f};

    const DrawList list = Draw();
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].color, radar->color);
    const auto picture = list.commands[0].image;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 200);
    EXPECT_EQ(picture->PixelAt(100, 100).a, 255);
    // Corner 0 reaches the rim straight up; the others stop half way.
    EXPECT_EQ(picture->PixelAt(100, 5).a, 255);
    // The two lowest corners end near y 140, so a point at y 195 is outside the polygon.
    EXPECT_EQ(picture->PixelAt(100, 195).a, 0);
    EXPECT_NEAR(radar->CornerPosition(0).y, 0, 0.01f);
    // Corners are 72 degrees apart, clockwise from the top. Corner 2 is at 144 degrees: 100 + 50 *
    // 0.588 = about 129.4.
    EXPECT_NEAR(radar->CornerPosition(2).x, 100 + 50 * std::sin(2 * 2 * std::numbers::pi_v<float> / 5), 0.01f);

    // Kept until the values change or the chart is marked dirty.
    EXPECT_EQ(Draw().commands[0].image, picture);
    // Corner 0 drops to 10 units above the centre, at y 90, so the pixel at y 5 that was covered
    // before must now be clear.
    radar->SetValue(0, 0.1f);
    const auto changed = Draw().commands[0].image;
    EXPECT_NE(changed, picture);
    EXPECT_EQ(changed->PixelAt(100, 5).a, 0);
    // No value changes here, so a different picture can come only from the dirty mark.
    radar->SetDirty();
    EXPECT_NE(Draw().commands[0].image, changed);
}
}
}
