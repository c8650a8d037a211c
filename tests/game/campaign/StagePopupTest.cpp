/*
 * Opens stage cards and compares them with the rules of the stage and the result stored for it:
 * the limit, the star targets, the title, the icons and the stars won. The fixture's constructor
 * adds a stage of its own to the catalogue and loads the scene once. Open then replaces the card
 * for each stage, so a result has to be stored before the call, and a reference it returned is
 * good only until the next call. The last test follows Play through the loading overlay into the
 * stage.
 */
#include "tests/game/campaign/CampaignTestKit.h"

#include "engine/ui/Text.h"
#include "game/campaign/StagePopup.h"
#include "game/campaign/StagesMapController.h"
#include "game/data/ColorLibrary.h"
#include "game/data/LocalizationManager.h"

namespace pq
{
namespace
{
class StagePopupTest : public campaigntest::CampaignTest
{
protected:
    StagePopupTest()
    {
        QuietVisit();
        // Stage kinds the shipped campaign does not have: no lose rule, no star target.
        StageDO open = *Catalogue().FindStage("w1s2");
        // This is a copy, so w1s2 keeps its own rules while the new stage shares the rest of its
        // data, its four flags among it.
        open.id = "tNoRule";
        open.stars.clear();
        open.loseCondition = {LOSECONDITION::None, 0};
        Catalogue().StagesData()["tNoRule"] = open;
        harness.LoadScene("StageSelectionScene");
        harness.RunFor(0.5);
    }

    StagePopup& Open(const std::string& stage)
    {
        // The old card goes first and gets a frame to vanish. While one is open GoToStage adds no
        // other, and the search below would return the old card.
        if (Node* old = harness.Find("StagePopup(Clone)"))
        {
            GetDevice().Destroy(old);
            harness.Step();
        }
        harness.FindComponent<StagesMapController>()->GoToStage(stage);
        harness.Step(2);
        return *harness.FindComponent<StagePopup>();
    }
    static bool On(const Handle<Node>& node) { return node->ActiveSelf(); }
};
}

TEST_F(StagePopupTest, TheCardShowsWhatEachKindOfStageAsks)
{
    struct Case
    {
        const char* stage;
        // Exactly one of lives, time and noLimit is true in each row.
        bool lives;
        bool time;
        bool noLimit;
        // The text of the limit that is shown. It stays empty when there is none, and is then not
        // compared.
        std::string rule;
        bool targets;
        // Star slots switched on: three in most rows, one for the mission Antartida. A slot has
        // its own switch, so w1s25 still counts three although the group around them is hidden.
        int slots;
        // Empty means that the first target is not checked, not that its text must be empty.
        std::string firstTarget;
        bool league;
    };
    const Case cases[] = {
        {"w1s2", true, false, false, "5", true, 3, "2", false},
        {"Antartida", true, false, false, "4", true, 1, "5", false},
        {"w1s28", false, true, false, "55s", true, 3, "", false},
        {"w1s25", true, false, false, "3", false, 3, "", true},
        {"tNoRule", false, false, true, "", false, 3, "", false},
    };
    for (const Case& c : cases)
    {
        StagePopup& card = Open(c.stage);
        EXPECT_EQ(On(card.lifesLimit), c.lives) << c.stage;
        EXPECT_EQ(On(card.timeLimit), c.time) << c.stage;
        EXPECT_EQ(On(card.noLimitText), c.noLimit) << c.stage;
        if (c.lives)
        {
            EXPECT_EQ(card.lifesCountText->text, c.rule) << c.stage;
        }
        if (c.time)
        {
            EXPECT_EQ(card.timeCountText->text, c.rule) << c.stage;
        }
        EXPECT_EQ(On(card.starsGroup), c.targets) << c.stage;
        EXPECT_EQ(int(On(card.starMains[0])) + int(On(card.starMains[1])) + int(On(card.starMains[2])), c.slots) << c.stage;
        if (!c.firstTarget.empty())
        {
            EXPECT_EQ(card.starTexts[0]->text, c.firstTarget) << c.stage;
        }
        EXPECT_EQ(On(card.leaderboardIcon), c.league) << c.stage;
        EXPECT_FALSE(On(card.stars[0])) << c.stage << ": nothing stored, nothing won";
    }
    // A league is named after its stage, and the silver badge is the second league's.
    StagePopup& league = Open("w1s25");
    EXPECT_EQ(league.dynamicNameText->text, LocalizationManager::Instance()->GetDynamicName(LEVELTYPE::ComboPoints, true, "w1s25"));
    EXPECT_EQ(league.leaderBoardIconImage->sprite, league.leagueSprites[1]);
    // The European Union challenge has its own title and background.
    StagePopup& europe = Open("EuropeanUnion28");
    // A space shows that the title has more than one word, which keeps the check free of the exact
    // wording.
    EXPECT_NE(europe.dynamicNameText->text.find(' '), std::string::npos);
    EXPECT_EQ(europe.popupBgImage->sprite, ColorLibrary::Instance()->GetSpriteDynamic(LEVELTYPE::WichCorrect, false));
}

TEST_F(StagePopupTest, StarsWonColourTheirTargetsAndAllFlagsCountAsAStarOnlyOutsideTheLeagues)
{
    struct Case
    {
        const char* stage;
        int stars;
        size_t done;
        // Stars expected on the card, which can exceed the stored ones: tNoRule has 0 stored but
        // all 4 flags done and shows 1, while the league w1s10 shows none despite 20 flags done.
        int shown;
    };
    const Case cases[] = {
        {"w1s2", 2, 3, 2},
        {"w1s3", 3, 6, 3},
        {"tNoRule", 0, 4, 1},
        {"w1s10", 0, 20, 0},
    };
    const Color on = StagePopup::ReachedTargetColor();
    for (const Case& c : cases)
    {
        if (std::string_view(c.stage) == "tNoRule")
        {
            const std::vector<FLAG_TYPE> flags = Catalogue().GetFlagsAtStage("tNoRule");
            // Saves the stage with its four flags and zero stars, so the one star on the card can
            // only come from the rule about all flags.
            Storage().SaveWorldData("w1", "tNoRule", 0, 4, flags, flags);
        }
        else
        {
            Store(c.stage, c.stars, c.done);
        }
        StagePopup& card = Open(c.stage);
        int shown = 0;
        for (size_t i = 0; i < 3; ++i)
        {
            shown += On(card.stars[i]) ? 1 : 0;
            // Works both ways: a star that is shown needs the reached colour on its target, and
            // one that is not shown must not have it.
            EXPECT_EQ(card.starTexts[i]->color == on, On(card.stars[i])) << c.stage << " star " << i;
        }
        EXPECT_EQ(shown, c.shown) << c.stage;
    }
}

TEST_F(StagePopupTest, PlayDisablesBothButtonsAndLoadsTheStageThroughTheOverlay)
{
    StagePopup& card = Open("w1s1");
    ASSERT_TRUE(harness.Tap("StagePopup(Clone)/ButtonsGroup/PlayButton"));
    // Both buttons are off straight after the tap, so neither a second Play nor Back can
    // interfere. These are the last uses of the card, which is gone 0.6 seconds later.
    EXPECT_FALSE(card.playButton->IsInteractable());
    EXPECT_FALSE(card.backButton->IsInteractable());
    harness.RunFor(0.6);
    EXPECT_EQ(harness.Find("StagePopup(Clone)"), nullptr);
    EXPECT_NE(harness.Find("loadingPopup(Clone)"), nullptr);
    ASSERT_TRUE(harness.RunUntil([&] { return GetDevice().ActiveSceneName() == "StageScene"; }, 5));
    // The level was chosen when the card opened and has to survive the change of scene.
    EXPECT_EQ(Catalogue().CurrentLevelId(), "w1s1");
}
}
