/*
 * Checks where row, column and grid groups put their children, by comparing world rectangles with
 * values worked out by hand. The fixture builds one group with three children of different sizes;
 * a test adds a layout component, steps a frame so that the layout runs, and reads the rectangles
 * back. The table test reuses the same nodes for all its cases, so it resets them before each one.
 * The last test reads a position from inside a frame to check when the layout is applied.
 */
#include "UiFixture.h"

#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <functional>

namespace pq::test
{
namespace
{
class LayoutGroupTest : public UiFixture
{
protected:
    // Members are initialised in the order they are declared, and each one here needs those before
    // it: canvas, then group, then children.
    Canvas* canvas = Canvas::Create(device, "Canvas");
    // A 500 x 300 group at (100, 200) with children of three sizes.
    Node* group = AddNode(&canvas->GetNode(), "Group", {100, 200}, {500, 300});
    std::vector<Node*> children{AddNode(group, "A", {0, 0}, {100, 50}), AddNode(group, "B", {0, 0}, {80, 40}),
        AddNode(group, "C", {0, 0}, {60, 60})};

    std::vector<Rect> Placed() const
    {
        std::vector<Rect> rects;
        for (Node* child : children)
        {
            rects.push_back(child->WorldRect());
        }
        return rects;
    }
};

void ExpectRects(const std::vector<Rect>& actual, const std::vector<Rect>& expected)
{
    // A wrong count ends this function at once, so the loop never indexes past the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
    {
        SCOPED_TRACE("child " + std::to_string(i));
        EXPECT_NEAR(actual[i].x, expected[i].x, 0.01f);
        EXPECT_NEAR(actual[i].y, expected[i].y, 0.01f);
        EXPECT_NEAR(actual[i].w, expected[i].w, 0.01f);
        EXPECT_NEAR(actual[i].h, expected[i].h, 0.01f);
    }
}

TEST_F(LayoutGroupTest, GroupsPlaceTheirChildrenAsConfigured)
{
    struct Case
    {
        const char* name;
        std::function<void(Node&)> configure;
        std::vector<Rect> expected;
    };
    // The width left for each child: 500 less 10 of padding on both sides is 480, less two gaps of
    // 10 is 460, and a third of that is about 153.33.
    const float third = (480.0f - 20.0f) / 3;
    const std::vector<Case> cases = {
        {"row, upper left, padding and spacing",
            [](Node& n) {
                auto* g = n.AddComponent<HorizontalLayoutGroup>();
                g->spacing = 10;
                // The first value moves the children right and the third moves them down: A starts
                // at 100 + 5 and 200 + 7. B follows at 105 + 100 + 10 = 215.
                g->padding = {5, 0, 7, 0};
            },
            {{105, 207, 100, 50}, {215, 207, 80, 40}, {305, 207, 60, 60}}},
        {"row, middle centre",
            [](Node& n) {
                auto* g = n.AddComponent<HorizontalLayoutGroup>();
                g->spacing = 10;
                // The row is 100 + 80 + 60 + 2 * 10 = 260 wide, leaving 240 free, so it starts at
                // 100 + 120 = 220. Each child is centred in height by itself: A at 200 + (300 -
                // 50) / 2 = 325.
                g->childAlignment = Alignment::MiddleCenter;
            },
            {{220, 325, 100, 50}, {330, 330, 80, 40}, {420, 320, 60, 60}}},
        {"row controlling both sizes",
            [](Node& n) {
                auto* g = n.AddComponent<HorizontalLayoutGroup>();
                g->spacing = 10;
                g->padding = {10, 10, 10, 10};
                g->controlChildWidth = true;
                g->controlChildHeight = true;
            },
            {{110, 210, third, 280}, {120 + third, 210, third, 280}, {130 + 2 * third, 210, third, 280}}},
        {"column, lower right",
            [](Node& n) {
                auto* g = n.AddComponent<VerticalLayoutGroup>();
                g->spacing = 5;
                // The column is 50 + 40 + 60 + 2 * 5 = 160 high and ends at the group's bottom
                // edge, 500, so it starts at 340. Each child's right edge is at 600.
                g->childAlignment = Alignment::LowerRight;
            },
            {{500, 340, 100, 50}, {520, 395, 80, 40}, {540, 440, 60, 60}}},
        {"column controlling the width",
            [](Node& n) { n.AddComponent<VerticalLayoutGroup>()->controlChildWidth = true; },
            {{100, 200, 500, 50}, {100, 250, 500, 40}, {100, 290, 500, 60}}},
        {"grid of two columns",
            [](Node& n) {
                auto* g = n.AddComponent<GridLayoutGroup>();
                g->cellSize = {100, 50};
                g->spacing = {10, 20};
                g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
                // The third child wraps to a second row at 200 + 50 + 20 = 270. The children's own
                // sizes give way to the cell size.
                g->constraintCount = 2;
            },
            {{100, 200, 100, 50}, {210, 200, 100, 50}, {100, 270, 100, 50}}},
        {"flexible grid, as many columns as fit",
            [](Node& n) {
                auto* g = n.AddComponent<GridLayoutGroup>();
                g->cellSize = {200, 50};
                // Two columns need 200 + 10 + 200 = 410 of the 500 available; a third would need
                // 620, so C wraps.
                g->spacing = {10, 20};
            },
            {{100, 200, 200, 50}, {310, 200, 200, 50}, {100, 270, 200, 50}}},
        {"grid of one row, centred",
            [](Node& n) {
                auto* g = n.AddComponent<GridLayoutGroup>();
                g->cellSize = {100, 50};
                g->spacing = {10, 0};
                g->constraint = GridLayoutGroup::Constraint::FixedRowCount;
                g->constraintCount = 1;
                // Three cells and two gaps take 320, so the row starts at 100 + (500 - 320) / 2 =
                // 190.
                g->childAlignment = Alignment::MiddleCenter;
            },
            {{190, 325, 100, 50}, {300, 325, 100, 50}, {410, 325, 100, 50}}},
        {"grid filled column by column",
            [](Node& n) {
                auto* g = n.AddComponent<GridLayoutGroup>();
                g->cellSize = {100, 50};
                g->startAxis = GridLayoutGroup::Axis::Vertical;
                g->constraint = GridLayoutGroup::Constraint::FixedRowCount;
                // Cells fill downwards first, so A and B share the first column and C begins the
                // second.
                g->constraintCount = 2;
            },
            {{100, 200, 100, 50}, {100, 250, 100, 50}, {200, 200, 100, 50}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The group of the previous case has to go, or two layouts would place the same children.
        for (LayoutGroup* old : group->GetComponents<LayoutGroup>())
        {
            device.Destroy(old);
        }
        const Vec2 sizes[] = {{100, 50}, {80, 40}, {60, 60}};
        for (size_t i = 0; i < children.size(); ++i)
        {
            // Groups that control sizes have changed the children, so each gets its starting size
            // back before the next case.
            RectLayout::Place(*children[i], {0, 0}, {0, 0}, sizes[i]);
        }
        // This frame separates the old group's removal from the new group's arrival.
        Step();
        c.configure(*group);
        Step();
        ExpectRects(Placed(), c.expected);
    }
}

TEST_F(LayoutGroupTest, InactiveChildrenTakeNoPlaceAndADisabledGroupLeavesChildrenWhereTheyAre)
{
    auto* row = group->AddComponent<HorizontalLayoutGroup>();
    children[0]->SetActive(false);
    Step();
    EXPECT_NEAR(children[1]->WorldRect().x, 100, 0.01f);
    // Without A the row starts with B, which is 80 wide, so C sits at 100 + 80 = 180.
    EXPECT_NEAR(children[2]->WorldRect().x, 180, 0.01f);

    // The row is disabled before A returns. Were it still enabled, B would move to 200.
    row->SetEnabled(false);
    children[0]->SetActive(true);
    Step();
    EXPECT_NEAR(children[1]->WorldRect().x, 100, 0.01f);
    EXPECT_NEAR(children[2]->WorldRect().x, 180, 0.01f);
    // The preferred size is available even from a disabled group: 100 + 80 + 60 wide and as high
    // as the tallest child, with A counted again.
    EXPECT_EQ(row->PreferredSize(), (Vec2{240, 60}));
}

// Placements are right by the end of the frame in which a child is added.
class EndOfFrameProbe : public Component
{
public:
    // Must be set before the step that starts the component, because OnStart's routine uses it
    // straight away.
    Node* group = nullptr;
    Rect seen;
    void OnStart() override
    {
        StartRoutine([this]() -> Routine {
            Node* added = group->CreateChild("Added");
            RectLayout::Place(*added, {0.5f, 0.5f}, {0, 0}, {30, 30});
            co_await EndOfFrame();
            // Read only after the wait, when the layout of this same frame should already have
            // moved the child.
            seen = added->WorldRect();
        });
    }
};

TEST_F(LayoutGroupTest, LayoutIsAppliedBeforeEndOfFrameWaits)
{
    group->AddComponent<VerticalLayoutGroup>();
    // The first three children are placed here, so the next step has only the added one to fit in.
    Step();
    auto* probe = canvas->GetNode().AddComponent<EndOfFrameProbe>();
    probe->group = group;
    Step();
    // The new child comes below the others, at 200 + 50 + 40 + 60 = 350, and keeps its own size of
    // 30 x 30.
    EXPECT_EQ(probe->seen, (Rect{100, 350, 30, 30}));
}
}
}
