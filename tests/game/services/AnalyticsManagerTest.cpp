/*
 * Checks which analytics events the game's reports turn into, and that a level milestone is sent
 * only once per installation. The tests call the manager directly and count events in a fake by
 * name, parameter and value; the sent-once rule rests on a mark in the stored settings, which the
 * tests read and delete. The last test uses the local services instead and reads the events back
 * from a file.
 */
#include "game/data/StoredSettings.h"
#include "game/services/AnalyticsManager.h"
#include "tests/game/services/ServicesFixture.h"

#include <fstream>

namespace pq::testing
{
class AnalyticsManagerTest : public ServicesTest
{
protected:
    // Starting in the constructor means the manager exists before a test body runs, so Analytics
    // can dereference the instance.
    AnalyticsManagerTest() { Start(); }
    AnalyticsManager& Analytics() { return *AnalyticsManager::Instance(); }
};

TEST_F(AnalyticsManagerTest, MilestonesComeFromTheSceneData)
{
    EXPECT_EQ(Analytics().levelsProgressReport, (std::vector<int>{5, 10, 25, 50, 75, 100, 125, 152}));
}

TEST_F(AnalyticsManagerTest, AMilestoneIsReportedOncePerInstallation)
{
    Analytics().UserLevelUp(25, false);
    EXPECT_EQ(analytics->Count("level_end", "Stage", 25), 1u);
    EXPECT_EQ(analytics->Count("Progress", "Level25", 1), 1u);
    EXPECT_EQ(analytics->events.front().name, "level_end") << "the level end goes first";
    // The mark has a key of its own for the milestone, made from the level number, and stores that
    // number. Finishing level 25 again sends another level_end but no Progress while the key
    // exists.
    EXPECT_EQ(StoredSettings::GetInt(Settings(), "LevelReach25"), 25);

    Analytics().UserLevelUp(25, false);
    EXPECT_EQ(analytics->Count("level_end", "Stage", 25), 2u);
    EXPECT_EQ(analytics->Count("Progress"), 1u);

    Settings().DeleteKey("LevelReach25");
    Analytics().UserLevelUp(25, false);
    EXPECT_EQ(analytics->Count("Progress"), 2u) << "without its mark the milestone reports again";
}

TEST_F(AnalyticsManagerTest, MissionsAndUnlistedStagesSendNoProgress)
{
    // 25 is a listed milestone, so only the mission flag can hold Progress back here. Stage 26
    // below is the opposite case: a normal stage that is not in the list.
    Analytics().UserLevelUp(25, true);
    EXPECT_EQ(analytics->Count("level_end", "Mission", 25), 1u);
    EXPECT_EQ(analytics->Count("level_end", "Stage", 25), 0u);
    Analytics().UserLevelUp(26, false);
    EXPECT_EQ(analytics->Count("Progress"), 0u);
    // Neither call may leave a mark, otherwise the real stage 25 would later go unreported.
    EXPECT_FALSE(StoredSettings::Has(Settings(), "LevelReach25"));
}

TEST_F(AnalyticsManagerTest, AStageListedTwiceStillReportsOnce)
{
    // The first entry sends the event and writes the mark, so the second entry for the same level
    // finds it and sends nothing.
    Analytics().levelsProgressReport = {10, 10};
    Analytics().UserLevelUp(10, false);
    EXPECT_EQ(analytics->Count("Progress", "Level10", 1), 1u);
}

TEST_F(AnalyticsManagerTest, TheOtherEventsCarryTheirOneParameter)
{
    Analytics().NewInstall();
    Analytics().ShareGame();
    Analytics().RateSucces();
    Analytics().RateDeclined();
    Analytics().AdmobRewardImpresion();
    Analytics().CbRewardImpresion();
    ASSERT_EQ(analytics->events.size(), 6u);
    EXPECT_EQ(analytics->events[0].name, "NewInstall");
    EXPECT_TRUE(analytics->events[0].parameters.empty());
    EXPECT_EQ(analytics->Count("share", "Share", 1), 1u);
    EXPECT_EQ(analytics->Count("Rate", "Succes", 1), 1u);
    EXPECT_EQ(analytics->Count("Rate", "Declined", 1), 1u);
    // Events keep the order of the calls, so index 2 is the accepted rating, after the install and
    // the share.
    EXPECT_EQ(analytics->events[2].parameters.size(), 1u) << "the rate event carries only its answer";
    EXPECT_EQ(analytics->Count("Admob", "Rewarded", 1), 1u);
    EXPECT_EQ(analytics->Count("Chartboost", "Rewarded", 1), 1u);
}

TEST_F(AnalyticsManagerTest, ALaterCopyRemovesOnlyItsComponent)
{
    AnalyticsManager* first = AnalyticsManager::Instance();
    Node* other = GetDevice().CreateNode("OtherAnalytics");
    other->AddComponent<AnalyticsManager>();
    // Gives the second copy a frame to notice the first and remove itself. Its node must survive,
    // since other components could be living on it.
    harness.Step();
    EXPECT_EQ(AnalyticsManager::Instance(), first);
    EXPECT_EQ(harness.Find("OtherAnalytics"), other);
    EXPECT_EQ(other->GetComponent<AnalyticsManager>(), nullptr);
}

TEST(LocalAnalyticsFile, EventsGoToTheDataFolderAsJsonLines)
{
    GameHarness harness;
    RegisterServicesTestScenes();
    platform::InstallLocalServices(harness.GetDevice());
    harness.LoadScene(firstScene);
    harness.Step();
    // Level 10 is a milestone, so this one call writes two lines: the level end first, then the
    // progress event.
    AnalyticsManager::Instance()->UserLevelUp(10, false);
    // The file is read while the harness is still alive, so the lines have to reach the disk as
    // events are sent and not only at shutdown.
    std::ifstream file(harness.DataDir() / "analytics.jsonl");
    std::string first;
    std::string second;
    ASSERT_TRUE(std::getline(file, first));
    ASSERT_TRUE(std::getline(file, second));
    EXPECT_NE(first.find("\"Stage\":10"), std::string::npos) << first;
    EXPECT_NE(second.find("\"Level10\":1"), std::string::npos) << second;
}
}
