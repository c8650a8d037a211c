/*
 * Follows the share, like and rating popups from opening to removal, and checks button delays,
 * rewards, stored marks, analytics events and the links or share requests sent out. The
 * constructor starts the game, so a popup is created in a running scene and found by its name with
 * "(Clone)" added. A tap reaches the popup, the fakes record what it asks for, and a share is
 * answered on a later frame or when the test says so. A stored tryShareCount of 1 removes the
 * first-time delay of the share and like popups, so tests that tap them straight after opening set
 * it first.
 */
#include "engine/anim/AnimatorLog.h"
#include "engine/ui/Text.h"
#include "game/data/LocalizationManager.h"
#include "game/data/TextCase.h"
#include "game/data/StorageManager.h"
#include "game/data/StoredSettings.h"
#include "game/services/FacebookManager.h"
#include "game/services/GameShare.h"
#include "game/services/LikePopup.h"
#include "game/services/PlatformManager.h"
#include "game/services/RatePopup.h"
#include "game/services/SharePopup.h"
#include "platform/share/ShareService.h"
#include "tests/game/services/ServicesFixture.h"

#include <fstream>

namespace pq::testing
{
using platform::AnswerMode;

class SocialPromptsTest : public ServicesTest
{
protected:
    // The game has started before the test body runs, so settings stored by a test affect popups
    // opened later but not the managers' own start.
    SocialPromptsTest() { Start(); }

    // Runs one frame so that the popup's start handlers have finished. The returned node is valid
    // until the popup closes.
    Node* Open(const char* popupTemplate)
    {
        Node* popup = GetDevice().Instantiate(popupTemplate);
        harness.Step();
        return popup;
    }
    int Coins() { return StorageManager::Instance()->ItemStorage().Coins(); }
    // The buttons count as shown once their path resolves directly under the popup. A closing
    // popup moves them below its background, and this path then no longer finds them.
    bool ButtonsShown(const char* popup) { return harness.Find(std::string(popup) + "/ButtonsGroup") != nullptr; }
};

TEST_F(SocialPromptsTest, FirstPromptsShowTheirButtonsLate)
{
    struct Case
    {
        const char* popup;
        int tryShareCount;
        double delay;
    };
    // The share and like popups wait 1.3 s at a count of 0 and not at all after that, while the
    // rating popup waits 1.0 s whatever the count.
    const Case cases[] = {
        {"SharePopup", 0, 1.3},
        {"SharePopup", 1, 0},
        {"LikePopup", 0, 1.3},
        {"LikePopup", 3, 0},
        {"RatePopup", 0, 1.0},
        {"RatePopup", 1, 1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.popup) + " with tryShareCount " + std::to_string(c.tryShareCount));
        StoredSettings::SetInt(Settings(), PREFSKEYS::tryShareCount, c.tryShareCount);
        // Created without Open, whose extra frame would pass before the clock is read and shorten
        // the measured delay.
        Node* popup = GetDevice().Instantiate(c.popup);
        const std::string path = std::string(c.popup) + "(Clone)";
        const double opened = GetDevice().Time();
        ASSERT_TRUE(harness.RunUntil([&] { return ButtonsShown(path.c_str()); }, 3));
        EXPECT_NEAR(GetDevice().Time() - opened, c.delay, GameHarness::frameStep + 1e-6);
        // The next case may use the same popup name, so this one must be gone before its path is
        // searched again.
        GetDevice().Destroy(popup);
        harness.Step();
    }
}

TEST_F(SocialPromptsTest, ThePromptsTakeTheirTextsFromTheLanguageInUse)
{
    Open("SharePopup");
    const LocalizationManager& texts = *LocalizationManager::Instance();
    EXPECT_EQ(harness.Find("SharePopup(Clone)/PopupBg/ShareAlert1")->GetComponent<Text>()->text, texts.GetLocalizedValue(LOCALIZED_TEXT::shareAlert1));
    const std::string title = harness.Find("SharePopup(Clone)/PopupBg/Title")->GetComponent<Text>()->text;
    // The title is shown in capitals, so the expected text goes through the same conversion.
    EXPECT_EQ(title, TextCase::ToUpper(texts.GetLocalizedValue(LOCALIZED_TEXT::sharePopup)));
    Open("LikePopup");
    EXPECT_EQ(harness.Find("LikePopup(Clone)/PopupBg/ShareAlert2")->GetComponent<Text>()->text, texts.GetLocalizedValue(LOCALIZED_TEXT::facebookAlert2));
}

TEST_F(SocialPromptsTest, TheFirstCompletedSharePaysOnceAndClosesThePopup)
{
    StoredSettings::SetInt(Settings(), PREFSKEYS::tryShareCount, 1);
    int refreshes = 0;
    Node* opener = GetDevice().CreateNode("HomeScreen");
    Node* popup = Open("SharePopup");
    popup->GetComponent<SharePopup>()->SetSceneUIHandler(OwnedAction(*opener, [&] { ++refreshes; }));
    harness.Step();
    // Rewards are checked against this balance, so the test does not depend on how many coins a
    // new player has.
    const int coins = Coins();
    harness.Sounds().Clear();
    ASSERT_TRUE(harness.Tap("SharePopup(Clone)/ButtonsGroup/ShareButton"));
    // The tap sends the request at once, but coins, event and refresh wait for the answer, which
    // comes with the next step.
    ASSERT_EQ(fakes.share.requests.size(), 1u);
    const platform::ShareRequest& request = fakes.share.requests.front();
    EXPECT_EQ(request.targetApp, "com.whatsapp");
    EXPECT_EQ(request.subject, "Pennaquil");
    EXPECT_NE(request.text.find("/store/apps/details?id=games.morvane.pennaquil"), std::string::npos);
    EXPECT_NE(request.image, nullptr) << "the banner goes with the text";
    harness.Step();
    EXPECT_EQ(Coins(), coins + 4);
    EXPECT_TRUE(StorageManager::Instance()->GameShared());
    EXPECT_TRUE(harness.Sounds().WasPlayed("coinDropSoundFx"));
    EXPECT_EQ(analytics->Count("share", "Share", 1), 1u);
    EXPECT_EQ(refreshes, 1);
    // The closing animation starts when the share completes. The node remains until it has played,
    // which is why the removal is checked after a further 0.3 s.
    EXPECT_EQ(GetDevice().Get<AnimatorLog>().Count("Close", "SharePopup(Clone)"), 1u);
    harness.RunFor(0.3);
    EXPECT_EQ(harness.Find("SharePopup(Clone)"), nullptr);

    // The popup is opened a second time in the same run with its own refresh handler, and the
    // share completes again. Coins, events and refreshes must all stay where the first share left
    // them.
    Node* again = Open("SharePopup");
    again->GetComponent<SharePopup>()->SetSceneUIHandler(OwnedAction(*opener, [&] { ++refreshes; }));
    ASSERT_TRUE(harness.Tap("SharePopup(Clone)/ButtonsGroup/ShareButton"));
    harness.Step();
    EXPECT_EQ(Coins(), coins + 4) << "a second share in the same run pays nothing";
    EXPECT_EQ(analytics->Count("share"), 1u);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(SocialPromptsTest, ACancelledShareStillPaysTheFirstTime)
{
    // The fake reports the share as not carried out, yet the first one is still worth 4 coins: the
    // reward depends on getting an answer, not on what it says.
    fakes.share.answer = false;
    StoredSettings::SetInt(Settings(), PREFSKEYS::tryShareCount, 1);
    const int coins = Coins();
    Open("SharePopup");
    ASSERT_TRUE(harness.Tap("SharePopup(Clone)/ButtonsGroup/ShareButton"));
    harness.Step();
    EXPECT_EQ(Coins(), coins + 4);
}

TEST_F(SocialPromptsTest, ShareButtonsAreInertUntilTheShareCompletes)
{
    fakes.share.answerMode = AnswerMode::Manual;
    StoredSettings::SetInt(Settings(), PREFSKEYS::tryShareCount, 1);
    const int coins = Coins();
    Open("SharePopup");
    ASSERT_TRUE(harness.Tap("SharePopup(Clone)/ButtonsGroup/ShareButton"));
    // The tap still lands on the button, so Tap returns true, but the popup ignores it while the
    // first request is open.
    ASSERT_TRUE(harness.Tap("SharePopup(Clone)/ButtonsGroup/ShareButton"));
    EXPECT_EQ(fakes.share.requests.size(), 1u);
    fakes.share.CompleteAll();
    harness.Step();
    EXPECT_EQ(Coins(), coins + 4);
    EXPECT_EQ(analytics->Count("share"), 1u);
}

TEST_F(SocialPromptsTest, AShareThatCompletesAfterThePopupHasGoneIsDropped)
{
    fakes.share.answerMode = AnswerMode::Manual;
    StoredSettings::SetInt(Settings(), PREFSKEYS::tryShareCount, 1);
    const int coins = Coins();
    Open("SharePopup");
    ASSERT_TRUE(harness.Tap("SharePopup(Clone)/ButtonsGroup/ShareButton"));
    // The popup goes with its scene while the request is still waiting. StorageManager outlives
    // the change, so the balance can be read afterwards and must be the same.
    harness.LoadScene(nextScene);
    fakes.share.CompleteAll();
    harness.Step();
    EXPECT_EQ(Coins(), coins);
}

TEST_F(SocialPromptsTest, ClosingTwiceRunsTheCloseHandlerOnce)
{
    StoredSettings::SetInt(Settings(), PREFSKEYS::tryShareCount, 1);
    int closes = 0;
    Node* opener = GetDevice().CreateNode("StageMap");
    Node* popup = Open("SharePopup");
    popup->GetComponent<SharePopup>()->SetOnCloseHandler(OwnedAction(*opener, [&] { ++closes; }));
    harness.Step();
    harness.Sounds().Clear();
    SharePopup* share = popup->GetComponent<SharePopup>();
    // The handlers are called directly, all within one frame, which is the tightest case: the
    // second close and the share both meet a popup that is already closing.
    share->OnCloseButtonClick();
    share->OnCloseButtonClick();
    share->OnShareButtonClick();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(harness.Sounds().PlayCount("slideSoundFx"), 1u);
    EXPECT_TRUE(fakes.share.requests.empty()) << "a closing popup starts no share";
    // The buttons have been moved below the background so that they slide away with it.
    EXPECT_NE(popup->Find("PopupBg")->Child("ButtonsGroup"), nullptr) << "the buttons follow the background out";
    harness.RunFor(0.3);
    EXPECT_EQ(harness.Find("SharePopup(Clone)"), nullptr);
}

TEST_F(SocialPromptsTest, TheShareFolderIsMadeAnewForEveryShare)
{
    const std::filesystem::path folder = platform::ShareFolder(harness.DataDir());
    std::filesystem::create_directories(folder);
    // Stands for a file left by an earlier share. It must disappear while the folder itself exists
    // again afterwards.
    std::ofstream(folder / "old.png") << "old";
    GameShare::Share(GetDevice(), nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_FALSE(std::filesystem::exists(folder / "old.png"));
}

TEST_F(SocialPromptsTest, TheLikeButtonOpensThePageAndStoresTheMark)
{
    using Links = std::vector<std::string>;
    struct Case
    {
        const char* name;
        bool appInstalled;
        // Beginnings of links that the fake opener refuses, as a device does when nothing can
        // handle them.
        Links refused;
        // The links expected in the order they are tried, with refused ones included.
        Links links;
        int likeView;
    };
    // With the app installed its own link comes first, and the web page is tried only after a
    // refusal. Without the app the web page is the one attempt. If both are refused the stored
    // value stays at 7.
    const Case cases[] = {
        {"social app missing", false, {}, {"https://social.test/pennaquil.game"}, 1},
        {"social app installed", true, {}, {"fb://page/pennaquil.game"}, 1},
        {"the app's link is refused: the web page opens", true, {"fb:"},
            {"fb://page/pennaquil.game", "https://social.test/pennaquil.game"}, 1},
        {"nothing opens: the like is not counted", true, {"fb:", "https:"},
            {"fb://page/pennaquil.game", "https://social.test/pennaquil.game"}, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fakes.links.opened.clear();
        fakes.links.refusedPrefixes = c.refused;
        fakes.installedApps.installed.clear();
        if (c.appInstalled)
        {
            fakes.installedApps.installed.insert(FacebookManager::socialAppPackage);
        }
        // The popup stores 1 for a like, so 7 serves as a marker: finding it again proves that
        // nothing was written.
        StoredSettings::SetInt(Settings(), PREFSKEYS::likeView, 7);
        StoredSettings::SetInt(Settings(), PREFSKEYS::tryShareCount, 1);
        Open("LikePopup");
        harness.Sounds().Clear();
        ASSERT_TRUE(harness.Tap("LikePopup(Clone)/ButtonsGroup/LikeButton"));
        EXPECT_EQ(fakes.links.opened, c.links);
        EXPECT_EQ(StoredSettings::GetInt(Settings(), PREFSKEYS::likeView), c.likeView);
        EXPECT_TRUE(harness.Sounds().WasPlayed("tapButtonSoundFx"));
        EXPECT_TRUE(harness.Sounds().WasPlayed("slideSoundFx"));
        harness.RunFor(0.3);
        EXPECT_EQ(harness.Find("LikePopup(Clone)"), nullptr);
    }
}

TEST_F(SocialPromptsTest, ClosingTheLikePopupStoresNothing)
{
    StoredSettings::SetInt(Settings(), PREFSKEYS::tryShareCount, 1);
    Open("LikePopup");
    ASSERT_TRUE(harness.Tap("LikePopup(Clone)/ButtonsGroup/CloseButton"));
    // The key must be absent altogether, since no case here has stored it before.
    EXPECT_FALSE(StoredSettings::Has(Settings(), PREFSKEYS::likeView));
    EXPECT_TRUE(fakes.links.opened.empty());
}

TEST_F(SocialPromptsTest, TheRatingAnswersSendOneEventEach)
{
    Open("RatePopup");
    // Opening the popup is enough to set the mark, whichever button is pressed later.
    EXPECT_TRUE(PlatformManager::Instance()->WasRate());
    // The rating buttons appear after 1.0 s, and Open has already used one frame, so they can be
    // tapped when this ends.
    harness.RunFor(1);
    ASSERT_TRUE(harness.Tap("RatePopup(Clone)/ButtonsGroup/RateButton"));
    EXPECT_EQ(fakes.links.opened, std::vector<std::string>{RatePopup::storeAppLink});
    EXPECT_EQ(StoredSettings::GetInt(Settings(), StoredSettings::Rate), 5);
    EXPECT_EQ(analytics->Count("Rate", "Succes", 1), 1u);
    // Accepting also closes the popup, and that close must not be reported as a refusal.
    EXPECT_EQ(analytics->Count("Rate", "Declined", 1), 0u);
    harness.RunFor(0.3);

    Open("RatePopup");
    harness.RunFor(1);
    ASSERT_TRUE(harness.Tap("RatePopup(Clone)/ButtonsGroup/CloseButton"));
    EXPECT_EQ(analytics->Count("Rate", "Declined", 1), 1u);
    // Counting without a label takes in both outcomes, so two in total means one event for each
    // popup.
    EXPECT_EQ(analytics->Count("Rate"), 2u);
}

TEST_F(SocialPromptsTest, StarsLightInTurnAndStartAgainAfterTheirPause)
{
    Node* popup = Open("RatePopup");
    // Counts the active stars without regard to their order.
    const auto lit = [&] {
        int count = 0;
        for (int i = 1; i <= 5; ++i)
        {
            count += popup->Find("PopupBg/Star" + std::to_string(i))->ActiveSelf() ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(lit(), 1);
    // Measured from the frame in Open, the checks fall at about 0.2 s, 0.8 s and 2.8 s: two stars,
    // all five, then back to one for the new round.
    harness.RunFor(0.2);
    EXPECT_EQ(lit(), 2);
    harness.RunFor(0.6);
    EXPECT_EQ(lit(), 5);
    harness.RunFor(2.0);
    EXPECT_EQ(lit(), 1) << "after the pause the sequence begins again at once with star 1";
}

TEST_F(SocialPromptsTest, TheSocialClientIsActivatedAtStartAndOnResume)
{
    EXPECT_EQ(fakes.social.Count("Initialise"), 1);
    EXPECT_EQ(fakes.social.Count("ActivateApp"), 1);
    // Going into the background activates nothing. The return does, and it uses the client that is
    // already initialised.
    GetDevice().SendAppPause(true);
    harness.Step();
    EXPECT_EQ(fakes.social.Count("ActivateApp"), 1);
    GetDevice().SendAppPause(false);
    harness.Step();
    EXPECT_EQ(fakes.social.Count("ActivateApp"), 2);
    EXPECT_EQ(fakes.social.Count("Initialise"), 1);
}

TEST_F(SocialPromptsTest, ALoginSendsTheInvitationOnlyWhenLoggedIn)
{
    FacebookManager::Instance()->Login();
    harness.Step();
    EXPECT_EQ(fakes.social.Count("LogIn public_profile"), 1);
    EXPECT_EQ(fakes.social.Count("SendAppRequest Pennaquil: Accept the challenge"), 1);
    EXPECT_TRUE(harness.Log().Contains("fake-user"));

    // The login now fails, so the request count must stay at 1, the one sent after the successful
    // login.
    fakes.social.loginAnswer = {false, ""};
    FacebookManager::Instance()->Login();
    harness.Step();
    EXPECT_EQ(fakes.social.Count("SendAppRequest"), 1);
    EXPECT_TRUE(harness.Log().Contains("User cancelled login"));
}

TEST(SocialPromptsWithoutManagers, ThePromptsWorkInASceneWithoutTheServices)
{
    GameHarness harness;
    // An empty scene: no manager exists, so each popup finds its Instance calls returning null.
    SceneRegistry::Register("BarePromptScene", [](Device&) {});
    harness.LoadScene("BarePromptScene");
    const std::pair<const char*, const char*> taps[] = {
        {"LikePopup", "LikeButton"}, {"RatePopup", "RateButton"}, {"SharePopup", "ShareButton"}};
    for (const auto& [popup, button] : taps)
    {
        SCOPED_TRACE(popup);
        harness.GetDevice().Instantiate(popup);
        // Longer than both button delays, 1.3 s and 1.0 s, so the buttons can be tapped whichever
        // popup is open.
        harness.RunFor(1.5);
        const std::string clone = std::string(popup) + "(Clone)";
        EXPECT_TRUE(harness.Tap(clone + "/ButtonsGroup/" + button));
        harness.RunFor(0.5);
        // The popup has to close even though nothing could be paid, stored or opened for it.
        EXPECT_EQ(harness.Find(clone), nullptr);
    }
    EXPECT_FALSE(StoredSettings::Has(harness.GetDevice().Settings(), PREFSKEYS::likeView)) << "no page opened";
    EXPECT_TRUE(harness.Log().Contains("no social-network manager"));
    EXPECT_TRUE(harness.Log().Contains("no save store"));
}
}
