/*
 * Drives the settings popup through its buttons and checks the pictures it shows, the values it
 * stores and the calls it makes. The fixture tests run against recording services and fake
 * platform services, so they count sounds, logins and schedules. The last test uses the real
 * managers, walks from the first scene to the home screen, and then starts a second device on the
 * same data directory to see the choices come back. Stored values are checked by reading the
 * settings file afresh, separately from the running device's settings.
 */
#include "FrameTestKit.h"

#include "engine/store/SettingsStore.h"
#include "game/data/LocalizationManager.h"
#include "game/frame/PopupIdiom.h"
#include "game/frame/SettingsPopup.h"
#include "game/frame/SimplePopup.h"
#include "game/services/SoundManager.h"

#include <optional>

namespace pq
{
namespace
{
class SettingsPopupTest : public frametest::FrameTest
{
protected:
    // Opens the popup in a scene, as its settings button does, and lets it start.
    SettingsPopup* Open(const char* scene = "WorldSelectionScene")
    {
        // The scene is loaded only when another one is active. A test that needs a fresh scene of
        // the same name has to load it itself.
        if (GetDevice().ActiveSceneName() != scene)
        {
            harness.LoadScene(scene);
        }
        Node* popup = PopupIdiom::OpenOnce(GetDevice(), SettingsPopup::templateName, harness.Find("CanvasPopups"));
        harness.RunFor(0.5);
        // Null means that OpenOnce refused, as it does while a settings popup is already open.
        return popup == nullptr ? nullptr : popup->GetComponent<SettingsPopup>();
    }

    struct Pictures
    {
        bool fxOn;
        bool musicOn;
        bool remindersOn;
        friend bool operator==(const Pictures&, const Pictures&) = default;
    };
    // A switch counts as on when its image holds the on sprite; any other sprite reads as off.
    static Pictures Shown(const SettingsPopup& popup)
    {
        return {popup.fxButtonImage->sprite == popup.fxOnSprite, popup.musicButtonImage->sprite == popup.musicOnSprite,
            popup.notificationButtonImage->sprite == popup.notificationOnSprite};
    }
    // A new store reads the file as it is now, so it shows what has been saved and not just what
    // the device holds in memory.
    SettingsStore Saved() { return SettingsStore(harness.DataDir() / "settings.json"); }
    bool Tap(std::string_view button) { return harness.Tap(frametest::FindIn(harness.Find("SettingsPopup(Clone)"), button)); }
};
}

TEST_F(SettingsPopupTest, TheSwitchesShowTheStoredChoices)
{
    struct Case
    {
        const char* name;
        std::optional<int> fx;
        std::optional<int> music;
        std::optional<int> reminders;
        Pictures shown;
    };
    // An absent key and any value but 0 show as on; 0 alone shows as off. The last row has 3, 7
    // and 2, and all three pictures are on.
    const Case cases[] = {
        {"new installation", std::nullopt, std::nullopt, std::nullopt, {true, true, true}},
        {"effects off, music absent", 0, std::nullopt, std::nullopt, {false, true, true}},
        {"music off, effects on", 1, 0, std::nullopt, {true, false, true}},
        {"reminders off", std::nullopt, std::nullopt, 0, {true, true, false}},
        {"other values are on", 3, 7, 2, {true, true, true}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Settings().DeleteAll();
        for (auto [key, value] : {std::pair{"CustomFxVolume", c.fx}, {"CustomMusicVolume", c.music}, {"enableNotifications", c.reminders}})
        {
            // An absent value leaves the key out altogether, since a missing key is a case of its
            // own and not the same as a stored 0.
            if (value)
            {
                Settings().SetInt(key, *value);
            }
        }
        // Open would skip the load, as this scene is already active after the first round. Loading
        // here removes the popup of the previous case, which would otherwise make OpenOnce return
        // null.
        harness.LoadScene("WorldSelectionScene");
        SettingsPopup* popup = Open();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(Shown(*popup), c.shown);
    }
}

TEST_F(SettingsPopupTest, SwitchingSoundsAndRemindersStoresTheChoiceForTheNextRun)
{
    SettingsPopup* popup = Open();
    ASSERT_TRUE(Tap("FxButton"));
    EXPECT_TRUE(services->fxMuted);
    EXPECT_EQ(services->Count("tap"), 1u);
    ASSERT_TRUE(Tap("MusicButton"));
    EXPECT_TRUE(services->musicMuted);
    // The count stays at 1: switching the effects off plays the tap, switching the music off does
    // not.
    EXPECT_EQ(services->Count("tap"), 1u);
    // The key is stored first because the switch acts on its value; a value such as 2 would be
    // left alone.
    Settings().SetInt("enableNotifications", 1);
    ASSERT_TRUE(Tap("NotificationButton"));
    EXPECT_EQ(fakes.reminders.Count("CancelAll"), 1);
    EXPECT_EQ(Shown(*popup), (Pictures{false, false, false}));

    SettingsStore saved = Saved();
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(saved.GetInt("CustomFxVolume", -1), 0);
    EXPECT_EQ(saved.GetInt("CustomMusicVolume", -1), 0);
    EXPECT_EQ(saved.GetInt("enableNotifications", -1), 0);

    // Effects come back silently, music with the tap; reminders are scheduled anew.
    ASSERT_TRUE(Tap("FxButton"));
    // The effects return without a sound, so the second tap counted here belongs to switching the
    // reminders off above.
    EXPECT_EQ(services->Count("tap"), 2u);
    ASSERT_TRUE(Tap("MusicButton"));
    EXPECT_EQ(services->Count("tap"), 3u);
    ASSERT_TRUE(Tap("NotificationButton"));
    EXPECT_EQ(services->Count("tap"), 4u);
    // CancelAll stays at 1 while schedules rises to 1: switching the reminders on schedules and
    // does not cancel first.
    EXPECT_EQ(fakes.reminders.Count("CancelAll"), 1);
    EXPECT_EQ(services->schedules, 1);
    EXPECT_FALSE(services->fxMuted);
    EXPECT_FALSE(services->musicMuted);
    EXPECT_EQ(Shown(*popup), (Pictures{true, true, true}));
    // The store is opened again because the earlier one was read before the switches were turned
    // back on.
    saved = Saved();
    EXPECT_EQ(saved.GetInt("CustomFxVolume", -1), 1);
    EXPECT_EQ(saved.GetInt("CustomMusicVolume", -1), 1);
    EXPECT_EQ(saved.GetInt("enableNotifications", -1), 1);
}

TEST_F(SettingsPopupTest, TheTitleComesInTheChosenLanguageAndItsFont)
{
    harness.LoadScene("WorldSelectionScene");
    // The language is stored after the scene has loaded, so the texts already read are not in it
    // until LoadLocalizedText runs again.
    Settings().SetInt("Language", 22);
    // The home screen has its managers; the texts are read again in the chosen language.
    LocalizationManager* texts = LocalizationManager::Instance();
    ASSERT_NE(texts, nullptr);
    texts->LoadLocalizedText("translations");
    SettingsPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->popupName->text, texts->GetLocalizedValue(LOCALIZED_TEXT::popupSettings));
    // Equality with the manager alone would also hold for untranslated text; differing from the
    // English title shows that the language took effect. The check for a non-empty font does the
    // same for the font comparison.
    EXPECT_NE(popup->popupName->text, "Settings");
    EXPECT_EQ(popup->popupName->font, texts->specialFont);
    EXPECT_FALSE(texts->specialFont.empty());
}

TEST_F(SettingsPopupTest, AnUnusualRemindersValueIsLeftAlone)
{
    Settings().SetInt("enableNotifications", 2);
    SettingsPopup* popup = Open();
    ASSERT_TRUE(Tap("NotificationButton"));
    // Nothing happens on the tap: no reminder call, no schedule, no sound, and the stored 2 stays.
    // The picture still shows on, since 2 is not 0.
    EXPECT_TRUE(fakes.reminders.calls.empty());
    EXPECT_EQ(services->schedules, 0);
    EXPECT_TRUE(services->sounds.empty());
    EXPECT_EQ(Settings().GetInt("enableNotifications"), 2);
    EXPECT_TRUE(Shown(*popup).remindersOn);
}

TEST_F(SettingsPopupTest, TheSignInAndCreditButtonsShowWhereTheyApply)
{
    struct Case
    {
        const char* scene;
        bool hasPlatformManager;
        bool logged;
        bool signIn;
        bool credits;
    };
    // The sign-in button shows when there is a platform manager and the user is not logged in. The
    // credit buttons depend on the scene alone: shown on the home screen, hidden in the
    // multiplayer scene.
    const Case cases[] = {
        {"WorldSelectionScene", true, false, true, true},
        {"WorldSelectionScene", true, true, false, true},
        {"WorldSelectionScene", false, false, false, true},
        {"MultiOnLineScene", true, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.scene << " manager " << c.hasPlatformManager << " logged " << c.logged);
        // The services are set before the popup opens, because the popup decides which buttons to
        // show as it starts.
        services->hasPlatformManager = c.hasPlatformManager;
        services->userIsLogged = c.logged;
        harness.LoadScene(c.scene);
        SettingsPopup* popup = Open(c.scene);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->platformButton->ActiveSelf(), c.signIn);
        EXPECT_TRUE(popup->androidPlatformImage->ActiveSelf());
        EXPECT_EQ(popup->infoButton->ActiveSelf(), c.credits);
        EXPECT_EQ(popup->licenseButton->ActiveSelf(), c.credits);
    }
    // The popup of the last case is still open with its sign-in button showing, so it can be
    // tapped here. The login is passed on once and without a sound.
    services->logins = 0;
    ASSERT_TRUE(Tap("PlatformButton"));
    EXPECT_EQ(services->logins, 1);
    EXPECT_TRUE(services->sounds.empty());
}

TEST_F(SettingsPopupTest, TheAboutPopupOpensOnceAndItsCloseBringsTheSettingsBack)
{
    SettingsPopup* popup = Open();
    Node* settingsNode = &popup->GetNode();
    ASSERT_TRUE(Tap("InfoButton"));
    // The second tap lands while the settings are already leaving; the count below shows that it
    // adds no second about popup.
    ASSERT_TRUE(Tap("InfoButton"));
    EXPECT_GE(Triggers("Close", "SettingsPopup(Clone)"), 1u);
    // The settings leave by the same movement as a close, with the buttons under the background,
    // but the popup itself is kept so it can return.
    EXPECT_EQ(popup->buttonsGroup->Parent(), popup->popupBgImage.Get());
    EXPECT_EQ(harness.Find("AboutPopup(Clone)"), nullptr);
    harness.RunFor(0.5);
    Node* about = harness.Find("AboutPopup(Clone)");
    ASSERT_NE(about, nullptr);
    // The about popup becomes a sibling of the settings popup, not its child, so it does not
    // depend on the settings node.
    EXPECT_EQ(about->Parent(), settingsNode->Parent());
    size_t abouts = 0;
    // Find returns one node at most, so duplicates show only by counting the siblings of that
    // name.
    for (const auto& child : settingsNode->Parent()->Children())
    {
        abouts += child->Name() == "AboutPopup(Clone)" ? 1 : 0;
    }
    EXPECT_EQ(abouts, 1u);

    ASSERT_TRUE(harness.Tap("AboutPopup(Clone)/ButtonsGroup/CloseButton"));
    const double closed = Now();
    // The second Open trigger marks the return of the settings. It should come tabDelay after the
    // tap, within three frames.
    harness.RunUntil([&] { return Triggers("Open", "SettingsPopup(Clone)") >= 2; }, 1);
    EXPECT_NEAR(Now() - closed, SettingsPopup::tabDelay, 3 * GameHarness::frameStep);
    harness.RunFor(1.2);
    EXPECT_EQ(harness.Find("AboutPopup(Clone)"), nullptr);
    // A switch that works again shows that the returned popup has dropped the state that ignored
    // taps while it was away.
    EXPECT_TRUE(Tap("FxButton"));
    EXPECT_TRUE(services->fxMuted);

    ASSERT_TRUE(Tap("LicenseButton"));
    harness.RunFor(0.5);
    EXPECT_NE(harness.Find("LicensePopup(Clone)"), nullptr);
    // The licence popup outlives a settings popup closed from outside; its close does no harm.
    popup->ClosePopupDirectly();
    harness.RunFor(0.6);
    EXPECT_EQ(harness.Find("SettingsPopup(Clone)"), nullptr);
    ASSERT_TRUE(harness.Tap("LicensePopup(Clone)/ButtonsGroup/CloseButton"));
    harness.RunFor(1.2);
    EXPECT_EQ(harness.Find("LicensePopup(Clone)"), nullptr);
}

TEST_F(SettingsPopupTest, CreditRowsOpenTheirLinks)
{
    // The returned pointer is not needed, as Tap finds the popup by name.
    Open();
    ASSERT_TRUE(Tap("LicenseButton"));
    harness.RunFor(0.8);
    Node* license = harness.Find("LicensePopup(Clone)");
    ASSERT_NE(license, nullptr);
    ASSERT_TRUE(harness.Tap("LicensePopup(Clone)/PopupBg/Rows/AtributtionItem/LicenseButton"));
    ASSERT_TRUE(harness.Tap("LicensePopup(Clone)/PopupBg/Rows/AtributtionItem/LinkButton"));
    const std::vector<std::string>& links = fakes.links.opened;
    ASSERT_EQ(links.size(), 2u);
    // A search that may match only at position 0 tests for a prefix, so the scheme has to open the
    // link.
    EXPECT_EQ(links[0].rfind("https://", 0), 0u);
    EXPECT_EQ(links[1].rfind("https://", 0), 0u);
    EXPECT_NE(links[0], links[1]);
}
}

namespace pq
{
// The whole road with the real managers: consent, the home screen, the settings switches on
// the sound sources and the reminder service, and the choices read back by the next launch.
TEST(SettingsRoad, TheSwitchesReachTheManagersAndSurviveARestart)
{
    GameHarness harness;
    // The fakes go in before the first scene loads, so the managers started there find them. No
    // recording services are set here, so sounds and reminders pass through the game's own
    // managers.
    const platform::FakeServices fakes = platform::InstallFakeServices(harness.GetDevice());
    harness.LoadScene("Boot");
    ASSERT_TRUE(harness.RunUntil([&] { return harness.Find("PrivacyPopup(Clone)") != nullptr; }, 3));
    harness.RunFor(0.5);
    ASSERT_TRUE(harness.Tap(frametest::FindIn(harness.Find("PrivacyPopup(Clone)"), "ContinueButton")));
    EXPECT_TRUE(harness.Sounds().WasPlayed("slideSoundFx"));
    ASSERT_TRUE(harness.RunUntil([&] { return harness.GetDevice().ActiveSceneName() == "RandomAvatarScene"; }, 5));
    // Consent given: the reminder manager started and scheduled the list.
    EXPECT_EQ(harness.GetDevice().Settings().GetInt("enableNotifications"), 1);
    EXPECT_FALSE(fakes.reminders.Scheduled().empty());

    // The scene name changes before its button is sure to exist, so the test waits for the button
    // as well.
    ASSERT_TRUE(harness.RunUntil([&] { return harness.Find("AvatarPanel/ButtonsGroup/ContinueButton") != nullptr; }, 3));
    ASSERT_TRUE(harness.Tap("AvatarPanel/ButtonsGroup/ContinueButton"));
    ASSERT_TRUE(harness.RunUntil([&] { return harness.GetDevice().ActiveSceneName() == "WorldSelectionScene"; }, 5));
    ASSERT_TRUE(harness.Tap("SettingsButton"));
    harness.RunFor(0.6);
    Node* popup = harness.Find("SettingsPopup(Clone)");
    ASSERT_NE(popup, nullptr);
    SoundManager* sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);

    // Earlier taps have left sounds in the record; clearing it makes the next check speak of this
    // tap alone.
    harness.Sounds().Clear();
    ASSERT_TRUE(harness.Tap(frametest::FindIn(popup, "FxButton")));
    EXPECT_TRUE(harness.Sounds().WasPlayed("tapButtonSoundFx"));
    // One switch mutes both effect sources, the general one and the one for the interface.
    EXPECT_TRUE(sound->audioSourceFx->Mute());
    EXPECT_TRUE(sound->audioSourceUIFx->Mute());
    ASSERT_TRUE(harness.Tap(frametest::FindIn(popup, "MusicButton")));
    EXPECT_TRUE(sound->musicSource->Mute());
    // Three taps switch the reminders off, on and off again: the list empties, fills and empties.
    // Ending on off gives the next launch a stored 0 to read.
    ASSERT_TRUE(harness.Tap(frametest::FindIn(popup, "NotificationButton")));
    EXPECT_TRUE(fakes.reminders.Scheduled().empty());
    ASSERT_TRUE(harness.Tap(frametest::FindIn(popup, "NotificationButton")));
    EXPECT_FALSE(fakes.reminders.Scheduled().empty());
    ASSERT_TRUE(harness.Tap(frametest::FindIn(popup, "NotificationButton")));
    EXPECT_TRUE(fakes.reminders.Scheduled().empty());

    // The next launch reads the switches from the stored settings.
    SettingsStore saved(harness.DataDir() / "settings.json");
    EXPECT_EQ(saved.GetInt("CustomFxVolume", -1), 0);
    EXPECT_EQ(saved.GetInt("CustomMusicVolume", -1), 0);
    EXPECT_EQ(saved.GetInt("enableNotifications", -1), 0);
    // A second device on the same data directory plays the restart. It shares no objects with the
    // first, so what it knows of the switches comes from the saved file.
    Device next(DeviceOptions{.dataDir = harness.DataDir(), .assetsDir = PENNAQUIL_BUILD_ASSETS, .seed = 2});
    Device::CurrentScope scope(next);
    platform::InstallFakeServices(next);
    next.LoadSceneImmediately("Boot");
    // One frame lets the managers of the scene start; before that the instance is not there to be
    // asked.
    next.Step(GameHarness::frameStep);
    SoundManager* restarted = next.Instance<SoundManager>();
    ASSERT_NE(restarted, nullptr);
    EXPECT_TRUE(restarted->audioSourceFx->Mute());
    EXPECT_TRUE(restarted->musicSource->Mute());
    Node* reopened = next.Instantiate(SettingsPopup::templateName);
    // The popup sets its pictures as it starts, so a frame has to pass before they are read.
    next.Step(GameHarness::frameStep);
    const SettingsPopup* settings = reopened->GetComponent<SettingsPopup>();
    EXPECT_EQ(settings->fxButtonImage->sprite, settings->fxOffSprite);
    EXPECT_EQ(settings->musicButtonImage->sprite, settings->musicOffSprite);
    EXPECT_EQ(settings->notificationButtonImage->sprite, settings->notificationOffSprite);
}
}
