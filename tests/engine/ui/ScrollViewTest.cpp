/*
 * Checks that a ScrollView, its content node and its Scrollbar agree on one scroll position,
 * whichever of them is moved. Positions are set through the view or the bar, or come from injected
 * pointer and wheel input, which the tests follow with frame steps. The result is read back from
 * the content's world rectangle, the normalized position, the bar's value and the handle. Vertical
 * positions run from 1 at the top to 0 at the bottom, and the content can travel 1600 - 400 = 1200
 * units.
 */
#include "UiFixture.h"

#include "engine/ui/Scrollbar.h"
#include "engine/ui/ScrollView.h"

namespace pq::test
{
namespace
{
// A 400 x 400 viewport at (100, 100) onto a column of eight 200-unit items (1600 units), with a
// vertical scrollbar beside it.
class ScrollViewTest : public UiFixture
{
protected:
    // Members initialise in the order they are declared, and later ones use earlier ones as
    // parents, so this order has to be kept.
    Canvas* canvas = Canvas::Create(device, "Canvas");
    UiImage* viewportImage = AddImage(&canvas->GetNode(), "ScrollView", {100, 100}, {400, 400}, Color{0, 0, 0, 0});
    ScrollView* view = viewportImage->GetNode().AddComponent<ScrollView>();
    Node* content = AddNode(&viewportImage->GetNode(), "Content", {0, 0}, {400, 1600});
    UiImage* track = AddImage(&canvas->GetNode(), "Scrollbar", {520, 100}, {40, 400});
    Scrollbar* bar = track->GetNode().AddComponent<Scrollbar>();
    // Made with no size on purpose of the test: the bar has to give the handle its place and
    // length.
    UiImage* handle = AddImage(&track->GetNode(), "Handle", {0, 0}, {0, 0});
    // The buttons keep pointers to these elements, so the vector must not be resized once SetUp
    // has run.
    std::vector<int> clicks = std::vector<int>(8, 0);

    void SetUp() override
    {
        view->SetContent(content);
        view->horizontal = false;
        for (int i = 0; i < 8; ++i)
        {
            AddButton(content, "Item" + std::to_string(i), {0, i * 200.0f}, {400, 200}, &clicks[static_cast<size_t>(i)]);
        }
        bar->direction = Scrollbar::Direction::BottomToTop;
        bar->SetHandleNode(&handle->GetNode());
        view->SetVerticalScrollbar(bar);
        // One frame passes with everything linked before a test reads a position.
        Step();
    }

    // The top edge in world units: 100 when scrolled to the top, 100 + 400 - 1600 = -1100 at the
    // bottom.
    float ContentTop() const { return content->WorldRect().y; }
};

TEST_F(ScrollViewTest, ScrollbarAndScrollViewStayLinkedBothWays)
{
    std::vector<float> heard;
    // Added after SetUp, so the list starts with the first change this test makes, the move to 0.
    view->onValueChanged.AddListener([&](Vec2 p) { heard.push_back(p.y); });
    EXPECT_FLOAT_EQ(view->VerticalNormalizedPosition(), 1);
    EXPECT_FLOAT_EQ(bar->Value(), 1);
    // The visible share is 400 / 1600 = 0.25. On the 400-unit track this makes a handle of 100
    // units, free to travel 300, so its top lies between y 100 and y 400.
    EXPECT_FLOAT_EQ(bar->Size(), 0.25f);
    EXPECT_NEAR(handle->GetNode().WorldRect().y, 100, 0.01f);
    EXPECT_NEAR(handle->GetNode().WorldRect().h, 100, 0.01f);

    view->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(ContentTop(), 100 + 400 - 1600, 0.01f);
    EXPECT_FLOAT_EQ(bar->Value(), 0);
    EXPECT_NEAR(handle->GetNode().WorldRect().y, 400, 0.01f);

    // Half of the 1200 units is 600, reached this time by moving the bar and reading the view.
    bar->SetValue(0.5f);
    EXPECT_NEAR(ContentTop(), 100 - 600, 0.01f);
    EXPECT_FLOAT_EQ(view->VerticalNormalizedPosition(), 0.5f);

    // Dragging the handle down by 90 of the 300 units it can travel.
    Drag({540, 300}, {540, 390}, 3);
    EXPECT_NEAR(bar->Value(), 0.2f, 1e-4f);
    EXPECT_NEAR(view->VerticalNormalizedPosition(), 0.2f, 1e-4f);

    // Values out of range are kept within 0..1.
    bar->SetValue(7);
    EXPECT_FLOAT_EQ(view->VerticalNormalizedPosition(), 1);
    view->SetVerticalNormalizedPosition(-3);
    EXPECT_FLOAT_EQ(bar->Value(), 0);
    EXPECT_EQ(heard.front(), 0);
    EXPECT_EQ(heard.back(), 0);
}

TEST_F(ScrollViewTest, ThePointerDragsTheContentWithinItsRangeAndADragIsNoClick)
{
    // Without inertia the content rests where the drag leaves it, so the positions below can be
    // worked out from the pointer alone.
    view->inertia = false;
    Tap({300, 200});
    EXPECT_EQ(clicks[0], 1);

    // The press lands on Item1, at y 300..500, yet its click count must stay 0. The content
    // follows the pointer one to one: 600 of 1200 units gives 0.5.
    Drag({300, 450}, {300, -150});
    EXPECT_NEAR(ContentTop(), 100 - 600, 0.01f);
    EXPECT_NEAR(view->VerticalNormalizedPosition(), 0.5f, 1e-4f);
    EXPECT_NEAR(bar->Value(), 0.5f, 1e-4f);
    EXPECT_EQ(clicks, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0}));

    // The pointer moves 1650 units down but the content has only 600 to go back, so it stops at
    // the top. The next drag overshoots the bottom in the same way.
    Drag({300, 150}, {300, 1800});
    EXPECT_NEAR(ContentTop(), 100, 0.01f);
    Drag({300, 450}, {300, -5000});
    EXPECT_NEAR(ContentTop(), 100 + 400 - 1600, 0.01f);
    EXPECT_FLOAT_EQ(view->VerticalNormalizedPosition(), 0);
    EXPECT_EQ(clicks, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ScrollViewTest, InertiaGlidesAfterTheReleaseAndComesToRest)
{
    for (const bool inertia : {false, true})
    {
        SCOPED_TRACE(inertia ? "inertia" : "no inertia");
        view->inertia = inertia;
        view->SetVerticalNormalizedPosition(1);
        // 200 units in 5 frames leaves the pointer moving at 40 units a frame when it lets go, and
        // that speed feeds the glide.
        Drag({300, 450}, {300, 250}, 5);
        const float atRelease = ContentTop();
        Step(30);
        if (inertia)
        {
            EXPECT_LT(ContentTop(), atRelease - 50);
        }
        else
        {
            EXPECT_EQ(ContentTop(), atRelease);
        }
        // Ten seconds of frames, after which the velocity must be exactly zero and not merely
        // small.
        Step(600);
        const float rest = ContentTop();
        Step();
        EXPECT_EQ(ContentTop(), rest);
        EXPECT_EQ(view->Velocity(), (Vec2{0, 0}));
    }
}

TEST_F(ScrollViewTest, ATouchStopsAGlide)
{
    Drag({300, 450}, {300, 250}, 5);
    Step(5);
    // Makes sure there is a glide to stop, as the checks below would also pass on a view at rest.
    ASSERT_GT(view->Velocity().Length(), 0);
    input.InjectPointerDown({300, 300});
    Step();
    const float held = ContentTop();
    Step(30);
    EXPECT_EQ(ContentTop(), held);
    input.InjectPointerUp({300, 300});
    // The pointer did not move while it was down, so letting go must not start the glide again.
    Step(30);
    EXPECT_EQ(ContentTop(), held);
}

// Pages side by side, as in a carousel: 800-unit pages in a 6400-unit row behind an 800-unit
// viewport, with a horizontal scrollbar.
TEST_F(ScrollViewTest, AHorizontalScrollbarFollowsAWideRow)
{
    // The pages hold no graphics here, so the transparent viewport image is what lies under the
    // pointer during the drag.
    UiImage* rowImage = AddImage(&canvas->GetNode(), "Carousel", {100, 1000}, {800, 400}, Color{0, 0, 0, 0});
    ScrollView* row = rowImage->GetNode().AddComponent<ScrollView>();
    row->vertical = false;
    row->inertia = false;
    Node* pages = AddNode(&rowImage->GetNode(), "Content", {0, 0}, {6400, 400});
    row->SetContent(pages);
    UiImage* rowTrack = AddImage(&canvas->GetNode(), "RowScrollbar", {100, 1420}, {800, 30});
    Scrollbar* rowBar = rowTrack->GetNode().AddComponent<Scrollbar>();
    rowBar->SetHandleNode(&AddImage(&rowTrack->GetNode(), "Handle", {0, 0}, {0, 0})->GetNode());
    row->SetHorizontalScrollbar(rowBar);
    Step();
    EXPECT_FLOAT_EQ(rowBar->Value(), 0);
    // The visible share is 800 / 6400 = 0.125, which makes a handle of 100 units with 700 left to
    // travel.
    EXPECT_FLOAT_EQ(rowBar->Size(), 0.125f);

    rowBar->SetValue(0.25f);
    // The row can travel 6400 - 800 = 5600 units, a quarter of which is 1400. Horizontally 0 is
    // the start of the row. Dragging 700 further to the left gives 2100 / 5600 = 0.375.
    EXPECT_NEAR(pages->WorldRect().x, 100 - 1400, 0.01f);
    Drag({800, 1200}, {100, 1200}, 7);
    EXPECT_NEAR(row->HorizontalNormalizedPosition(), 0.375f, 1e-4f);
    EXPECT_NEAR(rowBar->Value(), 0.375f, 1e-4f);
    // The handle sits at its value along the free length of the track.
    EXPECT_NEAR(rowBar->HandleNode()->WorldRect().x, 100 + 0.375f * 700, 0.01f);
    // The vertical view nearby did not move.
    EXPECT_NEAR(ContentTop(), 100, 0.01f);
}

TEST_F(ScrollViewTest, TheViewportClipsDrawingAndThePointer)
{
    DrawList list;
    CollectSceneDrawList(device, list);
    size_t clipped = 0;
    for (const DrawCommand& command : list.commands)
    {
        if (command.clip)
        {
            EXPECT_EQ(*command.clip, (Rect{100, 100, 400, 400}));
            ++clipped;
        }
    }
    // One for each item. Six of the eight lie fully below the viewport, and they are still listed,
    // with the clip left to hide them.
    EXPECT_EQ(clipped, 8u);
    // Item 2 lies under the viewport's lower edge: it takes no press there.
    EXPECT_EQ(events.Raycast({300, 600}), nullptr);
    EXPECT_EQ(events.ButtonAt({300, 450}), content->Child("Item1")->GetComponent<Button>());
}

TEST_F(ScrollViewTest, ContentSmallerThanTheViewportStaysAtTheTop)
{
    // With 300 units of content in a viewport of 400 there is nothing to scroll, so the position
    // stays at the top and the bar's handle fills its track.
    RectLayout::SetSize(*content, {400, 300});
    Drag({300, 150}, {300, 450});
    Drag({300, 450}, {300, 150});
    EXPECT_NEAR(ContentTop(), 100, 0.01f);
    EXPECT_EQ(view->NormalizedPosition(), (Vec2{0, 1}));
    EXPECT_FLOAT_EQ(bar->Size(), 1);
}
}

TEST_F(ScrollViewTest, TheWheelScrollsTheViewUnderThePointerWithinItsRange)
{
    view->wheelStep = 150;
    struct Case
    {
        Vec2 at;
        float notches;
        float top;
    };
    // The cases run in order on one view and build on each other. The first scrolls 150 units, the
    // second 2.5 * 150 = 375 more, which makes 525. Negative notches scroll towards the end.
    const Case cases[] = {
        {{300, 300}, -1, 100 - 150},
        {{300, 300}, -2.5f, 100 - 525},
        // Outside the view nothing moves; past the end the content stops at its edge.
        {{700, 300}, -3, 100 - 525},
        {{300, 300}, -20, 100 + 400 - 1600},
        {{300, 300}, 50, 100},
    };
    for (const Case& c : cases)
    {
        device.Get<Input>().InjectWheel(c.at, c.notches);
        Step();
        EXPECT_NEAR(ContentTop(), c.top, 0.01f) << c.notches << " at " << c.at.x;
    }
    EXPECT_FLOAT_EQ(bar->Value(), 1) << "the scrollbar follows";
}
}
