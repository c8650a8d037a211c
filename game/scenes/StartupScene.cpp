/*
 * Builds the first scene: it loads the start-up timings, creates the managers and services that
 * outlive the scene, draws the logo and hands over to LogoSceneController. The data managers and
 * persistent services are created before the objects that belong to this scene. The controller is
 * added near the end, when the popup canvas and the reminder node it is given already exist.
 */
#include "game/scenes/StartupScene.h"

#include "engine/core/Device.h"
#include "engine/ui/Canvas.h"
#include "game/online/AutoPlay.h"
#include "game/frame/ConfigManager.h"
#include "game/frame/LauncherFirebase.h"
#include "game/frame/LogoSceneController.h"
#include "game/frame/QuitOnEscapeOrBack.h"
#include "game/scenes/FrameSceneData.h"
#include "game/scenes/PersistentManagers.h"
#include "game/scenes/SceneKit.h"
#include "game/scenes/ServiceTemplates.h"

namespace pq
{
namespace
{
// Draws a still picture from plain panels and labels. Nothing is returned, because nothing changes
// it later.
void BuildLogo(Device& device)
{
    Canvas* canvas = Canvas::Create(device, "Canvas", 0);
    Node& root = canvas->GetNode();
    SceneKit::Backdrop(root, "Background", SceneKit::navy);
    // A flag of no country: four quarters in the game's colours.
    Node* logo = root.CreateChild("Logo");
    SceneKit::Place(*logo, {600, 400}, {0, -260});
    // Each quarter is 300 by 200 and centred 150 and 100 from the middle, so the four tile the 600
    // by 400 logo with no gap. Negative y is the upper half.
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
    // Loaded first, because the remote settings, the text colour and the logo's duration below all
    // come from it.
    const StartupSceneData data = StartupSceneData::Load(device.GetResources());

    EnsureDataManagers(device);
    // The reminder manager's object waits, inactive, for the player's consent.
    Node* reminders = BuildPersistentServices(device).notificationManager;
    BuildSceneServices(device);
    auto* remote = device.CreateNode("LauncherFirebase")->AddComponent<LauncherFirebase>();
    // Set after AddComponent returns, so code that runs while the component is being added cannot
    // rely on it.
    remote->fetchTimeoutSeconds = data.fetchTimeoutSeconds;
    device.CreateNode("ConfigManager")->AddComponent<ConfigManager>()->starOnTextColor = data.starOnTextColor;

    BuildLogo(device);
    // The higher order keeps popups above the logo.
    Canvas* popups = Canvas::Create(device, "CanvasPopups", 10);

    Node* controllerNode = device.CreateNode("LogoSceneController");
    auto* controller = controllerNode->AddComponent<LogoSceneController>();
    controller->sceneDuration = data.sceneDuration;
    controller->canvasPopups = &popups->GetNode();
    // The controller receives the inactive node itself, so it can switch the reminders on later.
    controller->notificationManager = reminders;
    controllerNode->AddComponent<QuitOnEscapeOrBack>();
    // Comes last, when the scene it may act on is complete.
    AutoPlay::AddWhenAsked(device);
}
}

void RegisterStartupScene()
{
    // The scene is known to the registry as "Boot", not by the name of its builder.
    SceneRegistry::Register("Boot", BuildStartupScene);
}
}
