/*
 * Plays the start of the game under many stored settings and remote answers, and checks where it
 * leads and when. A Launch bundles a harness with fake platform services and the scene data; a
 * test first stores values and sets up the fakes, then calls Start, then steps the clock. The road
 * ends in another scene or in the update popup, and RunToTheEnd reports the time of either.
 * Expected times are built from the scene data and compared within a few frames, since events fall
 * on frame steps.
 */
#include "FrameTestKit.h"

#include "engine/store/SettingsStore.h"
#include "game/data/StoredSettings.h"
#include "game/frame/ConfigManager.h"
#include "game/frame/LauncherFirebase.h"
#include "game/frame/LogoSceneController.h"
#include "game/frame/UpdatePopup.h"
#include "game/scenes/FrameSceneData.h"
#include "platform/remotesettings/FakeRemoteSettings.h"

#include <memory>
#include <optional>

namespace pq
{
namespace
{
using frametest::RecordingServices;
using platform::AnswerMode;

constexpr double frame = GameHarness::frameStep;

// One launch of the game: stored settings as a previous run left them, the services, and the
// first scene.
struct Launch
{
    Launch()
        : fakes(platform::InstallFakeServices(harness.GetDevice())),
          services(&harness.GetDevice().Set<FrameServices>(std::make_unique<RecordingServices>(harness.GetDevice()))),
          data(StartupSceneData::Load(harness.GetDevice().GetResources()))
    {
    }

    platform::FakeRemoteSettings& Remote() { return fakes.remoteSettings; }
    void SetRemoteValues(const std::map<std::string, std::string>& values)
    {
        // Values are added or replaced one by one; keys not named here keep what the fake already
        // holds.
        for (const auto& [key, value] : values)
        {
            Remote().remoteValues[key] = value;
        }
    }
    void Store(std::string_view key, int value) { harness.GetDevice().Settings().SetInt(key, value); }
    void Start() { harness.LoadScene("Boot"); }
    Device& GetDevice() { return harness.GetDevice(); }
    std::string Scene() { return harness.GetDevice().ActiveSceneName(); }
    bool UpdatePopupShown() { return harness.Find("UpdatePopup(Clone)") != nullptr; }
    // Runs until the first scene is left or the update popup shows; the time it happened.
    std::optional<double> RunToTheEnd(double limit = 30)
    {
        // Leaving the first scene and showing the update popup are the two possible endings. If
        // neither comes within the limit the result is empty, so a hang fails the caller's
        // assertion instead of passing as a time.
        if (!harness.RunUntil([&] { return Scene() != "Boot" || UpdatePopupShown(); }, limit))
        {
            return std::nullopt;
        }
        return harness.GetDevice().Time();
    }
    // Works only while the first scene is loaded, since the controller is looked up there and used
    // without a check.
    Node* Reminders() { return harness.FindComponent<LogoSceneController>()->notificationManager.Get(); }

    // Members are initialised in this order, and the three below take the device from the harness,
    // so the harness has to stay first.
    GameHarness harness;
    platform::FakeServices fakes;
    // Points into the device, which was given ownership; it stays valid as long as the harness
    // does.
    RecordingServices* services;
    StartupSceneData data;
};
}

TEST(Startup, TheFirstLaunchWaitsForConsentThenStartsTheRemindersAndLeavesWithoutTheUpdateTest)
{
    Launch launch;
    // These values would demand an update on a later launch, so leaving without the popup shows
    // that the first launch skips the test.
    launch.SetRemoteValues({{"androidVersion", "9.9.9"}, {"androidForceToUpdate", "true"}});
    launch.Start();

    // The popup is due at 1.0 second: at 0.9 it must be absent, and the next 0.3 seconds must
    // bring it.
    launch.harness.RunFor(0.9);
    EXPECT_EQ(launch.harness.Find("PrivacyPopup(Clone)"), nullptr);
    ASSERT_TRUE(launch.harness.RunUntil([&] { return launch.harness.Find("PrivacyPopup(Clone)") != nullptr; }, 0.3));
    EXPECT_NEAR(launch.GetDevice().Time(), 1.0, 2 * frame);
    EXPECT_TRUE(launch.fakes.deviceInfo.keepScreenOn);

    // No time-out releases the consent.
    launch.harness.RunFor(20);
    EXPECT_EQ(launch.Scene(), "Boot");
    // The reminder manager exists in the scene but stays inactive until consent is given.
    EXPECT_FALSE(launch.Reminders()->ActiveSelf());
    EXPECT_FALSE(launch.UpdatePopupShown());

    ASSERT_TRUE(launch.harness.Tap("PrivacyPopup(Clone)/ButtonsGroup/ContinueButton"));
    const double accepted = launch.GetDevice().Time();
    // The file is read by a separate store straight after the tap, so the consent has to be saved
    // at once and not when the scene is left.
    EXPECT_EQ(SettingsStore(launch.harness.DataDir() / "settings.json").GetInt("privacyPolicy"), 1);
    EXPECT_EQ(launch.services->Count("slide"), 1u);

    ASSERT_TRUE(launch.harness.RunUntil([&] { return launch.Reminders()->ActiveSelf(); }, 1));
    EXPECT_NEAR(launch.GetDevice().Time() - accepted, 0.1, 2 * frame);
    const std::optional<double> left = launch.RunToTheEnd();
    ASSERT_TRUE(left);
    EXPECT_EQ(launch.Scene(), "RandomAvatarScene");
    // Measured from the tap: 0.1 seconds until the reminders start, then the scene duration.
    EXPECT_NEAR(*left - accepted, 0.1 + launch.data.sceneDuration, 3 * frame);

    // The next launch of the same installation asks nothing.
    launch.harness.LoadScene("Boot");
    // The wait stops on either outcome, so a wrongly shown consent popup ends it early and fails
    // the scene check.
    launch.harness.RunUntil([&] { return launch.harness.Find("PrivacyPopup(Clone)") != nullptr || launch.Scene() != "Boot"; }, 10);
    EXPECT_EQ(launch.Scene(), "RandomAvatarScene");
}

TEST(Startup, TheRoadOutDependsOnTheLaunchAndTheRemoteSettings)
{
    // How the remote settings behave in a case: they answer, their manager is absent, they fail at
    // one of two stages, or they stay silent.
    enum class Service
    {
        Answers,
        Missing,
        DependenciesMissing,
        FetchFails,
        NeverAnswers
    };
    struct Case
    {
        const char* name;
        // True stores the firstOpen key, which makes the launch a later one; the first-launch
        // cases have false here.
        bool firstOpen;
        bool defaultAvatar;
        Service service;
        std::map<std::string, std::string> values;
        std::string deviceName;
        // Where the road ends, and when, in seconds after the start (before the scene duration).
        const char* ending;
        // For the update popup this is the whole wait. For a scene the scene duration is added, so
        // a value of 1 means leaving at 1 plus that duration.
        double waitBeforeDuration;
    };
    // The app runs as 2.0.0 below, so 2.1.0 with the force flag demands an update unless a case
    // changes something.
    const std::map<std::string, std::string> required = {{"androidVersion", "2.1.0"}, {"androidForceToUpdate", "true"}};
    // Copies the required values and overrides the given keys, so a case names just what differs.
    auto with = [&](std::map<std::string, std::string> extra) {
        std::map<std::string, std::string> values = required;
        for (auto& [key, value] : extra)
        {
            values[key] = value;
        }
        return values;
    };
    // An update is demanded when the remote version differs from the app's, even if older as with
    // 1.9.0, the force flag is true and the device is not on the white list. The list's key comes
    // from the app's version: 2.0.0 reads androidWhiteList200, so a list under 210 does not help.
    // Names match whatever their case, quotes around a version are ignored, and a list that cannot
    // be read as an array exempts nobody. A first launch, or remote settings that fail or are
    // absent, leads on into the game.
    const Case cases[] = {
        {"first launch, reinstalled consent", false, false, Service::Answers, required, "test-phone", "RandomAvatarScene", 1},
        {"first launch with an avatar", false, true, Service::Answers, required, "test-phone", "WorldSelectionScene", 1},
        {"update required", true, true, Service::Answers, required, "test-phone", "UpdatePopup", 1},
        {"no remote-settings manager", true, true, Service::Missing, required, "test-phone", "WorldSelectionScene", 1},
        {"dependencies missing", true, false, Service::DependenciesMissing, required, "test-phone", "RandomAvatarScene", 1},
        {"fetch failed", true, true, Service::FetchFails, required, "test-phone", "WorldSelectionScene", 1},
        {"service hangs", true, true, Service::NeverAnswers, required, "test-phone", "WorldSelectionScene", 10},
        {"same version", true, true, Service::Answers, with({{"androidVersion", "2.0.0"}}), "test-phone", "WorldSelectionScene", 1},
        {"quoted same version", true, true, Service::Answers, with({{"androidVersion", "\"2.0.0\""}}), "test-phone", "WorldSelectionScene", 1},
        {"older remote version", true, true, Service::Answers, with({{"androidVersion", "1.9.0"}}), "test-phone", "UpdatePopup", 1},
        {"not forced", true, true, Service::Answers, with({{"androidForceToUpdate", "false"}}), "test-phone", "WorldSelectionScene", 1},
        {"white-listed, cases differ", true, true, Service::Answers, with({{"androidWhiteList200", R"([{"value":"Other"},{"value":"TEST-Phone"}])"}}),
            "test-PHONE", "WorldSelectionScene", 1},
        {"white list of another version", true, true, Service::Answers, with({{"androidWhiteList210", R"([{"value":"test-phone"}])"}}), "test-phone",
            "UpdatePopup", 1},
        {"unreadable white list", true, true, Service::Answers, with({{"androidWhiteList200", "test-phone"}}), "test-phone", "UpdatePopup", 1},
        {"white list not an array", true, true, Service::Answers, with({{"androidWhiteList200", R"({"value":"test-phone"})"}}), "test-phone",
            "UpdatePopup", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Launch launch;
        launch.Store("privacyPolicy", 1);
        // The key is left out when false, not stored as 0, as it would be on a new installation.
        if (c.firstOpen)
        {
            launch.Store("firstOpen", 1);
        }
        if (c.defaultAvatar)
        {
            launch.Store("DefaultAvatar", 1);
        }
        launch.fakes.deviceInfo.name = c.deviceName;
        launch.fakes.deviceInfo.appVersion = "2.0.0";
        platform::FakeRemoteSettings& remote = launch.Remote();
        launch.SetRemoteValues(c.values);
        // In manual mode nothing here ever gives the answer, so only the time-out at 10 seconds
        // lets the game go on.
        remote.answerMode = c.service == Service::NeverAnswers ? AnswerMode::Manual : AnswerMode::NextFrame;
        remote.dependencies = {c.service != Service::DependenciesMissing, "Missing"};
        remote.fetchOutcome = c.service == Service::FetchFails ? platform::FetchOutcome::Failed : platform::FetchOutcome::Completed;

        launch.Start();
        if (c.service == Service::Missing)
        {
            // The scene brings the manager with it, so it is removed after the load and before the
            // first frames of the wait.
            launch.GetDevice().Destroy(launch.harness.Find("LauncherFirebase"));
        }
        const std::optional<double> ended = launch.RunToTheEnd();
        ASSERT_TRUE(ended);
        const LauncherFirebase* firebase = LauncherFirebase::Instance();
        EXPECT_EQ(firebase == nullptr, c.service == Service::Missing);
        // Whatever the outcome, a manager that exists has ended its wait by the time the road
        // ends.
        EXPECT_TRUE(firebase == nullptr || firebase->HasEnded());
        if (std::string(c.ending) == "UpdatePopup")
        {
            EXPECT_NEAR(*ended, c.waitBeforeDuration, 3 * frame);
            // The game stays there: the popup offers nothing but the store.
            launch.harness.RunFor(10);
            EXPECT_EQ(launch.Scene(), "Boot");
            EXPECT_EQ(launch.harness.Find("UpdatePopup(Clone)")->GetComponent<UpdatePopup>()->popupNameText->text, "UPDATE GAME");
            ASSERT_TRUE(launch.harness.Tap("UpdatePopup(Clone)/ButtonsGroup/UpdateButton"));
            EXPECT_EQ(launch.fakes.links.opened, std::vector<std::string>{"market://details?id=games.morvane.pennaquil"});
            EXPECT_EQ(launch.services->Count("tap"), 1u);
            EXPECT_NE(launch.harness.Find("UpdatePopup(Clone)"), nullptr);
            // The checks below concern a scene change, which does not happen in these cases.
            continue;
        }
        EXPECT_EQ(launch.Scene(), c.ending);
        EXPECT_NEAR(*ended, c.waitBeforeDuration + launch.data.sceneDuration, 3 * frame);
        if (c.service == Service::Answers)
        {
            // Exactly one fetch was made, with a cache age of 0, so values cached earlier do not
            // count as fresh.
            EXPECT_EQ(remote.fetchCacheAges, std::vector<double>{0});
            EXPECT_TRUE(remote.developerMode);
        }
    }
}

TEST(Startup, TheRemoteSettingsReportTheirFailuresAndIgnoreLateAnswers)
{
    {
        // Each launch has its own block, so its device is gone before the next is made and
        // Instance speaks of the current one.
        Launch launch;
        launch.Remote().dependencies = {false, "MissingPlayServices"};
        launch.Start();
        launch.harness.Step(2);
        EXPECT_EQ(LauncherFirebase::Instance()->Status(), LauncherFirebase::WAITSTATUS::Failed);
        EXPECT_TRUE(launch.harness.Log().Contains(LogLevel::Error, "Could not resolve all Firebase dependencies: MissingPlayServices"));
        // A failed wait never demands an update, so a broken service cannot lock the player out.
        EXPECT_FALSE(LauncherFirebase::Instance()->RequireUpdate());
    }
    {
        // A service that answers after the time-out changes nothing.
        Launch launch;
        launch.Store("privacyPolicy", 1);
        launch.Store("firstOpen", 1);
        platform::FakeRemoteSettings& remote = launch.Remote();
        remote.answerMode = AnswerMode::Manual;
        // These values would demand an update if the late answer were used, so RequireUpdate
        // staying false is a real test.
        launch.SetRemoteValues({{"androidVersion", "3.0"}, {"androidForceToUpdate", "true"}});
        launch.Start();
        // The extra 0.1 seconds carries the clock past the time-out, which leaves the status at
        // Failed.
        launch.harness.RunFor(launch.data.fetchTimeoutSeconds + 0.1);
        EXPECT_EQ(LauncherFirebase::Instance()->Status(), LauncherFirebase::WAITSTATUS::Failed);
        EXPECT_TRUE(launch.harness.Log().Contains("did not answer within"));
        EXPECT_EQ(remote.dependencyChecks, 1);
        remote.AnswerDependencies();
        launch.harness.Step();
        EXPECT_EQ(LauncherFirebase::Instance()->Status(), LauncherFirebase::WAITSTATUS::Failed);
        EXPECT_FALSE(LauncherFirebase::Instance()->RequireUpdate());
        // The late answer to the dependency check does not lead on to a fetch: no cache age was
        // ever passed.
        EXPECT_TRUE(remote.fetchCacheAges.empty());
    }
}

TEST(Startup, TheFirstScenesHoldersSurviveAndAReturnToItKeepsTheFirstOnes)
{
    Launch launch;
    launch.Store("privacyPolicy", 1);
    launch.Start();
    EXPECT_EQ(ConfigManager::Instance(), nullptr) << "none until its scene has started";
    // A few frames let the holders start and the remote settings come to an end, which the
    // assertion below requires before the scene is left.
    launch.harness.Step(4);
    ConfigManager* config = ConfigManager::Instance();
    LauncherFirebase* firebase = LauncherFirebase::Instance();
    ASSERT_NE(config, nullptr);
    ASSERT_NE(firebase, nullptr);
    EXPECT_EQ(config->starOnTextColor, launch.data.starOnTextColor);
    ASSERT_TRUE(firebase->HasEnded());

    // Back on the first scene from a later one: the copies go, the first holders stay, and the
    // start-up does not wait for the remote settings again.
    launch.RunToTheEnd();
    launch.harness.LoadScene("Boot");
    launch.harness.Step(2);
    // Comparing the pointers shows that the same objects are still there, not equal copies; the
    // counts of 1 show that the newly loaded ones are gone.
    EXPECT_EQ(ConfigManager::Instance(), config);
    EXPECT_EQ(LauncherFirebase::Instance(), firebase);
    EXPECT_EQ(launch.GetDevice().FindObjectsOfType<LauncherFirebase>().size(), 1u);
    EXPECT_EQ(launch.GetDevice().FindObjectsOfType<ConfigManager>().size(), 1u);
}

TEST(Startup, WithoutARemoteSettingsServiceTheFetchFailsAtOnce)
{
    // The capture is made before the device so that it hears all the device logs.
    LogCapture log;
    log.Silence();
    // A bare device with no fakes installed has no remote-settings service to ask, so one frame is
    // enough to fail.
    Device device;
    // Makes this the current device for as long as the static Instance calls below need it.
    Device::CurrentScope scope(device);
    device.CreateNode("LauncherFirebase")->AddComponent<LauncherFirebase>();
    device.Step(GameHarness::frameStep);
    ASSERT_NE(LauncherFirebase::Instance(), nullptr);
    EXPECT_EQ(LauncherFirebase::Instance()->Status(), LauncherFirebase::WAITSTATUS::Failed);
    EXPECT_FALSE(LauncherFirebase::Instance()->RequireUpdate());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Could not resolve all Firebase dependencies: no remote-settings service"));
}

TEST(Startup, AWhiteListReplacesTheListLowerCased)
{
    Launch launch;
    launch.fakes.deviceInfo.appVersion = "2.0.1";
    // The list as the service holds it: a JSON array, which reads as its text.
    ASSERT_TRUE(launch.Remote().SetRemoteValues(R"({"androidWhiteList201":[{"value":"Pixel-7"},{"value":"Tab S8"}]})"));
    launch.Start();
    launch.harness.Step(3);
    const LauncherFirebase* firebase = LauncherFirebase::Instance();
    ASSERT_EQ(firebase->Status(), LauncherFirebase::WAITSTATUS::Finished);
    ASSERT_EQ(firebase->whiteListedDevices.size(), 2u);
    // Names are kept in lower case and in the order of the list, so Pixel-7 is held as pixel-7;
    // the device's own name has to be lowered too before it is compared.
    EXPECT_EQ(firebase->whiteListedDevices[0].value, "pixel-7");
    EXPECT_EQ(firebase->whiteListedDevices[1].value, "tab s8");
    // The key drops the dots of the version: 2.0.1 gives 201.
    EXPECT_EQ(LauncherFirebase::WhiteListKey("2.0.1"), "androidWhiteList201");
}

TEST(Startup, TheBackKeyQuitsOnTheFirstSceneAndOverTheConsentPopup)
{
    for (bool consentOpen : {false, true})
    {
        SCOPED_TRACE(consentOpen ? "consent popup open" : "plain first scene");
        Launch launch;
        if (!consentOpen)
        {
            launch.Store("privacyPolicy", 1);
        }
        launch.Start();
        // With consent stored, 0.2 seconds is enough for the plain scene. Without it the wait has
        // to pass the 1.0 second at which the popup appears.
        launch.harness.RunFor(consentOpen ? 1.1 : 0.2);
        ASSERT_EQ(launch.harness.Find("PrivacyPopup(Clone)") != nullptr, consentOpen);
        // Checked before the key is pressed, so the request seen afterwards comes from the key.
        EXPECT_FALSE(launch.GetDevice().QuitRequested());
        launch.harness.Back();
        EXPECT_TRUE(launch.GetDevice().QuitRequested());
    }
}

TEST(Startup, TheConsentLinksOpenTheDocumentsOfTheSceneData)
{
    Launch launch;
    launch.Start();
    // The popup appears after 1 second, and the other half second gives it time to open before its
    // buttons are tapped.
    launch.harness.RunFor(1.5);
    ASSERT_TRUE(launch.harness.Tap("PrivacyPopup(Clone)/ButtonsGroup/TermsButton"));
    ASSERT_TRUE(launch.harness.Tap("PrivacyPopup(Clone)/ButtonsGroup/PrivacyButton"));
    EXPECT_EQ(launch.fakes.links.opened, (std::vector<std::string>{launch.data.termsLink, launch.data.privacyLink}));
    // Two empty links would also compare equal above, so the data itself is checked for content.
    EXPECT_FALSE(launch.data.termsLink.empty());
    // Reading the documents is not consent, so the key must still be absent.
    EXPECT_FALSE(StoredSettings::Has(launch.GetDevice().Settings(), PREFSKEYS::privacyPolicy));
}

TEST(Startup, TheUpdatePopupSpeaksTheStoredLanguageElseTheDevicesOwn)
{
    struct Case
    {
        std::optional<int> stored;
        int system;
        const char* title;
        const char* text;
    };
    // A stored language wins over the device's: 23 with device 10 gives Korean. One without a
    // translation gives English and does not fall back to the device: 26 with device 22 is
    // English, though a stored 22 gives Japanese. With nothing stored the device decides, so 34
    // gives Spanish and 99, which has no text, gives English.
    const Case cases[] = {
        {23, 10, "게임 업데이트", "계속하려면 게임을 업데이트하십시오"},
        {22, 10, "ゲームを更新", "続行するにはゲームを更新してください"},
        {34, 10, "ACTUALIZACIÓN", "Por favor, actualiza el juego para continuar."},
        {14, 34, "ACTUALISATION", "S'il te plaît, mette à jour le jeu pour continuer"},
        {28, 10, "ATUALIZAR JOGO", "Por favor, atualiza o jogo para continuar"},
        {21, 10, "AGGIORNA GIOCO", "Per favore, aggiorna il gioco per continuare"},
        {15, 34, "UPDATE GAME", "Please, update the game for continue"},
        {26, 22, "UPDATE GAME", "Please, update the game for continue"},
        {std::nullopt, 34, "ACTUALIZACIÓN", "Por favor, actualiza el juego para continuar."},
        {std::nullopt, 99, "UPDATE GAME", "Please, update the game for continue"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        Launch launch;
        if (c.stored)
        {
            launch.Store("Language", *c.stored);
        }
        // The cast lets the table hold plain numbers, including 99 for a language the popup has no
        // text for.
        launch.fakes.deviceInfo.language = static_cast<platform::SystemLanguage>(c.system);
        // The popup is created directly, without the first scene, and one frame passes before its
        // texts are read.
        Node* popup = launch.GetDevice().Instantiate("UpdatePopup");
        launch.harness.Step();
        const UpdatePopup* update = popup->GetComponent<UpdatePopup>();
        EXPECT_EQ(update->popupNameText->text, c.title);
        EXPECT_EQ(update->updateText->text, c.text);
    }
}
}
