/*
 * Drives sign-in, achievement reports, leaderboard scores and the service screens against a fake
 * game-services client. The fake records each call as a line of text, and its signedIn,
 * signInAnswer and answerMode fields decide what the managers hear back, so a test sets them
 * before the manager asks. An answer then shows up in the log, in the stored attempt count or as a
 * screen on the device. Start-up makes calls of its own, so tests either clear the recorded list
 * before acting or count calls by name.
 */
#include "engine/ui/Text.h"
#include "game/data/StorageManager.h"
#include "game/data/StoredSettings.h"
#include "game/data/WorldDataManager.h"
#include "game/services/AchievementsManager.h"
#include "game/services/LeaderboardManager.h"
#include "game/services/PlatformManager.h"
#include "tests/game/services/ServicesFixture.h"

namespace pq::testing
{
using platform::AnswerMode;

class GameServicesTest : public ServicesTest
{
protected:
    platform::FakeGameServices& Services() { return fakes.gameServices; }
    int TryLoginCount() { return StoredSettings::GetInt(Settings(), PREFSKEYS::tryLoginCount); }
};

TEST_F(GameServicesTest, SignInStartsOnceAfterTheDelayWithinTwoAttemptsOverLaunches)
{
    struct Case
    {
        const char* name;
        // Empty means the key is never written, as on a first launch, which is not the same as
        // storing 0.
        std::optional<int> storedCount;
        bool alreadySignedIn;
        bool answer;
        AnswerMode mode;
        int signIns;
        int countAfter;
        // Null leaves the log unchecked, for the rows in which no sign-in takes place.
        const char* logged;
    };
    // A failed attempt adds one to the count, from nothing to 1 and from 1 to 2, and at 2 a launch
    // no longer asks. A success sets 2 outright. In the fifth row the answer arrives while SignIn
    // is still running, so a manager that wrote its raised count after the call returned would
    // replace the 2 with 1.
    const Case cases[] = {
        {"first launch, failed", std::nullopt, false, false, AnswerMode::NextFrame, 1, 1, "Auth False"},
        {"second launch tries once more", 1, false, false, AnswerMode::NextFrame, 1, 2, "Auth False"},
        {"later launches never try", 2, false, true, AnswerMode::NextFrame, 0, 2, nullptr},
        {"a success marks the count 2", std::nullopt, false, true, AnswerMode::NextFrame, 1, 2, "Auth True"},
        {"an answer inside the call keeps its mark", std::nullopt, false, true, AnswerMode::Immediately, 1, 2, "Auth True"},
        {"a signed-in player is not asked again", std::nullopt, true, true, AnswerMode::NextFrame, 0, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each row is a launch of its own, with empty settings and its own fakes, so no count
        // leaks from one row into the next.
        GameHarness local;
        RegisterServicesTestScenes();
        platform::FakeServices installed = platform::InstallFakeServices(local.GetDevice());
        // The stored count and the fake's answers are in place before the scene loads, because the
        // managers may consult them from their first frame.
        if (c.storedCount)
        {
            StoredSettings::SetInt(local.GetDevice().Settings(), PREFSKEYS::tryLoginCount, *c.storedCount);
        }
        installed.gameServices.signedIn = c.alreadySignedIn;
        installed.gameServices.signInAnswer = c.answer;
        installed.gameServices.answerMode = c.mode;
        local.LoadScene(firstScene);
        // With a delay of 0.7 s this stops at 0.65 s, and the next run ends at 0.85 s, past the
        // moment of sign-in.
        local.RunFor(PlatformManager::loginDelay - 0.05);
        EXPECT_EQ(installed.gameServices.Count("Initialise"), 0) << "nothing before 0.7 s";
        local.RunFor(0.2);
        EXPECT_EQ(installed.gameServices.Count("SignIn"), c.signIns);
        // The client is set up once in every row, including those that never ask the player to
        // sign in.
        EXPECT_EQ(installed.gameServices.Count("Initialise"), 1);
        EXPECT_EQ(installed.gameServices.Count("SetDebugLog on"), 1);
        EXPECT_EQ(installed.gameServices.Count("Activate"), 1);
        EXPECT_EQ(StoredSettings::GetInt(local.GetDevice().Settings(), PREFSKEYS::tryLoginCount), c.countAfter);
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(local.Log().Contains(c.logged));
        }
        // The condition groups as (signIns > 0 && answer) ? 1 : 0, so only the fourth and fifth
        // rows expect a load. The third row would answer true but never asks.
        EXPECT_EQ(installed.gameServices.Count("LoadAchievements"), c.signIns > 0 && c.answer ? 1 : 0)
            << "a success loads the achievements of the scene's manager";
    }
}

TEST_F(GameServicesTest, TheSettingsButtonStartsNoSignInOnceTheAttemptsAreSpent)
{
    Services().signInAnswer = false;
    Start();
    // One second covers the automatic attempt, which fails and leaves the count at 1. The first
    // LoginPlatform uses the second attempt and raises it to 2, and the next one finds none left.
    harness.RunFor(1);
    PlatformManager::Instance()->LoginPlatform();
    harness.Step();
    EXPECT_EQ(TryLoginCount(), 2);
    EXPECT_EQ(Services().Count("SignIn"), 2);
    PlatformManager::Instance()->LoginPlatform();
    // No step is needed here, since a sign-in is recorded during the call that starts it.
    EXPECT_EQ(Services().Count("SignIn"), 2);
}

TEST_F(GameServicesTest, MissionsReportTheirAchievementWithTheTwoRenamings)
{
    Start();
    struct Case
    {
        const char* mission;
        // Null means that the mission must make no call at all.
        const char* reported;
    };
    // Of the three Caribe stages only the third reports, and under the shared name Caribe.
    // Himalaya is reported with the spelling Himlaya, which has to match the id text exactly, and
    // a name missing from the table is passed over silently.
    const Case cases[] = {
        {"Caribe1", nullptr},
        {"Caribe2", nullptr},
        {"Caribe3", "ReportProgress pennaquil.achievement.Caribe 100"},
        {"Himalaya", "ReportProgress pennaquil.achievement.Himlaya 100"},
        {"ConoSur", "ReportProgress pennaquil.achievement.ConoSur 100"},
        {"NoSuchMission", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mission);
        // Emptied for each case so that the whole list can be compared, which also rules out an
        // extra report.
        Services().calls.clear();
        AchievementsManager::Instance()->AddMissionAchievement(c.mission);
        if (c.reported == nullptr)
        {
            EXPECT_TRUE(Services().calls.empty());
        }
        else
        {
            EXPECT_EQ(Services().calls, std::vector<std::string>{c.reported});
        }
    }
    // The answers to the reports arrive a frame later, so their log line is checked once after the
    // loop.
    harness.Step();
    EXPECT_TRUE(harness.Log().Contains("Successfully reported achievement progress"));
}

TEST_F(GameServicesTest, EveryMissionOfTheMapHasAnAchievement)
{
    Start();
    // Reads the mission list of the game itself, so a mission added there without an achievement
    // record fails this test.
    const auto missions = json::Json::parse(*GetDevice().GetResources().LoadText("Scenes/SpecialMissions"));
    int reports = 0;
    for (const auto& mission : missions)
    {
        const std::string id = mission["levelId"].get<std::string>();
        // The calls are not cleared between missions, so the reports of one mission are the
        // difference of two counts.
        const int before = Services().Count("ReportProgress");
        AchievementsManager::Instance()->AddMissionAchievement(id);
        const int reported = Services().Count("ReportProgress") - before;
        EXPECT_EQ(reported, id == "Caribe1" || id == "Caribe2" ? 0 : 1) << id;
        reports += reported;
    }
    // The fixed total catches an empty or shortened mission list, which the loop alone would pass
    // without a single check.
    EXPECT_EQ(reports, 48);
}

TEST_F(GameServicesTest, TheTableKeepsTheFirstRecordOfAKeyAndAnUnreadableOneReportsNothing)
{
    // The scene is loaded without its first frame, because the manager reads its table in that
    // frame and the text has to be replaced before then.
    harness.LoadScene(firstScene);
    // Both records carry id 50, the key that AddMultiplayerAchievement looks up. The first one
    // wins, so best-1 is reported and best-2 never is.
    AchievementsManager::Instance()->achievementsDataTextAsset =
        R"({"items":[{"name":"first","id":50,"androidId":"best-1"},{"name":"second","id":50,"androidId":"best-2"}]})";
    harness.Step();
    AchievementsManager::Instance()->AddMultiplayerAchievement();
    EXPECT_EQ(Services().Count("ReportProgress best-1 100"), 1);
    EXPECT_EQ(Services().Count("ReportProgress best-2"), 0);

    // A second game with its own fakes and log, so the report made above cannot be counted here.
    GameHarness local;
    RegisterServicesTestScenes();
    platform::FakeServices installed = platform::InstallFakeServices(local.GetDevice());
    local.LoadScene(firstScene);
    AchievementsManager::Instance()->achievementsDataTextAsset = "{not json";
    local.Step();
    AchievementsManager::Instance()->AddMultiplayerAchievement();
    EXPECT_EQ(installed.gameServices.Count("ReportProgress"), 0);
    EXPECT_TRUE(local.Log().Contains(LogLevel::Error, "achievement table cannot be read"));
}

// Does not use the shared test class, because each case needs a scene built around its own list of
// worlds.
TEST(AllStarsAchievement, ReportedOnlyWhenTheStoredStarsEqualTheWorldTotal)
{
    struct Case
    {
        const char* name;
        const char* worlds;
        int stars;
        int reports;
    };
    const Case cases[] = {
        {"all stars", R"([{"id":"w1","stars":5}])", 5, 1},
        {"one star short", R"([{"id":"w1","stars":5}])", 4, 0},
        {"an empty world list does nothing", "[]", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameHarness harness;
        platform::FakeServices installed = platform::InstallFakeServices(harness.GetDevice());
        // Copied into a string that the scene builder captures by value, so the registered builder
        // owns its text and does not depend on the loop variable.
        const std::string worlds = c.worlds;
        SceneRegistry::Register("AllStarsScene", [worlds](Device& device) {
            device.CreateNode("StorageManager")->AddComponent<StorageManager>();
            device.CreateNode("WorldDataManager")->AddComponent<WorldDataManager>()->worldsDataTextAsset = worlds;
            BuildSceneServices(device);
        });
        harness.LoadScene("AllStarsScene");
        harness.Step();
        // The stars are split over two stages: 5 becomes 3 + 2 and 4 becomes 3 + 1. With 0 the
        // second part would be -3, so nothing is saved.
        if (c.stars > 0)
        {
            StorageManager::Instance()->SaveWorldData("w1", "w1s1", 3, 10, {}, {});
            StorageManager::Instance()->SaveWorldData("w1", "w1s2", c.stars - 3, 10, {}, {});
        }
        // In the last case the stored stars and the world total are both 0 and would count as
        // equal, so the empty world list has to be ruled out separately.
        AchievementsManager::Instance()->AddAllStarsCompleteAchievement();
        EXPECT_EQ(installed.gameServices.Count("ReportProgress pennaquil.achievement.AllStars 100"), c.reports);
    }
}

TEST_F(GameServicesTest, ScoresGoToTheBoardOfTheirLeague)
{
    Start();
    // The stage number after the s picks the board. Stages 10 and 11 share the first board, while
    // 25, 50, 100 and 152 each reach a different one.
    const std::pair<const char*, const char*> cases[] = {
        {"w1s10", "pennaquil.leaderboard.bronce"},
        {"w1s25", "pennaquil.leaderboard.silver"},
        {"w1s50", "pennaquil.leaderboard.gold"},
        {"w1s100", "pennaquil.leaderboard.platinum"},
        {"w1s152", "pennaquil.leaderboard.diamond"},
        {"w1s11", "pennaquil.leaderboard.bronce"},
    };
    for (const auto& [stage, board] : cases)
    {
        SCOPED_TRACE(stage);
        Services().calls.clear();
        LeaderboardManager::Instance()->SendScore(1200, stage);
        // Comparing the whole list shows that one score goes to one board and nowhere else.
        EXPECT_EQ(Services().calls, std::vector<std::string>{std::string("ReportScore ") + board + " 1200"});
    }
    harness.Step();
    EXPECT_TRUE(harness.Log().Contains("Reported score successfully"));

    Services().calls.clear();
    // Only the gold id is emptied, and w1s50 is the stage that leads to it, so SendScore finds no
    // board and makes no call.
    LeaderboardManager::Instance()->goldDivisionAndroidId.clear();
    LeaderboardManager::Instance()->SendScore(5, "w1s50");
    EXPECT_TRUE(Services().calls.empty()) << "an empty board id reports nothing";
    // A value without a board gives an empty id, the same result that makes SendScore stay silent.
    EXPECT_EQ(LeaderboardManager::Instance()->GetLeaderboardIdForPlatform(static_cast<LEADERBOARDID>(9)), "");
}

TEST_F(GameServicesTest, ScreensOpenWhenSignedInAndOtherwiseSignInFirst)
{
    // The automatic sign-in at start-up must fail, or the player would already be signed in when
    // the screen is first asked for.
    Services().signInAnswer = false;
    Start();
    harness.RunFor(1);
    Services().calls.clear();
    Services().signInAnswer = true;
    AchievementsManager::Instance()->ShowAchievements();
    // While signed out, the request turns into a sign-in and nothing else; the screen does not
    // open by itself afterwards, so the test asks again.
    EXPECT_EQ(Services().calls, std::vector<std::string>{"SignIn"});
    harness.Step();
    EXPECT_EQ(Services().Count("LoadAchievements"), 1);
    EXPECT_TRUE(harness.Log().Contains("Auth True"));

    Services().achievements = {{"pennaquil.achievement.ConoSur", 100, true}};
    AchievementsManager::Instance()->ShowAchievements();
    EXPECT_EQ(Services().Count("ShowAchievements"), 1);
    // The fake puts its screen up a frame after the request, so Find would come too early without
    // this step.
    harness.Step();
    Node* screen = harness.Find("GameServicesScreen(Clone)");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Find("Panel/Title")->GetComponent<Text>()->text, "Achievements");
    EXPECT_NE(screen->Find("Panel/List")->GetComponent<Text>()->text.find("ConoSur"), std::string::npos);
    ASSERT_TRUE(harness.Tap("GameServicesScreen(Clone)/Panel/CloseButton"));
    EXPECT_EQ(harness.Find("GameServicesScreen(Clone)"), nullptr);

    Services().scores = {{"pennaquil.leaderboard.gold", 1200}};
    LeaderboardManager::Instance()->ShowLeaderboard();
    harness.Step();
    // Looked up again because the earlier screen was removed by its close button and the old
    // pointer no longer refers to a live node.
    screen = harness.Find("GameServicesScreen(Clone)");
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(screen->Find("Panel/List")->GetComponent<Text>()->text.find("gold   1200"), std::string::npos);
}

TEST_F(GameServicesTest, ASignInAnswerAfterItsSceneHasGoneIsDropped)
{
    Services().signInAnswer = false;
    Start();
    harness.RunFor(1);
    // In manual mode the answer waits until AnswerAll, which lets the scene that asked go away
    // first.
    Services().answerMode = AnswerMode::Manual;
    Services().signInAnswer = true;
    AchievementsManager::Instance()->ShowAchievements();
    harness.LoadScene(nextScene);
    // From here on the list holds only what the late answer causes.
    Services().calls.clear();
    Services().AnswerAll();
    // The manager that asked has gone with its scene, and the one in the new scene must not act in
    // its place. The log line below shows that the answer did arrive.
    EXPECT_EQ(Services().Count("LoadAchievements"), 0);
    EXPECT_TRUE(harness.Log().Contains("Auth True"));
}

TEST_F(GameServicesTest, PerSceneManagersRegisterAgainInEachSceneAndReadNullOnceGone)
{
    Start();
    AchievementsManager* first = AchievementsManager::Instance();
    ASSERT_NE(first, nullptr);
    Node* extra = GetDevice().CreateNode("SecondAchievements");
    extra->AddComponent<AchievementsManager>();
    extra->AddComponent<LeaderboardManager>();
    // A surplus copy takes itself out during this frame, so the checks on the extra node have to
    // come after it.
    harness.Step();
    EXPECT_EQ(AchievementsManager::Instance(), first);
    EXPECT_EQ(extra->GetComponent<AchievementsManager>(), nullptr) << "a later copy removes only its component";
    EXPECT_EQ(extra->GetComponent<LeaderboardManager>(), nullptr);
    EXPECT_EQ(harness.Find("SecondAchievements"), extra);

    harness.LoadScene(nextScene);
    harness.Step();
    AchievementsManager* next = AchievementsManager::Instance();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next->achievements.size(), 0u) << "the new scene read its table";
    // The nodes are destroyed directly, with no scene change to build replacements, so Instance
    // has to fall back to null instead of keeping a stale pointer.
    GetDevice().Destroy(&next->GetNode());
    GetDevice().Destroy(&LeaderboardManager::Instance()->GetNode());
    harness.Step();
    EXPECT_EQ(AchievementsManager::Instance(), nullptr);
    EXPECT_EQ(LeaderboardManager::Instance(), nullptr);
    // The platform manager is persistent and is not affected by the loss of the per-scene
    // managers.
    EXPECT_NE(PlatformManager::Instance(), nullptr);
}

TEST_F(GameServicesTest, MarksStartFalseAtEveryLaunch)
{
    Start();
    EXPECT_FALSE(PlatformManager::Instance()->WasRate());
    EXPECT_FALSE(PlatformManager::Instance()->Loser());
    // This is the same mark that opening the rating popup sets.
    PlatformManager::Instance()->SetWasRate(true);
    EXPECT_TRUE(PlatformManager::Instance()->WasRate());
}
}
