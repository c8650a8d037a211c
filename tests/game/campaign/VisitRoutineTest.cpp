/*
 * Loads the stage selection scene on a fake device and checks what a visit opens and leaves
 * behind: prompts, the reward bar, granted flags and rating levels. Tests first write progress and
 * marks to the store, then load the scene, let simulated time run and look nodes up by name. Only
 * stored data carries over from one visit to the next, so the order of visits within a test
 * matters. Reward points go through RewardManager, whose balance decides how far the bar fills and
 * whether a flag popup follows.
 */
#include "tests/game/campaign/CampaignTestKit.h"

#include "game/campaign/RewardBar.h"
#include "game/campaign/RewardFlagPopup.h"
#include "game/campaign/WorldSceneController.h"
#include "game/data/LocalizationManager.h"
#include "game/data/RewardManager.h"
#include "game/services/PlatformManager.h"
#include "platform/apps/FakeInstalledApps.h"
#include "platform/links/FakeLinkOpener.h"

namespace pq
{
namespace
{
// Progress, counters and the rating level outlive a scene load, so a test can chain visits and
// have the later ones react to what the earlier ones stored.
class VisitRoutineTest : public campaigntest::CampaignTest
{
protected:
    // The time runs after the load. A short run such as 0.1 catches the scene while the bar is
    // still filling; a longer one gives late prompts time to open.
    void Visit(double seconds = 0.3)
    {
        harness.LoadScene("StageSelectionScene");
        harness.RunFor(seconds);
    }
    // The prompts open on this visit.
    std::vector<std::string> Prompts() const
    {
        // Names come out in the order of the list below, not in the order of opening, so an
        // expected list has to follow it: LikePopup before RatePopup. Instantiated prompts carry
        // the "(Clone)" suffix in their node name.
        std::vector<std::string> open;
        for (const char* name : {"SharePopup", "ColorPointsPopup", "LikePopup", "RewardFlagPopup", "RatePopup"})
        {
            if (harness.Find(std::string(name) + "(Clone)") != nullptr)
            {
                open.emplace_back(name);
            }
        }
        return open;
    }
    RewardManager& Rewards() { return *RewardManager::Instance(); }
    int Rate() { return StoredSettings::GetInt(Settings(), StoredSettings::Rate); }
};
}

TEST_F(VisitRoutineTest, EachVisitShowsAtMostOnePromptByTheStoredMarks)
{
    fakes.installedApps.installed.insert("com.whatsapp");
    struct Step
    {
        const char* what;
        std::vector<std::string> stored;
        std::vector<std::string> prompts;
    };
    // The steps build on each other. Stored stages add up, and the third step stores nothing: it
    // passes only because the second one left its share mark. Moving a step changes what the
    // following ones should expect.
    const Step steps[] = {
        {"nothing earned yet", {"w1s1"}, {}},
        {"after w1s4: the share offer", {"w1s2", "w1s3", "w1s4"}, {"SharePopup"}},
        {"the offer is made once", {}, {}},
        {"after the first league: colour points", {"w1s10"}, {"ColorPointsPopup"}},
        {"after w1s15: the like, once a visit", {"w1s15"}, {"LikePopup"}},
        {"w1s152: a rating", {"w1s152"}, {"LikePopup", "RatePopup"}},
    };
    for (const Step& step : steps)
    {
        for (const std::string& stage : step.stored)
        {
            Store(stage, 1, 1);
        }
        Visit(1);
        EXPECT_EQ(Prompts(), step.prompts) << step.what;
    }
    // After six visits both counters stand at 1, because the share offer and the colour points
    // prompt opened on one visit each.
    EXPECT_EQ(Int(PREFSKEYS::tryShareCount), 1);
    EXPECT_EQ(Int(PREFSKEYS::colorPointsView), 1);
    EXPECT_EQ(Rate(), 4);
    // The next visit after the Pacific mission asks for the last rating.
    Store("CinturonFuegoPacifico", 1, 1);
    Visit(1);
    // The level moves from 4 to 5 by the visit alone; nothing has been tapped in the rating
    // prompt.
    EXPECT_EQ(Rate(), 5);
    EXPECT_NE(harness.Find("RatePopup(Clone)"), nullptr);
}

TEST_F(VisitRoutineTest, TheMapsLikeButtonOpensThePageOnceAndCountsTheLikes)
{
    // These are the values the visits of the previous test leave behind. They mark the colour
    // points and share prompts as done, so a single visit reaches the like prompt.
    SetInt(PREFSKEYS::colorPointsView, 1);
    SetInt(PREFSKEYS::tryShareCount, 1);
    Store("w1s15", 1, 1);
    Visit();
    ASSERT_NE(harness.Find("LikePopup(Clone)"), nullptr);
    harness.RunFor(1.5);
    ASSERT_TRUE(harness.Tap("LikePopup(Clone)/ButtonsGroup/LikeButton"));
    // The second tap still lands on the button, but must not count: one link is opened and
    // likeView is 1, not 2.
    ASSERT_TRUE(harness.Tap("LikePopup(Clone)/ButtonsGroup/LikeButton"));
    EXPECT_EQ(fakes.links.opened.size(), 1u);
    EXPECT_EQ(Int(PREFSKEYS::likeView), 1);
    harness.RunFor(1.2);
    EXPECT_EQ(harness.Find("LikePopup(Clone)"), nullptr);

    // Liked once: asked again only after w1s60, then never.
    Visit();
    EXPECT_EQ(harness.Find("LikePopup(Clone)"), nullptr);
    Store("w1s60", 1, 1);
    Visit(1.5);
    ASSERT_TRUE(harness.Tap("LikePopup(Clone)/ButtonsGroup/LikeButton"));
    EXPECT_EQ(Int(PREFSKEYS::likeView), 2);
    Visit();
    EXPECT_EQ(harness.Find("LikePopup(Clone)"), nullptr);
}

TEST_F(VisitRoutineTest, ABalancePastAPriceFillsTheBarAndGrantsTheFlagForAllThePoints)
{
    QuietVisit();
    Store("w1s10", 0, 5);
    // Taken as a copy, because the grant moves GetNextRewardedFlag on to another reward while the
    // flag and price are still needed for the comparisons below.
    const RewardFlag first = *Rewards().GetNextRewardedFlag();
    // The surplus of 20 tells two rules apart. With a price of 200 the balance is 220, and the
    // grant must leave 0 rather than 220 - 200 = 20.
    Rewards().AddColorPoints(first.Points() + 20);
    Visit(0.1);
    RewardBar* bar = harness.FindComponent<RewardBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(harness.Find("RewardFlagPopup(Clone)"), nullptr) << "the grant waits for the bar";
    ASSERT_TRUE(harness.RunUntil([&] { return harness.Find("RewardFlagPopup(Clone)") != nullptr; }, 20));
    EXPECT_TRUE(Storage().FlagsStorage().Contains(EnumName(first.Flag())));
    EXPECT_EQ(Rewards().ColorPoints(), 0) << "not 20";
    EXPECT_NE(Rewards().GetNextRewardedFlag()->Flag(), first.Flag());
    EXPECT_TRUE(Active("AvatarAlert"));

    // Continue resets the bar for the next reward, from nothing.
    ASSERT_TRUE(harness.Tap("RewardFlagPopup(Clone)/ButtonsGroup/ContinueButton"));
    // The pointer found earlier is still good here, since no scene has been loaded in between.
    EXPECT_FLOAT_EQ(bar->BarWidth(), 0);
    EXPECT_EQ(bar->nextReward->Flag(), Rewards().GetNextRewardedFlag()->Flag());
    harness.RunFor(0.5);
    EXPECT_EQ(harness.Find("RewardFlagPopup(Clone)"), nullptr);
}

TEST_F(VisitRoutineTest, ARewardNotYetDueLeavesTheBarAndGoesOnToTheSpecialFlags)
{
    QuietVisit();
    StoredSettings::SetInt(Settings(), StoredSettings::Rate, 0);
    Store("w1s10", 0, 5);
    Store("Antartida", 1, 7);
    Store("EuropeanUnion28", 1, 20);
    Store("w1s17", 1, 1);
    // Ten points do not reach the next price, so the popup expected below comes from the special
    // flags and not from the bar.
    Rewards().AddColorPoints(10);
    Visit();
    EXPECT_TRUE(Active("RewardBar"));
    ASSERT_NE(harness.Find("RewardFlagPopup(Clone)"), nullptr);
    EXPECT_EQ(harness.FindComponent<RewardFlagPopup>()->flag, FLAG_TYPE::Antarctica);
    EXPECT_TRUE(Storage().FlagsStorage().Contains("Antarctica"));

    // Antarctica owned: the European Union flag comes next, then nothing.
    Visit();
    ASSERT_NE(harness.FindComponent<RewardFlagPopup>(), nullptr);
    EXPECT_EQ(harness.FindComponent<RewardFlagPopup>()->flag, FLAG_TYPE::EuropeanUnion28);
    Visit();
    EXPECT_EQ(harness.Find("RewardFlagPopup(Clone)"), nullptr);
    EXPECT_TRUE(Active("EuropeanUnionButton"));
    EXPECT_FALSE(Active("EuropeanUnionAlert")) << "the challenge is played";
}

TEST_F(VisitRoutineTest, TheBarFillsFromTheBalanceLastShownFasterAndFaster)
{
    QuietVisit();
    Store("w1s10", 0, 5);
    // As 40 shown before and 100 now against a price of 200.
    ASSERT_NE(Rewards().GetNextRewardedFlag(), nullptr);
    const int price = Rewards().GetNextRewardedFlag()->Points();
    // A multiple of 10 keeps price / 2 and price / 5 free of rounding, so the expected widths are
    // exact fractions of the full length.
    ASSERT_EQ(price % 10, 0);
    Rewards().AddColorPoints(price / 2);
    Rewards().SetLastColorPoints(price / 5);
    harness.LoadScene("StageSelectionScene");
    // A single step, so the width is read while it is still near its start of one fifth; the
    // tolerance of 0.5 leaves room for the first frame.
    harness.Step();
    RewardBar* bar = harness.FindComponent<RewardBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->BarWidth(), bar->barMaxLength / 5, 0.5f);
    // The balance counts as shown once the sweep has started, not when it ends. That is why the
    // second load below finishes at once.
    EXPECT_EQ(Rewards().LastColorPoints(), price / 2);
    std::vector<float> widths;
    // The limit of 2000 steps turns a bar that never finishes into a failed assertion instead of
    // an endless loop.
    while (!bar->Finish() && widths.size() < 2000)
    {
        harness.Step();
        widths.push_back(bar->BarWidth());
    }
    ASSERT_TRUE(bar->Finish());
    EXPECT_GE(bar->BarWidth(), bar->barMaxLength / 2 - 0.01f);
    // The last step may carry the bar past its target of one half, but by less than 5.
    EXPECT_LT(bar->BarWidth(), bar->barMaxLength / 2 + 5);
    ASSERT_GT(widths.size(), 4u);
    // The growth of the last frame is left out. With five widths this compares widths 3 and 2 with
    // widths 1 and 0, which is why more than four are required.
    EXPECT_GT(widths[widths.size() - 2] - widths[widths.size() - 3], widths[1] - widths[0]) << "the sweep accelerates";

    // The balance already shown: finished at once on the next visit.
    harness.LoadScene("StageSelectionScene");
    harness.Step(2);
    EXPECT_TRUE(harness.FindComponent<RewardBar>()->Finish());
}

TEST_F(VisitRoutineTest, WithNoRewardLeftTheBarIsFullAndResetHidesIt)
{
    QuietVisit();
    Store("w1s10", 0, 5);
    // Ends only because RemoveReward takes the reward just returned out of the list, so the next
    // call yields another one or null.
    while (Rewards().GetNextRewardedFlag() != nullptr)
    {
        Rewards().RemoveReward(Rewards().GetNextRewardedFlag()->Flag());
    }
    Visit();
    // The true argument lets the search reach inactive nodes; the bar is expected to be switched
    // off at this point.
    RewardBar* bar = harness.FindComponent<RewardBar>(true);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->GetNode().ActiveSelf()) << "the visit shows no bar without a reward";
    bar->GetNode().SetActive(true);
    harness.Step();
    EXPECT_FLOAT_EQ(bar->BarWidth(), bar->barMaxLength);
    bar->ResetBar();
    EXPECT_FALSE(bar->GetNode().ActiveSelf());
}

TEST_F(VisitRoutineTest, RewardFlagsAskForARatingByFlagAndTheDevicesLanguage)
{
    struct Case
    {
        FLAG_TYPE flag;
        int language;
        bool included;
        bool wasRate;
        int level;
    };
    // The rows work in pairs that differ in one input. England gives 1 for language 10 but 0 for
    // 15, and Anguila gives 1 for 15 but 0 for 28. An earlier rating turns Sakha's 2 into 0, yet
    // the European Union flag still gives 3.
    const Case cases[] = {
        {FLAG_TYPE::EuropeanUnion28, 15, true, true, 3},
        {FLAG_TYPE::England, 10, true, false, 1},
        {FLAG_TYPE::England, 15, true, false, 0},
        {FLAG_TYPE::Anguila, 15, true, false, 1},
        {FLAG_TYPE::Anguila, 28, true, false, 0},
        {FLAG_TYPE::HongKong, -1, false, false, 1},
        {FLAG_TYPE::HongKong, 10, true, false, 0},
        {FLAG_TYPE::Sakha, 10, true, false, 2},
        {FLAG_TYPE::Sakha, 10, true, true, 0},
        {FLAG_TYPE::Greenland, 10, true, false, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(RewardFlagPopup::RateLevelFor(c.flag, c.language, c.included, c.wasRate), c.level)
            << EnumName(c.flag) << " " << c.language << (c.wasRate ? " after a rating" : "");
    }
}

TEST_F(VisitRoutineTest, TheRewardPopupRatesOnItsWayOutOnlyBelowTheLevelReached)
{
    struct Case
    {
        int storedRate;
        bool ratePopup;
        int rateAfter;
    };
    // Sakha reaches level 2 in the table above. A stored 1 is below it, so a rating opens and 2 is
    // stored; a stored 3 is above it, so nothing opens and 3 stays.
    const Case cases[] = {{1, true, 2}, {3, false, 3}};
    QuietVisit();
    for (const Case& c : cases)
    {
        StoredSettings::SetInt(Settings(), StoredSettings::Rate, c.storedRate);
        // An earlier rating would bring Sakha's level to 0, so the mark is cleared before each
        // pass.
        PlatformManager::Instance()->SetWasRate(false);
        Visit();
        Node* popup = GetDevice().Instantiate("RewardFlagPopup", harness.Find("CanvasPopups"));
        bool done = false;
        // The callback keeps a reference to done, so the popup has to be gone before this pass of
        // the loop ends.
        popup->GetComponent<RewardFlagPopup>()->SetupRewardedFlag(FLAG_TYPE::Sakha, [&done] { done = true; });
        harness.Step();
        EXPECT_EQ(popup->GetComponent<RewardFlagPopup>()->flagNameText->text,
            LocalizationManager::Instance()->GetFlagData(FLAG_TYPE::Sakha)->Name());
        // It closes by itself after 3.8 s.
        harness.RunFor(3.7);
        EXPECT_FALSE(done);
        // 3.7 s and then 0.2 s more put the two checks on either side of the closing time.
        harness.RunFor(0.2);
        EXPECT_TRUE(done);
        harness.RunFor(0.5);
        EXPECT_EQ(harness.Find("RewardFlagPopup(Clone)"), nullptr);
        EXPECT_EQ(harness.Find("RatePopup(Clone)") != nullptr, c.ratePopup) << c.storedRate;
        EXPECT_EQ(StoredSettings::GetInt(Settings(), StoredSettings::Rate), c.rateAfter);
    }
}
}
