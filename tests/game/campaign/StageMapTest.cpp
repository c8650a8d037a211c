/*
 * Checks the scrolling list of stages: which are open, what stars and small flags they show, where
 * the opening scroll leads and how touch and wheel take over from it. Results are stored first,
 * then EnterMap loads the scene and runs it until the scroll has settled; a test that needs the
 * scroll in motion steps only two frames instead. Positions are compared in the space of the
 * list's content: when Offset equals TopOf for an entry, that entry stands at the top of the view.
 */
#include "tests/game/campaign/CampaignTestKit.h"

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/campaign/StageButtonUI.h"
#include "game/campaign/StagePopup.h"
#include "game/campaign/StagesMapController.h"

namespace pq
{
namespace
{
// What one more row of small flags adds to a button's height: the row itself and the gap before
// it.
constexpr float row = StagesMapController::miniFlagRowHeight + StagesMapController::miniFlagRowSpacing;

class StageMapTest : public campaigntest::CampaignTest
{
protected:
    StagesMapController& Map() { return *harness.FindComponent<StagesMapController>(); }
    StageButtonUI& Button(std::string_view id) { return *harness.Find(id)->GetComponent<StageButtonUI>(); }
    // Question marks are children of the same group, so they are counted as well.
    size_t Flags(std::string_view id) { return Button(id).miniFlagGroup->ChildCount(); }
    float Height(std::string_view id) { return harness.Find(id)->rect.sizeDelta.y; }
    // The component's type needs its namespace here, because the fixture's own Button method hides
    // the plain name.
    bool Open(std::string_view id) { return harness.Find(id)->GetComponent<pq::Button>()->IsInteractable(); }
    int Stars(std::string_view id)
    {
        StageButtonUI& b = Button(id);
        return int(b.star1->ActiveSelf()) + int(b.star2->ActiveSelf()) + int(b.star3->ActiveSelf());
    }
    // Tells a locked stage that has an action from one that has none, as neither can be pressed.
    size_t Listeners(std::string_view id) { return harness.Find(id)->GetComponent<pq::Button>()->onClick.ListenerCount(); }
    // The content's y becomes more negative as the list moves towards its end, so the sign is
    // turned to make the offset grow downwards.
    float Offset() { return -Map().levelsButtonsContent->rect.anchoredPosition.y; }
    // Where an entry's top lies in the content.
    float TopOf(std::string_view path)
    {
        const Node* content = Map().levelsButtonsContent.Get();
        const Rect r = harness.Find(path)->WorldRect();
        // Taking off the local rect's own y measures from the content's top edge, wherever its
        // local origin lies.
        return content->WorldToLocal({r.x, r.y}).y - content->LocalRect().y;
    }
    void EnterMap(double seconds = 3)
    {
        harness.LoadScene("StageSelectionScene");
        harness.RunFor(seconds);
    }
    // The largest offset the list can reach. A content 5000 high in a view of 1800, for example,
    // could scroll by 3200.
    float ScrollRange()
    {
        const ScrollView& view = *Map().scrollRect;
        return Map().levelsButtonsContent->LocalRect().h - view.Viewport()->LocalRect().h;
    }
};
}

TEST_F(StageMapTest, AFreshSaveOpensTheFirstStageAndScrollsNowhere)
{
    EnterMap();
    EXPECT_TRUE(Open("w1s1"));
    EXPECT_EQ(Button("w1s1").levelNameText->text, "1");
    EXPECT_FALSE(Button("w1s1").dynamicText->text.empty());
    EXPECT_TRUE(Button("w1s1").starsGroup->ActiveSelf());
    EXPECT_EQ(Flags("w1s1"), 1u) << "the question mark of its unseen flags";
    // The target is the first stage still locked, not the open one before it.
    EXPECT_EQ(Map().ScrollTarget(), "w1s2");
    for (const char* locked : {"w1s2", "w1s3", "w1s4", "w1s5", "w1s5b", "w1s6", "w1s7"})
    {
        EXPECT_FALSE(Open(locked)) << locked;
        EXPECT_TRUE(Button(locked).lockImage->ActiveSelf()) << locked;
        EXPECT_EQ(Flags(locked), 0u) << locked;
        EXPECT_EQ(Stars(locked), 0) << locked;
    }
    // The five locked stages in a row get their action and shrink by a row; from the sixth on
    // they get neither.
    const float full = Height("w1s1");
    // The two stages of a group count separately: w1s2, w1s3, w1s4, w1s5 and w1s5b make five, so
    // w1s6 is already the sixth.
    EXPECT_EQ(Listeners("w1s2"), 1u);
    EXPECT_FLOAT_EQ(Height("w1s2"), full - row);
    EXPECT_FLOAT_EQ(Height("w1s4"), full - row);
    EXPECT_EQ(Listeners("w1s6"), 0u);
    EXPECT_FLOAT_EQ(Height("w1s6"), full);
    // The entry before the target is the first one: the map stays at the top.
    EXPECT_NEAR(Offset(), TopOf("w1s1"), 0.5f);
    // Pins the place itself, beyond the match with the first entry: the list has hardly moved from
    // its start.
    EXPECT_LT(Offset(), 50);
}

TEST_F(StageMapTest, WinsShowStarsSmallFlagsAndOpenTheNextStage)
{
    Store("w1s1", 3, 6);
    Store("w1s2", 1, 2, 1);
    EnterMap();
    EXPECT_EQ(Stars("w1s1"), 3);
    EXPECT_EQ(Stars("w1s2"), 1);
    // Six flags done and no question mark, so none of this stage's flags is left unseen.
    EXPECT_EQ(Flags("w1s1"), 6u);
    // 2 done and 1 failed of 4, and the target is not known yet: a question mark too.
    EXPECT_EQ(Flags("w1s2"), 4u);
    EXPECT_TRUE(Open("w1s3"));
    EXPECT_EQ(Map().ScrollTarget(), "w1s4");

    // Nine small flags fill one row; a tenth starts a second one (w1s38 has 9, w1s28 10).
    StoreCampaignUpTo(38);
    EnterMap();
    // An unplayed stage has a single question mark and so one row, which makes its height the
    // measure for the others.
    const float unplayed = Height("w1s39");
    EXPECT_EQ(Flags("w1s39"), 1u);
    EXPECT_EQ(Flags("w1s38"), 9u);
    EXPECT_FLOAT_EQ(Height("w1s38"), unplayed);
    EXPECT_EQ(Flags("w1s28"), 10u);
    EXPECT_FLOAT_EQ(Height("w1s28"), unplayed + row);
}

TEST_F(StageMapTest, ScrollTargetsFollowGroupsSeparatorsAndTheParallelPairs)
{
    struct Case
    {
        const char* what;
        // The numbers rise from row to row because stored wins are never taken back within the
        // test.
        int campaignUpTo;
        std::vector<std::string> extra;
        std::string target;
        // The name of the node in the list, which is the group's node when the target stage lies
        // inside a group.
        std::string targetEntry;
    };
    const Case cases[] = {
        {"a locked group stage makes its group the target", 3, {}, "w1s5", "Group_w1s5_w1s5b"},
        {"behind a separator", 9, {}, "w1s11", "w1s11"},
        {"w1s62 gives way once w1s61b is won", 60, {"w1s61b"}, "w1s63", "w1s63"},
    };
    for (const Case& c : cases)
    {
        StoreCampaignUpTo(c.campaignUpTo);
        for (const std::string& id : c.extra)
        {
            // Extra stages are stored as fully won, with three stars and each of their flags done.
            Store(id, 3, Catalogue().GetFlagsAtStage(id).size());
        }
        EnterMap();
        EXPECT_EQ(Map().ScrollTarget(), c.target) << c.what;
        ASSERT_NE(Map().TargetEntry(), nullptr) << c.what;
        EXPECT_EQ(Map().TargetEntry()->Name(), c.targetEntry) << c.what;
    }
    // The last case settles with the entry before its target at the top of the view.
    EXPECT_FALSE(Map().Scrolling());
    // The list cannot move past its end, so the smaller of the entry's top and the scroll range is
    // expected.
    EXPECT_NEAR(Offset(), std::min(TopOf("Group_w1s62_w1s62b"), ScrollRange()), 0.5f);
}

TEST_F(StageMapTest, TheScrollBeforeASeparatorTakesTheEntryBeforeIt)
{
    StoreCampaignUpTo(9);
    EnterMap();
    EXPECT_EQ(Map().ScrollTarget(), "w1s11");
    // A separator lies between w1s10 and w1s11. It is skipped, so the stage button and not the
    // separator ends up at the top.
    EXPECT_NEAR(Offset(), TopOf("w1s10"), 0.5f);
}

TEST_F(StageMapTest, NearTheEndTheScrollStopsAtTheBottomAndTheListStillScrollsUp)
{
    StoreCampaignUpTo(150);
    QuietVisit();
    EnterMap(4);
    EXPECT_EQ(Map().ScrollTarget(), "w1s152");
    EXPECT_FALSE(Map().Scrolling());
    // The entry before the target lies further down than the list can scroll, so the offset ends
    // at the full range.
    EXPECT_NEAR(Offset(), ScrollRange(), 0.5f);
    const float before = Offset();
    // Pulling the content down by 500 lowers the offset. The check asks for only 300, which leaves
    // room for how the drag is taken up.
    harness.Drag({540, 800}, {540, 1300}, 0.3);
    harness.RunFor(0.5);
    EXPECT_LT(Offset(), before - 300) << "the player can scroll up again";
}

TEST_F(StageMapTest, TheScrollYieldsToTheFirstTouchAndTheWheelMovesAboutOneButton)
{
    StoreCampaignUpTo(100);
    QuietVisit();
    harness.LoadScene("StageSelectionScene");
    // Two frames are enough to start the scroll and far too few to finish it.
    harness.Step(2);
    ASSERT_TRUE(Map().Scrolling());
    harness.Drag({540, 900}, {540, 1400}, 0.1);
    harness.Step();
    EXPECT_FALSE(Map().Scrolling());
    // Lets the list come to rest, and gives the opening scroll time to show itself if it had not
    // been given up.
    harness.RunFor(2);
    const float settled = Offset();
    // A scroll that carried on would have ended near the stages now being played, beyond this
    // bound.
    EXPECT_LT(settled, TopOf("w1s100") - 300) << "the list stays where the player took it";

    GetDevice().Get<Input>().InjectWheel({540, 900}, -2);
    harness.Step(2);
    // Negative wheel turns move towards the end of the list, so two of them add two wheel steps to
    // the offset.
    EXPECT_NEAR(Offset(), settled + 2 * Map().scrollRect->wheelStep, 1.0f);
    // Over the top bar the wheel turns nothing.
    GetDevice().Get<Input>().InjectWheel({540, 60}, 3);
    harness.Step(2);
    EXPECT_NEAR(Offset(), settled + 2 * Map().scrollRect->wheelStep, 1.0f);
}

TEST_F(StageMapTest, AMemoryStageInAGroupShowsItsFlagsOthersInGroupsNever)
{
    StoreCampaignUpTo(60);
    Store("w1s61", 2, 5, 2);
    Store("w1s61b", 2, 6, 2);
    EnterMap();
    // 5 done, 2 failed and one question mark make 8.
    EXPECT_EQ(Flags("w1s61"), 7u + 1u) << "Memory: done, failed and a question mark";
    EXPECT_TRUE(Button("w1s61").miniFlagGroup->ActiveSelf());
    // This stage has 6 done and 2 failed stored as well, yet it shows none: inside a group only a
    // Memory stage does.
    EXPECT_EQ(Flags("w1s61b"), 0u);
}

TEST_F(StageMapTest, AnOpenStageOpensItsCardOnceAndNotWhileTheMissionsMapIsOpen)
{
    EnterMap();
    ASSERT_TRUE(harness.Tap("w1s1"));
    harness.Step();
    EXPECT_EQ(Catalogue().CurrentLevelId(), "w1s1");
    ASSERT_NE(harness.Find("StagePopup(Clone)"), nullptr);
    // Called directly, past the card that is already open. The request must not open another one.
    Map().GoToStage("w1s1");
    harness.Step();
    // Counts the components, because a search by name would find a card whether there were one or
    // two.
    EXPECT_EQ(GetDevice().FindObjectsOfType<StagePopup>().size(), 1u);
    ASSERT_TRUE(harness.Tap("StagePopup(Clone)/ButtonsGroup/BackButton"));
    harness.RunFor(0.6);
    EXPECT_EQ(harness.Find("StagePopup(Clone)"), nullptr);

    ASSERT_TRUE(harness.Tap("MissionsButton"));
    harness.Step();
    ASSERT_NE(harness.Find("MissionMapPopup(Clone)"), nullptr);
    // The direct call shows that the refusal lies in GoToStage itself and does not depend on the
    // map covering the buttons.
    Map().GoToStage("w1s1");
    harness.Step();
    EXPECT_EQ(harness.Find("StagePopup(Clone)"), nullptr);
}
}
