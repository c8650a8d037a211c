/*
 * Creates the long-lived managers on demand. Each type is looked up on the device first; where
 * none is found, a named node is made, the component added and its text or language set before the
 * creation batch closes. The fuller call then adds the services. Both calls return the stage
 * catalogue, whether new or already there.
 */
#include "game/scenes/PersistentManagers.h"

#include "engine/core/Device.h"
#include "game/data/ColorLibrary.h"
#include "game/data/LocalizationManager.h"
#include "game/data/RewardManager.h"
#include "game/data/StageDataManager.h"
#include "game/data/StageMultiLocalDataManager.h"
#include "game/data/StageOnLineDataManager.h"
#include "game/data/StorageManager.h"
#include "game/data/WorldDataManager.h"
#include "game/frame/FramePlatform.h"
#include "game/scenes/SceneKit.h"
#include "game/scenes/ServiceTemplates.h"
#include "game/services/SoundManager.h"
#include "game/stage/MiniFlagManager.h"

namespace pq
{
namespace
{
// The lookup goes by type, so the name matters only for a new node. An existing instance is
// returned as it is.
template <class T>
T* EnsureManager(Device& device, const char* name)
{
    if (T* existing = device.Instance<T>())
    {
        return existing;
    }
    return device.CreateNode(name)->AddComponent<T>();
}
}

StageDataManager* EnsureDataManagers(Device& device)
{
    // Each manager reads its scene data when it is created, so the data is set first: outside a
    // builder (a test, say), the managers are made in a creation batch of their own.
    struct Batch
    {
        Device& device;
        explicit Batch(Device& d) : device(d) { device.BeginCreationBatch(); }
        ~Batch() { device.EndCreationBatch(); }
        // A copy would close the same batch a second time.
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
    // Lives until the function returns, so the assignments below fall inside the batch, and closes
    // it on an exception too.
    const Batch batch(device);
    Resources& resources = device.GetResources();
    EnsureManager<StorageManager>(device, "StorageManager");
    // Tested here as well as in EnsureManager, so that the text is loaded and set only for a new
    // manager. The similar blocks below work the same way.
    if (device.Instance<WorldDataManager>() == nullptr)
    {
        EnsureManager<WorldDataManager>(device, "WorldDataManager")->worldsDataTextAsset = resources.LoadText("Scenes/Worlds");
    }
    StageDataManager* catalogue = device.Instance<StageDataManager>();
    if (catalogue == nullptr)
    {
        catalogue = EnsureManager<StageDataManager>(device, "StageDataManager");
        catalogue->specialMissionTextAsset = resources.LoadText("Scenes/SpecialMissions");
    }
    if (device.Instance<StageMultiLocalDataManager>() == nullptr)
    {
        EnsureManager<StageMultiLocalDataManager>(device, "StageMultiLocalDataManager")->dificultyMapTextAsset =
            resources.LoadText("Scenes/LocalMultiplayerDificulty");
    }
    if (device.Instance<StageOnLineDataManager>() == nullptr)
    {
        EnsureManager<StageOnLineDataManager>(device, "StageOnLineDataManager")->dificultyMapTextAsset =
            resources.LoadText("Scenes/OnLineMultiplayerDificulty");
    }
    if (device.Instance<LocalizationManager>() == nullptr)
    {
        EnsureManager<LocalizationManager>(device, "LocalizationManager")->deviceLanguage = FramePlatform::SystemLanguage(device);
    }
    if (device.Instance<RewardManager>() == nullptr)
    {
        EnsureManager<RewardManager>(device, "RewardManager")->flagRewardsTextAsset = resources.LoadText("Scenes/RewardFlags");
    }
    EnsureManager<ColorLibrary>(device, "ColorLibrary");
    MiniFlagManager* miniFlags = EnsureManager<MiniFlagManager>(device, "MiniFlagManager");
    // Tests the sprite, not the manager: a manager that existed without one still gets it, and a
    // sprite already set stays.
    if (!miniFlags->unknownFlagSprite)
    {
        // The question mark of a flag not yet seen.
        miniFlags->unknownFlagSprite = SceneKit::Icon(device, 0xF059);
    }
    return catalogue;
}

StageDataManager* EnsurePersistentManagers(Device& device)
{
    StageDataManager* catalogue = EnsureDataManagers(device);
    // The sound manager stands for the whole set of services: while it exists, none of them is
    // built here.
    if (device.Instance<SoundManager>() == nullptr)
    {
        BuildPersistentServices(device);
    }
    return catalogue;
}
}
