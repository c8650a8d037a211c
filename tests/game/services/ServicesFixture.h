#pragma once

#include "engine/core/Device.h"
#include "game/data/LocalizationManager.h"
#include "game/data/StorageManager.h"
#include "game/data/WorldDataManager.h"
#include "game/scenes/ServiceTemplates.h"
#include "platform/PlatformServices.h"
#include "platform/ads/FakeRewardedVideos.h"
#include "platform/analytics/FakeAnalytics.h"
#include "platform/apps/FakeInstalledApps.h"
#include "platform/core/MainThreadPump.h"
#include "platform/gameservices/FakeGameServices.h"
#include "platform/links/FakeLinkOpener.h"
#include "platform/reminders/FakeReminders.h"
#include "platform/share/FakeShareService.h"
#include "platform/social/FakeSocialNetwork.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <memory>

namespace pq::testing
{
inline constexpr const char* firstScene = "ServicesTestFirstScene";
inline constexpr const char* nextScene = "ServicesTestNextScene";
inline PersistentServices testServices;

// A first scene with the data managers the services read and the service managers, and a later
// scene with only the per-scene services.
inline void RegisterServicesTestScenes()
{
    SceneRegistry::Register(firstScene, [](Device& device) {
        device.CreateNode("StorageManager")->AddComponent<StorageManager>();
        device.CreateNode("WorldDataManager")->AddComponent<WorldDataManager>()->worldsDataTextAsset =
            device.GetResources().LoadText("Scenes/Worlds");
        device.CreateNode("LocalizationManager")->AddComponent<LocalizationManager>()->deviceLanguage = LocalizationManager::English;
        testServices = BuildPersistentServices(device);
        BuildSceneServices(device);
    });
    SceneRegistry::Register(nextScene, [](Device& device) { BuildSceneServices(device); });
}

// A headless game whose first scene holds the service managers, with fakes in place of the
// outside services. Tests set stored settings or fakes first, then call Start.
class ServicesTest : public ::testing::Test
{
protected:
    ServicesTest() : fakes(platform::InstallFakeServices(harness.GetDevice()))
    {
        RegisterServicesTestScenes();
    }

    Device& GetDevice() { return harness.GetDevice(); }
    SettingsStore& Settings() { return harness.GetDevice().Settings(); }

    // Loads the first scene and runs its first frame, so every start handler has run.
    void Start()
    {
        harness.LoadScene(firstScene);
        harness.Step();
    }

    GameHarness harness;
    platform::FakeServices fakes;
    platform::FakeAnalytics* analytics = &fakes.analytics;
    platform::FakeRewardedVideos* videos = &fakes.ads;
};
}
