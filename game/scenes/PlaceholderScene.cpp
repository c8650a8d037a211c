#include "engine/core/Device.h"
#include "engine/ui/Canvas.h"
#include "game/data/StoredSettings.h"
#include "game/frame/LoadingPopup.h"
#include "game/frame/PopupIdiom.h"
#include "game/frame/SceneController.h"
#include "game/frame/SettingsPopup.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/SceneKit.h"

#include <array>

// Stand-ins for the scenes that the start-up leads to, until their own builders are registered:
// a title and a way back to the first scene, so that the road out of the start-up runs.
namespace pq
{
namespace
{
// The one thing later launches need of the home screen: "firstOpen", stored a second after it
// opens, switches the update test of the start-up on.
class PlaceholderHome : public SceneController
{
public:
    void OnStart() override
    {
        RunAfter(1, [this] {
            SettingsStore& settings = GetDevice().Settings();
            if (!StoredSettings::Has(settings, PREFSKEYS::firstOpen))
            {
                StoredSettings::SetInt(settings, PREFSKEYS::firstOpen, 1);
            }
        });
    }
};

void BuildPlaceholder(Device& device, const std::string& sceneName)
{
    Canvas* canvas = Canvas::Create(device, "Canvas", 0);
    Node& root = canvas->GetNode();
    SceneKit::Backdrop(root, "Background", SceneKit::navy);
    SceneKit::Panel(root, "Band", SceneKit::gold, {1080, 24}, {0, -260});
    SceneKit::Label(root, "Title", sceneName, 76, SceneKit::paper, {960, 140}, {0, -380}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    SceneKit::Label(root, "Subtitle", "This screen is on its way", 44, SceneKit::gold, {900, 80}, {0, -160});
    Canvas* popups = Canvas::Create(device, "CanvasPopups", 10);

    SceneKit::TextButton(root, "BackButton", "Back to the start", SceneKit::slate, Color::White(), {620, 130}, {0, 520},
        [&device] { device.LoadScene("Boot"); });
    if (sceneName == "RandomAvatarScene")
    {
        SceneKit::TextButton(root, "ContinueButton", "Continue", SceneKit::teal, Color::White(), {620, 150}, {0, 120},
            [&device] { LoadingPopup::RequestTransition(device, "WorldSelectionScene"); });
    }
    if (sceneName == "WorldSelectionScene")
    {
        root.AddComponent<PlaceholderHome>();
        Handle<Node> popupParent(&popups->GetNode());
        SceneKit::TextButton(root, "SettingsButton", "Settings", SceneKit::teal, Color::White(), {620, 150}, {0, 120},
            [&device, popupParent] { PopupIdiom::OpenOnce(device, SettingsPopup::templateName, popupParent.Get()); });
    }
}
}

void RegisterPlaceholderScene()
{
    constexpr std::array<const char*, 6> scenes = {"WorldSelectionScene", "StageSelectionScene",
        "StageScene", "MultiLocalMenuScene", "MultiLocalGamePlayScene", "MultiOnLineScene"};
    for (const char* name : scenes)
    {
        // A scene's real builder wins, whichever registers first.
        if (SceneRegistry::Find(name) == nullptr)
        {
            SceneRegistry::Register(name, [sceneName = std::string(name)](Device& device) { BuildPlaceholder(device, sceneName); });
        }
    }
}
}
