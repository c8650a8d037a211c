#include "engine/core/Device.h"
#include "engine/ui/Canvas.h"
#include "game/data/WorldDataManager.h"
#include "game/frame/LoadingPopup.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/SceneKit.h"

#include <array>

// Stand-ins for the scenes that the start-up leads to, until their own builders are registered:
// a title and a way back, so that the road out of the start-up and the home screen runs.
namespace pq
{
namespace
{
// The screens the home screen opens go back to it; the flag editor goes back to where it was
// opened from.
std::string BackScene(const std::string& sceneName)
{
    if (sceneName == "CustomFlagScene")
    {
        const WorldDataManager* worlds = WorldDataManager::Instance();
        return worlds != nullptr ? worlds->PreviousAvatarScene() : "WorldSelectionScene";
    }
    if (sceneName == "MultiLocalMenuScene" || sceneName == "MultiOnLineScene")
    {
        return "WorldSelectionScene";
    }
    return "Boot";
}

std::string BackLabel(const std::string& sceneName)
{
    return BackScene(sceneName) == "Boot" ? "Back to the start" : "Back";
}

void BuildPlaceholder(Device& device, const std::string& sceneName)
{
    Canvas* canvas = Canvas::Create(device, "Canvas", 0);
    Node& root = canvas->GetNode();
    SceneKit::Backdrop(root, "Background", SceneKit::navy);
    SceneKit::Panel(root, "Band", SceneKit::gold, {1080, 24}, {0, -260});
    SceneKit::Label(root, "Title", sceneName, 76, SceneKit::paper, {960, 140}, {0, -380}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    SceneKit::Label(root, "Subtitle", "This screen is on its way", 44, SceneKit::gold, {900, 80}, {0, -160});
    Canvas::Create(device, "CanvasPopups", 10);

    SceneKit::TextButton(root, "BackButton", BackLabel(sceneName), SceneKit::slate, Color::White(), {620, 130}, {0, 520},
        [&device, sceneName] {
            const std::string back = BackScene(sceneName);
            if (back == "Boot")
            {
                device.LoadScene(back);
                return;
            }
            LoadingPopup::RequestTransition(device, back);
        });
    if (sceneName == "RandomAvatarScene")
    {
        SceneKit::TextButton(root, "ContinueButton", "Continue", SceneKit::teal, Color::White(), {620, 150}, {0, 120},
            [&device] { LoadingPopup::RequestTransition(device, "WorldSelectionScene"); });
    }
}
}

void RegisterPlaceholderScene()
{
    constexpr std::array<const char*, 3> scenes = {"StageScene", "MultiLocalMenuScene", "MultiLocalGamePlayScene"};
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
