/*
 * Drives the lives row directly, with no stage around it, and reads back which hearts are full and
 * whether the warning aura is up. The fixture instantiates the template under a new canvas; tests
 * set a number of icons, take lives away and look at the icons in order. The row's own icon count
 * changes at once, while the grid's children are counted only after a harness step.
 */
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "game/stage/LifesUIController.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace pq
{
namespace
{
class LifesRowTest : public ::testing::Test
{
protected:
    LifesRowTest()
    {
        Node* canvas = &Canvas::Create(harness.GetDevice(), "Canvas")->GetNode();
        row = harness.GetDevice().Instantiate("Hud/LifesRow", canvas)->GetComponent<LifesUIController>();
    }

    Node* Grid() const { return &row->lifesGrid->GetNode(); }
    Node* Aura() const { return row->warningAura.Get(); }

    // Which icons still show their full heart, left to right.
    std::vector<bool> Shown() const
    {
        std::vector<bool> shown;
        for (size_t i = 0; i < row->IconCount(); ++i)
        {
            // A lost life hides the icon's first child and keeps the icon, so the vector stays as
            // long as the row.
            shown.push_back(row->IconAt(i)->FirstChild()->ActiveSelf());
        }
        return shown;
    }

    GameHarness harness;
    LifesUIController* row = nullptr;
};
}

TEST_F(LifesRowTest, SettingUpReplacesTheRowWithIconsSizedToTheCell)
{
    row->SetupLifes(5);
    harness.Step();
    ASSERT_EQ(Grid()->ChildCount(), 5u);
    row->SetupLifes(2);
    EXPECT_EQ(row->IconCount(), 2u) << "the old icons leave at once";
    harness.Step();
    ASSERT_EQ(Grid()->ChildCount(), 2u);
    const Vec2 cell = row->lifesGrid->cellSize;
    for (size_t i = 0; i < 2; ++i)
    {
        const Rect inner = Grid()->GetChild(i)->FirstChild()->LocalRect();
        EXPECT_FLOAT_EQ(inner.w, cell.x);
        EXPECT_FLOAT_EQ(inner.h, cell.y);
    }
    EXPECT_LT(Grid()->GetChild(0)->WorldRect().x, Grid()->GetChild(1)->WorldRect().x) << "the grid lays the icons out in a row";
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true}));
}

TEST_F(LifesRowTest, LosingLivesEmptiesTheRowFromTheRightAndTheLastLifeRaisesTheAura)
{
    row->SetupLifes(3);
    // The argument is the number of lives left, which is also the index of the heart to empty: 2
    // left of 3 empties index 2, the rightmost.
    row->RemoveLife(2);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(Aura()->ActiveSelf());
    row->RemoveLife(1);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(Aura()->ActiveSelf()) << "one life left";
    row->RemoveLife(0);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
}

TEST_F(LifesRowTest, IndicesOutsideTheRowChangeNothing)
{
    row->SetupLifes(3);
    // -1 lies before the row, 3 is one past the last index and 7 is well beyond it.
    for (int lifes : {-1, 3, 7})
    {
        row->RemoveLife(lifes);
        row->RemoveOponentLife(lifes);
    }
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(Aura()->ActiveSelf());

    // A row rebuilt with two icons after a continue, and a stage that still counts five lives.
    row->SetupLifes(2);
    // Index 4 is past the two icons and is ignored; index 1 then empties the second.
    row->RemoveLife(4);
    row->RemoveLife(1);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false}));
}

TEST_F(LifesRowTest, TheOpponentsRowNeverRaisesTheAura)
{
    row->SetupLifes(2);
    row->RemoveOponentLife(1);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(Aura()->ActiveSelf());
}

TEST_F(LifesRowTest, LosingEveryLifeAtOnceEmptiesTheGrid)
{
    row->SetupLifes(4);
    row->UpdateLifes(0);
    EXPECT_EQ(row->IconCount(), 0u);
    harness.Step();
    EXPECT_EQ(Grid()->ChildCount(), 0u);
    // An empty row must take this call without a crash, so nothing is asserted after it.
    row->RemoveLife(0);
}

TEST_F(LifesRowTest, AnImpossibleNumberOfLivesShowsABoundedRow)
{
    row->SetupLifes(-2);
    EXPECT_EQ(row->IconCount(), 0u);
    // The request is cut to maxIcons and logged, so a million icons are never held.
    row->SetupLifes(1'000'000);
    EXPECT_EQ(row->IconCount(), static_cast<size_t>(LifesUIController::maxIcons));
    EXPECT_TRUE(harness.Log().Contains("1000000 lives asked"));
}
}
