/*
 * Loads the home scene with chosen stored values and checks which badges, buttons and captions it
 * shows and what a tap writes back. Stored values go in before Enter, since the scene is judged by
 * what it does with them on entry. Results are read from the nodes on screen, from the stored
 * settings and from the fakes that count analytics events and share requests. Settings outlive the
 * scene, so entering it again within a test stands for a later visit.
 */
#include "tests/game/campaign/CampaignTestKit.h"

#include "engine/ui/Text.h"
#include "game/campaign/WorldSelectionSceneController.h"
#include "game/data/LocalizationManager.h"
#include "platform/analytics/Analytics.h"
#include "platform/analytics/FakeAnalytics.h"
#include "platform/apps/FakeInstalledApps.h"
#include "platform/share/FakeShareService.h"

#include <optional>

namespace pq
{
namespace
{
class HomeScreenTest : public campaigntest::CampaignTest
{
protected:
    // Dereferences the search result directly, so call it only while the home scene is loaded, and
    // fetch it anew after each Enter.
    WorldSelectionSceneController& Home() { return *harness.FindComponent<WorldSelectionSceneController>(); }
    // Returns a copy, so a caption read before a change can still be compared with the one after
    // it. The path must lead to a node that has a Text.
    std::string TextOf(std::string_view path) { return harness.Find(path)->GetComponent<Text>()->text; }
};
}

TEST_F(HomeScreenTest, FirstOpenRecordsTheInstallAndLightsNoBadgeUntilTheNextVisit)
{
    // The install is recorded with a delay: it must be absent after 0.5 seconds and present after
    // another 0.6, which is 1.1 seconds from entry.
    Enter("WorldSelectionScene", 0.5);
    EXPECT_FALSE(StoredSettings::Has(Settings(), PREFSKEYS::firstOpen));
    harness.RunFor(0.6);
    EXPECT_EQ(Int(PREFSKEYS::firstOpen), 1);
    EXPECT_EQ(fakes.analytics.Count("NewInstall"), 1u);
    // Neither viewed mark is stored yet, which on a later visit lights both badges. The first
    // visit alone keeps them dark.
    EXPECT_FALSE(Active("AvatarAlert"));
    EXPECT_FALSE(Active("AvatarShopAlert"));

    // firstOpen is now 1, so this entry adds no second NewInstall event and the badges may light.
    Enter("WorldSelectionScene", 1.2);
    EXPECT_EQ(fakes.analytics.Count("NewInstall"), 1u);
    EXPECT_TRUE(Active("AvatarAlert"));
    EXPECT_TRUE(Active("AvatarShopAlert"));
}

TEST_F(HomeScreenTest, BadgesFollowTheStoredMarks)
{
    struct Case
    {
        // An empty optional means that the key is absent from the settings, not that it holds
        // zero.
        std::optional<int> avatarViewed;
        // The two marks count differently: the avatar badge goes out at 1, while the shop badge is
        // still lit at 1 and goes out only at 2.
        std::optional<int> avatarShopViewed;
        bool avatarBadge;
        bool shopBadge;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, true, true},
        {1, 1, false, true},
        {1, 2, false, false},
        {std::nullopt, 2, true, false},
    };
    // Makes each entry below a later visit. On a first visit both badges stay dark and the first
    // row would fail.
    SetInt(PREFSKEYS::firstOpen, 1);
    for (const Case& c : cases)
    {
        // Both keys are removed for each row because they survive the reload. Without this the
        // last row would still find avatarViewed at 1 from the row before it.
        Settings().DeleteKey(StoredSettings::Key(PREFSKEYS::avatarViewed));
        Settings().DeleteKey(StoredSettings::Key(PREFSKEYS::avatarShopViewed));
        if (c.avatarViewed)
        {
            SetInt(PREFSKEYS::avatarViewed, *c.avatarViewed);
        }
        if (c.avatarShopViewed)
        {
            SetInt(PREFSKEYS::avatarShopViewed, *c.avatarShopViewed);
        }
        Enter("WorldSelectionScene", 1.2);
        // The -1 only labels a failure message for a row without a stored mark.
        EXPECT_EQ(Active("AvatarAlert"), c.avatarBadge) << c.avatarViewed.value_or(-1);
        EXPECT_EQ(Active("AvatarShopAlert"), c.shopBadge) << c.avatarShopViewed.value_or(-1);
    }

    // The collection button puts its badge out, stores that it was seen and opens once.
    ASSERT_TRUE(harness.Tap("AvatarShopButton"));
    ASSERT_TRUE(harness.Tap("AvatarShopButton"));
    EXPECT_EQ(Int(PREFSKEYS::avatarShopViewed), 2);
    EXPECT_FALSE(Active("AvatarShopAlert"));
    EXPECT_NE(harness.Find("AvatarShopPopup(Clone)"), nullptr);
    // The avatar button stores its mark and leaves for the editor, which comes back here.
    GetDevice().Destroy(harness.Find("AvatarShopPopup(Clone)"));
    // Destruction is queued, so a frame has to pass before the popup is gone and the next button
    // is tapped.
    harness.Step();
    ASSERT_TRUE(harness.Tap("AvatarButton"));
    // The last row above left this key deleted, so the 1 can only come from the tap.
    EXPECT_EQ(Int(PREFSKEYS::avatarViewed), 1);
    ASSERT_TRUE(harness.RunUntil([&] { return GetDevice().ActiveSceneName() == "CustomFlagScene"; }, 5));
    ASSERT_TRUE(harness.Tap("BackButton"));
    ASSERT_TRUE(harness.RunUntil([&] { return GetDevice().ActiveSceneName() == "WorldSelectionScene"; }, 5));
}

TEST_F(HomeScreenTest, ShareAndLikeButtonsShowOnlyWithTheMessagingAppAndTheOfferMade)
{
    struct Case
    {
        const char* what;
        bool installed;
        // At zero both buttons stay hidden, even when the app is installed.
        int tryShareCount;
        bool shared;
        int likeView;
        bool share;
        // Goes with the share button only until the reward is given. After that the like button
        // takes its place, and once likeView is 1 the share button returns without the alert.
        bool shareAlert;
        bool like;
    };
    const Case cases[] = {
        {"no messaging app", false, 1, false, 0, false, false, false},
        {"offer not made yet", true, 0, false, 0, false, false, false},
        {"reward not given", true, 1, false, 0, true, true, false},
        {"rewarded, not liked", true, 1, true, 0, false, false, true},
        {"rewarded and liked", true, 1, true, 1, true, false, false},
    };
    for (const Case& c : cases)
    {
        // The fake keeps what earlier rows inserted, so each row starts from an empty set.
        fakes.installedApps.installed.clear();
        if (c.installed)
        {
            fakes.installedApps.installed.insert("com.whatsapp");
        }
        SetInt(PREFSKEYS::tryShareCount, c.tryShareCount);
        SetInt(PREFSKEYS::likeView, c.likeView);
        // Nothing in the loop takes the shared state back, so rows with shared set must come last.
        // The fourth row sets it up and the fifth finds it already there.
        if (c.shared && !Storage().GameShared())
        {
            Storage().SetupGameShared();
        }
        Enter("WorldSelectionScene");
        EXPECT_EQ(Active("ShareButton"), c.share) << c.what;
        EXPECT_EQ(Active("ShareAlert"), c.shareAlert) << c.what;
        EXPECT_EQ(Active("LikeButton"), c.like) << c.what;
    }
}

TEST_F(HomeScreenTest, TheFirstCompletedSharePaysOnceAndRefreshesTheCoins)
{
    fakes.installedApps.installed.insert("com.whatsapp");
    // With the app installed, a count of 1 is what makes the share button appear. Without both
    // there would be nothing to tap.
    SetInt(PREFSKEYS::tryShareCount, 1);
    Enter("WorldSelectionScene");
    // The balance is read after entry, so the checks measure only the gain from sharing.
    const int coins = Storage().ItemStorage().Coins();
    ASSERT_TRUE(harness.Tap("ShareButton"));
    harness.Step(3);
    EXPECT_EQ(fakes.share.requests.size(), 1u);
    EXPECT_EQ(Storage().ItemStorage().Coins(), coins + 4);
    // The caption has to follow the new balance while the scene stays open, with no second entry.
    EXPECT_EQ(TextOf("UserCoinsText"), std::to_string(coins + 4));
    EXPECT_FALSE(Active("ShareAlert"));

    ASSERT_TRUE(harness.Tap("ShareButton"));
    harness.Step(3);
    // The second share still goes out as a request. Only the 4 coins and the analytics event are
    // limited to the first.
    EXPECT_EQ(fakes.share.requests.size(), 2u);
    EXPECT_EQ(Storage().ItemStorage().Coins(), coins + 4);
    EXPECT_EQ(fakes.analytics.Count(platform::Analytics::ShareEvent), 1u);
}

TEST_F(HomeScreenTest, ALanguageButtonStoresTheChoiceMovesTheMarkAndRenamesTheCaptions)
{
    Enter("WorldSelectionScene");
    const float english = harness.Find("LanguageButton_EN")->rect.anchoredPosition.x;
    EXPECT_EQ(harness.Find("LanguageMark")->rect.anchoredPosition.x, english);
    // Kept for a comparison by inequality, so the test does not depend on the wording of a
    // translation.
    const std::string tour = TextOf("WorldButton_w1/NameText");

    ASSERT_TRUE(harness.Tap("LanguageButton_FR"));
    // The settings keep the language as a number, 14 for this button, while the localization
    // manager reports the same choice as the text FR.
    EXPECT_EQ(StoredSettings::GetInt(Settings(), StoredSettings::Language), 14);
    EXPECT_EQ(harness.Find("LanguageMark")->rect.anchoredPosition.x, harness.Find("LanguageButton_FR")->rect.anchoredPosition.x);
    EXPECT_NE(TextOf("WorldButton_w1/NameText"), tour);
    EXPECT_EQ(LocalizationManager::Instance()->GetLanguageId(), "FR");

    // A number outside the nine is stored but moves no mark.
    const float french = harness.Find("LanguageMark")->rect.anchoredPosition.x;
    // The handler is called directly because no language button carries this number.
    Home().OnLanguageButtonClick(99);
    EXPECT_EQ(StoredSettings::GetInt(Settings(), StoredSettings::Language), 99);
    EXPECT_EQ(harness.Find("LanguageMark")->rect.anchoredPosition.x, french);
}

TEST_F(HomeScreenTest, TheColourPointsPopupOpensOnceAfterTheFirstLeague)
{
    Enter("WorldSelectionScene");
    EXPECT_EQ(harness.Find("ColorPointsPopup(Clone)"), nullptr);
    // Zero stars are stored with 5 flags done and 1 failed: having played the league is enough, it
    // need not be won.
    Store("w1s10", 0, 5, 1);
    Enter("WorldSelectionScene");
    EXPECT_NE(harness.Find("ColorPointsPopup(Clone)"), nullptr);
    // The mark is already stored while the popup is open, before it is closed. It is what keeps
    // the third visit quiet.
    EXPECT_EQ(Int(PREFSKEYS::colorPointsView), 1);
    ASSERT_TRUE(harness.Tap("ColorPointsPopup(Clone)/ButtonsGroup/CloseButton"));
    harness.RunFor(0.6);
    EXPECT_EQ(harness.Find("ColorPointsPopup(Clone)"), nullptr);
    Enter("WorldSelectionScene");
    EXPECT_EQ(harness.Find("ColorPointsPopup(Clone)"), nullptr);
}

TEST_F(HomeScreenTest, TheWorldButtonShowsTheStarsWonAndOpensTheMap)
{
    Store("w1s1", 3, 6);
    Store("w1s2", 2, 3);
    Enter("WorldSelectionScene");
    // The 3 and 2 stars stored above add up to the 5 before the slash.
    EXPECT_EQ(TextOf("WorldButton_w1/ProgressText"), "5/516");
    ASSERT_TRUE(harness.Tap("WorldButton_w1"));
    ASSERT_TRUE(harness.RunUntil([&] { return GetDevice().ActiveSceneName() == "StageSelectionScene"; }, 5));
    // The placeholders the home screen opens lead back to it.
    harness.LoadScene("MultiOnLineScene");
    ASSERT_TRUE(harness.Tap("BackButton"));
    ASSERT_TRUE(harness.RunUntil([&] { return GetDevice().ActiveSceneName() == "WorldSelectionScene"; }, 5));
}
}
