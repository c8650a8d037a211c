/*
 * Opens the missions map over the stage selection scene and checks its badge, its pages of
 * entries, the mark on the next mission, the snapping scroll and the ways to close it. Results are
 * stored before Visit loads the scene, then OpenMap taps the button and hands back the controller
 * to inspect. A new Visit replaces the scene, so references from the earlier one must not be used
 * again. Entries exist only on the current page and its neighbours, so a mission can be found by
 * name only while its page is built.
 */
#include "tests/game/campaign/CampaignTestKit.h"

#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/campaign/CampaignUi.h"
#include "game/campaign/MissionController.h"
#include "game/campaign/MissionPopup.h"
#include "game/campaign/MissionPopupController.h"
#include "game/data/LocalizationManager.h"
#include "game/stage/MiniFlagManager.h"

namespace pq
{
namespace
{
class MissionsMapTest : public campaigntest::CampaignTest
{
protected:
    // Called in the constructor so that it takes effect before a test loads its first scene.
    MissionsMapTest() { QuietVisit(); }

    void Visit()
    {
        harness.LoadScene("StageSelectionScene");
        harness.RunFor(0.3);
    }
    MissionPopupController& OpenMap()
    {
        // EXPECT is used here because an ASSERT returns without a value, which does not compile in
        // a function that returns a reference.
        EXPECT_TRUE(harness.Tap("MissionsButton"));
        harness.Step(2);
        return *harness.FindComponent<MissionPopupController>();
    }
    // Zero means that the page exists but its entries are not built.
    size_t Entries(const MissionPopupController& map, int page) { return map.Page(page)->ChildCount(); }
    MissionPopup* Entry(std::string_view mission) { return harness.Find(mission)->GetComponent<MissionPopup>(); }
};
}

TEST_F(MissionsMapTest, TheBadgeTellsOfAMissionThatIsPlayableAndNotYetPlayed)
{
    struct Case
    {
        const char* what;
        // Pairs of stage and stars. Results are not cleared between rows, so each row builds on
        // those before it: the last one still has w1s11 won.
        std::vector<std::pair<std::string, int>> stored;
        bool badge;
    };
    const Case cases[] = {
        {"no progress", {}, false},
        {"the stage before the first mission won with no star", {{"w1s11", 0}}, false},
        {"the first mission opens", {{"w1s11", 2}}, true},
        {"and is played", {{"ConoSur", 1}}, false},
    };
    for (const Case& c : cases)
    {
        for (const auto& [stage, stars] : c.stored)
        {
            // One flag done makes the stage count as played, even in the row with zero stars.
            Store(stage, stars, 1);
        }
        Visit();
        EXPECT_EQ(Active("MissionAlert"), c.badge) << c.what;
    }
}

TEST_F(MissionsMapTest, EntriesShowTheirSmallFlagsAndLockOrPlay)
{
    Visit();
    MissionPopupController& map = OpenMap();
    // The map opens on page 0, so pages 0 and 1 are filled and page 2, two steps away, stays
    // empty.
    EXPECT_EQ(Entries(map, 0), 6u);
    EXPECT_EQ(Entries(map, 1), 6u);
    EXPECT_EQ(Entries(map, 2), 0u);
    harness.Step();
    // Locked on a fresh save, with the stage to reach.
    MissionPopup* cono = Entry("ConoSur");
    EXPECT_FALSE(cono->playButton->IsInteractable());
    EXPECT_TRUE(cono->lockedMision->ActiveSelf());
    // Stage 12 comes within reach once w1s11 is won with a star, the same step that lights the
    // badge in the test above.
    EXPECT_EQ(cono->lockedMissionText->text, CampaignUi::Localized(LOCALIZED_TEXT::reachLevel) + " 12");
    // A locked mission shows no small flags at all, not even a question mark.
    EXPECT_EQ(cono->miniflagGroup->ChildCount(), 0u);
    // With no mission playable there is nothing for the mark to stand on.
    EXPECT_FALSE(map.currentMark->ActiveSelf());

    // Antarctica's 7 flags, 4 done and 2 failed: 4 coloured, 2 grey, one question mark; playable.
    StoreCampaignUpTo(18);
    Store("Antartida", 0, 4, 2);
    Visit();
    MissionPopupController& again = OpenMap();
    harness.Step();
    MissionPopup* antarctica = Entry("Antartida");
    const Node& flags = *antarctica->miniflagGroup;
    ASSERT_EQ(flags.ChildCount(), 7u);
    const MiniFlagManager& miniFlags = *MiniFlagManager::Instance();
    // The small flags follow this order: indices 0 to 3 are the done ones, 4 and 5 the failed ones
    // and 6 the one not yet seen. Index 4 is therefore the first grey flag.
    const std::vector<FLAG_TYPE> stageFlags = Catalogue().GetFlagsAtStage("Antartida");
    EXPECT_EQ(flags.GetChild(0)->GetComponent<UiImage>()->sprite, miniFlags.GetMiniFlagSprite(stageFlags[0]));
    EXPECT_EQ(flags.GetChild(4)->GetComponent<UiImage>()->sprite, miniFlags.GetMiniFlagBNSprite(stageFlags[4]));
    EXPECT_EQ(flags.GetChild(6)->GetComponent<UiImage>()->sprite, miniFlags.unknownFlagSprite);
    EXPECT_TRUE(antarctica->playButton->IsInteractable());
    EXPECT_FALSE(antarctica->lockedMision->ActiveSelf());
    // The mark stands on the first playable mission not done, never among the pages.
    ASSERT_TRUE(again.currentMark->ActiveSelf());
    // Both missions are playable, but this one has no stored result. The mark hangs inside the
    // entry itself: as a child of a page it would be counted among the page's entries.
    EXPECT_EQ(again.currentMark->Parent()->Name(), "ConoSur");
    EXPECT_EQ(again.currentMark->SiblingIndex(), 0u);

    // Play opens the stage card over the map, once.
    ASSERT_TRUE(harness.Tap("Antartida/PlayButton"));
    harness.Step();
    EXPECT_EQ(Catalogue().CurrentLevelId(), "Antartida");
    EXPECT_NE(harness.Find("StagePopup(Clone)"), nullptr);
    EXPECT_NE(harness.Find("MissionMapPopup(Clone)"), nullptr);
}

TEST_F(MissionsMapTest, AReleasedScrollSettlesOnTheNearestPageAndBuildsItsNeighbours)
{
    Visit();
    MissionPopupController& map = OpenMap();
    const int pages = map.PageCount();
    // Eight full pages hold 48 missions and a ninth holds the other 2.
    ASSERT_EQ(pages, 9) << "50 missions, six to a page";
    struct Case
    {
        float released;
        int page;
    };
    // Nine pages leave eight gaps, so they lie 0.125 apart. 0.13 is 1.04 gaps and goes to page 1,
    // 0.19 is 1.52 and goes to 2, 0.98 is 7.84 and goes to 8, 0.4 is 3.2 and goes to 3.
    const Case cases[] = {{0.13f, 1}, {0.19f, 2}, {0.98f, 8}, {0.4f, 3}};
    for (const Case& c : cases)
    {
        // Moving the scroll with no pointer down acts like a list just let go.
        map.scrollRect->SetHorizontalNormalizedPosition(c.released);
        harness.RunFor(1);
        EXPECT_EQ(map.currentPageIndex, c.page) << c.released;
        EXPECT_NEAR(map.scrollRect->HorizontalNormalizedPosition(), map.PagePosition(c.page), 1e-3f) << c.released;
        for (int p = 0; p < pages; ++p)
        {
            // Pages left behind must be emptied too: the jump from page 2 to page 8 clears 1 to 3
            // and fills 7 and 8.
            const bool built = std::abs(p - c.page) <= 1;
            EXPECT_EQ(Entries(map, p) > 0, built) << c.released << " page " << p;
        }
    }
    // The last page holds the two missions left over.
    map.scrollRect->SetHorizontalNormalizedPosition(1);
    harness.RunFor(0.5);
    EXPECT_EQ(Entries(map, 8), 2u);
    // A held pointer stops the snapping.
    map.scrollRect->SetHorizontalNormalizedPosition(0.55f);
    GetDevice().Get<Input>().InjectPointerDown({50, 1900});
    harness.RunFor(0.5);
    EXPECT_NEAR(map.scrollRect->HorizontalNormalizedPosition(), 0.55f, 1e-3f);
    // Released where it was pressed, so no drag shifts the list. From 0.55, which is 4.4 gaps, the
    // nearest page is 4.
    GetDevice().Get<Input>().InjectPointerUp({50, 1900});
    harness.RunFor(1);
    EXPECT_EQ(map.currentPageIndex, 4);
}

TEST_F(MissionsMapTest, ThePinchAndTheButtonCloseTheMap)
{
    Visit();
    OpenMap();
    // The button's controller belongs to the scene and not to the map, so this reference stays
    // good while the map is closed and opened again.
    MissionController& button = *harness.FindComponent<MissionController>();
    EXPECT_TRUE(button.mapIsActive);
    Input& input = GetDevice().Get<Input>();
    // Fingers moving apart change nothing.
    input.InjectTouches({{0, {400, 900}, {-30, 0}}, {1, {700, 900}, {30, 0}}});
    harness.Step();
    EXPECT_TRUE(button.mapIsActive);
    // Coming closer by 40 in one frame is not yet a pinch; by 60 it is.
    input.InjectTouches({{0, {420, 900}, {20, 0}}, {1, {680, 900}, {-20, 0}}});
    harness.Step();
    EXPECT_TRUE(button.mapIsActive);
    // Each touch gives an id, a position and the movement in this frame. The gap shrinks from 260
    // to 200, 30 from each finger, which passes the limit that 40 did not reach.
    input.InjectTouches({{0, {450, 900}, {30, 0}}, {1, {650, 900}, {-30, 0}}});
    harness.Step();
    // The flag drops in the same frame as the pinch, while the popup's node is looked for only
    // after 0.7 seconds, when it has had time to go.
    EXPECT_FALSE(button.mapIsActive);
    // Lifts both fingers, so that no pinch is left over when the map is opened again.
    input.InjectTouches({});
    harness.RunFor(0.7);
    EXPECT_EQ(harness.Find("MissionMapPopup(Clone)"), nullptr);

    OpenMap();
    // The button that opens the map also closes it when tapped a second time.
    ASSERT_TRUE(harness.Tap("MissionsButton"));
    harness.RunFor(0.7);
    EXPECT_EQ(harness.Find("MissionMapPopup(Clone)"), nullptr);
    OpenMap();
    ASSERT_TRUE(harness.Tap("MissionMapPopup(Clone)/CloseButton"));
    EXPECT_FALSE(button.mapIsActive);
    harness.RunFor(0.7);
    EXPECT_EQ(harness.Find("MissionMapPopup(Clone)"), nullptr);
}
}
