#pragma once

#include "tests/support/GameHarness.h"

#include "engine/core/Device.h"
#include "engine/ui/Button.h"
#include "game/data/GameEnumerations.h"
#include "game/data/StageDataManager.h"
#include "game/data/StorageManager.h"
#include "game/data/StoredSettings.h"
#include "game/scenes/PersistentManagers.h"
#include "platform/PlatformServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pq::campaigntest
{
// The real game on a fresh save: the managers made as a scene entered directly makes them, the
// platform services faked, and progress written the way a won stage writes it.
class CampaignTest : public ::testing::Test
{
protected:
    CampaignTest()
    {
        EnsurePersistentManagers(harness.GetDevice());
        harness.Step();
    }

    Device& GetDevice() { return harness.GetDevice(); }
    SettingsStore& Settings() { return harness.GetDevice().Settings(); }
    StorageManager& Storage() { return *StorageManager::Instance(); }
    StageDataManager& Catalogue() { return *StageDataManager::Instance(); }

    // A stored result: the stars and the first `done` flags of the stage completed, the next
    // `failed` ones seen and failed.
    void Store(const std::string& stage, int stars, size_t done, size_t failed = 0)
    {
        const std::vector<FLAG_TYPE> flags = Catalogue().GetFlagsAtStage(stage);
        ASSERT_LE(done + failed, flags.size()) << stage;
        const std::vector<FLAG_TYPE> completed(flags.begin(), flags.begin() + static_cast<long>(done));
        const std::vector<FLAG_TYPE> viewed(flags.begin(), flags.begin() + static_cast<long>(done + failed));
        Storage().SaveWorldData("w1", stage, stars, static_cast<int>(done), completed, viewed);
    }
    // Every stage of the map up to and including `last` (by number) won with three stars.
    void StoreCampaignUpTo(int last)
    {
        for (const auto& [id, record] : Catalogue().StagesData())
        {
            if (record.Number() <= last && record.Stars().size() != 1)
            {
                Store(id, 3, Catalogue().GetFlagsAtStage(id).size());
            }
        }
    }

    // Marks that keep the stage map's visit from opening any prompt.
    void QuietVisit()
    {
        SetInt(PREFSKEYS::colorPointsView, 1);
        SetInt(PREFSKEYS::likeView, 2);
        SetInt(PREFSKEYS::tryShareCount, 1);
        StoredSettings::SetInt(Settings(), StoredSettings::Rate, 5);
    }

    void Enter(const char* scene, double seconds = 0.2)
    {
        harness.LoadScene(scene);
        harness.RunFor(seconds);
    }
    bool Active(std::string_view path) const
    {
        const Node* node = harness.Find(path);
        return node != nullptr && node->ActiveInHierarchy();
    }
    int Int(PREFSKEYS key) { return StoredSettings::GetInt(Settings(), key); }
    void SetInt(PREFSKEYS key, int value) { StoredSettings::SetInt(Settings(), key, value); }

    GameHarness harness;
    platform::FakeServices fakes{platform::InstallFakeServices(harness.GetDevice())};
};
}
