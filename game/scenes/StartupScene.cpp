#include "game/scenes/StartupScene.h"

#include "engine/core/Device.h"
#include "engine/ui/Canvas.h"
#include "game/data/ColorLibrary.h"
#include "game/data/LocalizationManager.h"
#include "game/data/RewardManager.h"
#include "game/data/StageDataManager.h"
#include "game/data/StageMultiLocalDataManager.h"
#include "game/data/StageOnLineDataManager.h"
#include "game/data/StorageManager.h"
#include "game/data/WorldDataManager.h"
#include "game/frame/ConfigManager.h"
#include "game/frame/FramePlatform.h"
#include "game/frame/LauncherFirebase.h"
#include "game/frame/LogoSceneController.h"
#include "game/frame/QuitOnEscapeOrBack.h"
#include "game/scenes/FrameSceneData.h"
#include "game/scenes/SceneKit.h"
#include "game/scenes/ServiceTemplates.h"
#include "game/stage/MiniFlagManager.h"

namespace pq
{
namespace
{
void BuildLogo(Device& device)
{
    Canvas* canvas = Canvas::Create(device, "Canvas", 0);
    Node& root = canvas->GetNode();
    SceneKit::Backdrop(root, "Background", SceneKit::navy);
    // A flag of no country: four quarters in the game's colours.
    Node* logo = root.CreateChild("Logo");
    SceneKit::Place(*logo, {600, 400}, {0, -260});
    SceneKit::Panel(*logo, "QuarterTeal", SceneKit::teal, {300, 200}, {-150, -100});
    SceneKit::Panel(*logo, "QuarterPaper", SceneKit::paper, {300, 200}, {150, -100});
    SceneKit::Panel(*logo, "QuarterGold", SceneKit::gold, {300, 200}, {-150, 100});
    SceneKit::Panel(*logo, "QuarterCoral", SceneKit::coral, {300, 200}, {150, 100});
    SceneKit::Panel(root, "Band", SceneKit::gold, {1080, 24}, {0, 60});
    SceneKit::Label(root, "Title", "Pennaquil", 150, SceneKit::paper, {960, 200}, {0, 220}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    SceneKit::Label(root, "Subtitle", "The flags of the world", 52, SceneKit::gold, {900, 90}, {0, 360});
}

void BuildStartupScene(Device& device)
{
    const StartupSceneData data = StartupSceneData::Load(device.GetResources());

    // The save store first: the managers after it read the progress at their creation, and the
    // world list before the stage catalogue, which loads the current world's stages.
    Resources& resources = device.GetResources();
    device.CreateNode("StorageManager")->AddComponent<StorageManager>();
    device.CreateNode("WorldDataManager")->AddComponent<WorldDataManager>()->worldsDataTextAsset = resources.LoadText("Scenes/Worlds");
    device.CreateNode("StageDataManager")->AddComponent<StageDataManager>()->specialMissionTextAsset = resources.LoadText("Scenes/SpecialMissions");
    device.CreateNode("StageMultiLocalDataManager")->AddComponent<StageMultiLocalDataManager>()->dificultyMapTextAsset =
        resources.LoadText("Scenes/LocalMultiplayerDificulty");
    device.CreateNode("StageOnLineDataManager")->AddComponent<StageOnLineDataManager>()->dificultyMapTextAsset =
        resources.LoadText("Scenes/OnLineMultiplayerDificulty");
    device.CreateNode("LocalizationManager")->AddComponent<LocalizationManager>()->deviceLanguage = FramePlatform::SystemLanguage(device);
    device.CreateNode("RewardManager")->AddComponent<RewardManager>()->flagRewardsTextAsset = resources.LoadText("Scenes/RewardFlags");
    device.CreateNode("ColorLibrary")->AddComponent<ColorLibrary>();
    device.CreateNode("MiniFlagManager")->AddComponent<MiniFlagManager>();
    // The reminder manager's object waits, inactive, for the player's consent.
    Node* reminders = BuildPersistentServices(device).notificationManager;
    BuildSceneServices(device);
    auto* remote = device.CreateNode("LauncherFirebase")->AddComponent<LauncherFirebase>();
    remote->fetchTimeoutSeconds = data.fetchTimeoutSeconds;
    device.CreateNode("ConfigManager")->AddComponent<ConfigManager>()->starOnTextColor = data.starOnTextColor;

    BuildLogo(device);
    Canvas* popups = Canvas::Create(device, "CanvasPopups", 10);

    Node* controllerNode = device.CreateNode("LogoSceneController");
    auto* controller = controllerNode->AddComponent<LogoSceneController>();
    controller->sceneDuration = data.sceneDuration;
    controller->canvasPopups = &popups->GetNode();
    controller->notificationManager = reminders;
    controllerNode->AddComponent<QuitOnEscapeOrBack>();
}
}

void RegisterStartupScene()
{
    SceneRegistry::Register("Boot", BuildStartupScene);
}
}
