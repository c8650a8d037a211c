/*
 * Checks two habits of the persistent managers: they keep one instance across scene loads and read
 * null after their node is destroyed, and they log and carry on when the device has no platform
 * services. The first test treats the managers alike through a table of accessors that return
 * Component pointers. The second sets up a plain Device by hand, because the shared test class
 * installs fakes in its constructor.
 */
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/FacebookManager.h"
#include "game/services/FxManager.h"
#include "game/services/NotificationManager.h"
#include "game/services/PlatformManager.h"
#include "game/services/SoundManager.h"
#include "tests/game/services/ServicesFixture.h"

namespace pq::testing
{
class ServiceManagersTest : public ServicesTest
{
protected:
    // Each persistent manager by the accessor the rest of the game uses.
    struct Manager
    {
        const char* name;
        // A function and not a stored pointer, so each call looks the instance up again and can
        // see it turn null.
        std::function<Component*()> instance;
    };
    static std::vector<Manager> Managers()
    {
        return {
            {"SoundManager", [] { return static_cast<Component*>(SoundManager::Instance()); }},
            {"FxManager", [] { return static_cast<Component*>(FxManager::Instance()); }},
            {"AnalyticsManager", [] { return static_cast<Component*>(AnalyticsManager::Instance()); }},
            {"AdsManager", [] { return static_cast<Component*>(AdsManager::Instance()); }},
            {"PlatformManager", [] { return static_cast<Component*>(PlatformManager::Instance()); }},
            {"FacebookManager", [] { return static_cast<Component*>(FacebookManager::Instance()); }},
            {"NotificationManager", [] { return static_cast<Component*>(NotificationManager::Instance()); }},
        };
    }
};

TEST_F(ServiceManagersTest, PersistentManagersSurviveSceneChangesAndReadNullOnceDestroyed)
{
    Start();
    // This manager's node waits for the player's consent. Without activation its accessor would
    // return null and its row would fail.
    testServices.notificationManager->SetActive(true);
    harness.Step();
    std::vector<Component*> first;
    for (const Manager& manager : Managers())
    {
        first.push_back(manager.instance());
        EXPECT_NE(first.back(), nullptr) << manager.name;
    }
    harness.LoadScene(nextScene);
    harness.Step();
    for (size_t i = 0; i < first.size(); ++i)
    {
        // The table lists the managers in a fixed order, so index i means the same manager as when
        // first was filled.
        EXPECT_EQ(Managers()[i].instance(), first[i]) << Managers()[i].name << " survives the scene change";
    }
    for (const Manager& manager : Managers())
    {
        // Destroys the whole node, and the frame that follows lets the removal take effect before
        // the accessors are read.
        GetDevice().Destroy(&manager.instance()->GetNode());
    }
    harness.Step();
    for (const Manager& manager : Managers())
    {
        EXPECT_EQ(manager.instance(), nullptr) << manager.name;
    }
}

TEST(ServiceManagersWithoutServices, ManagersLogAndCarryOnWhenTheDeviceHasNoPlatformServices)
{
    // Created before the device so that messages from its start-up are captured as well.
    LogCapture log;
    log.Silence();
    RegisterServicesTestScenes();
    // No fakes are installed on this device, which is the condition under test.
    Device device(DeviceOptions{.assetsDir = PENNAQUIL_BUILD_ASSETS, .seed = 1});
    Device::Use(device);
    device.LoadSceneImmediately(firstScene);
    testServices.notificationManager->SetActive(true);
    // The start handlers and the delayed sign-in of PlatformManager need frames to pass before
    // they can find their service missing.
    for (int frame = 0; frame < 60; ++frame)
    {
        device.Step(GameHarness::frameStep);
    }
    // These calls go to the ads, analytics and social managers. The platform and notification
    // managers are not called directly, so their messages have to come from the frames above.
    AdsManager::Instance()->ShowRewardedVideo(OwnedAction::Unbound([] {}), false);
    EXPECT_FALSE(AdsManager::Instance()->RewardedAdReady());
    AnalyticsManager::Instance()->UserLevelUp(10, false);
    FacebookManager::Instance()->OpenFacebookPage();
    EXPECT_TRUE(log.Contains("no rewarded-video service"));
    EXPECT_TRUE(log.Contains("no game-services client"));
    EXPECT_TRUE(log.Contains("no reminder service"));
    EXPECT_TRUE(log.Contains("no analytics service"));
    EXPECT_TRUE(log.Contains("no social-network client"));
}
}
