/*
 * Assembles the single-player stage around one StageManager and registers the scene together with
 * its popup templates. The persistent managers come first, because the level to play may be set in
 * their catalogue from the command line before the stage's manager exists. The manager then
 * receives its delays and canvases, and the display, the tutorial layer and the combo bar are
 * built under the main canvas and wired into it. Popups get a canvas of their own with a higher
 * order.
 */
#include "game/scenes/StageScene.h"

#include "engine/app/CommandLine.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectLayout.h"
#include "game/data/StageDataManager.h"
#include "game/frame/AlphaZigZagUI.h"
#include "game/scenes/HudTemplates.h"
#include "game/scenes/IconGlyphs.h"
#include "game/scenes/PaintTemplates.h"
#include "game/scenes/PersistentManagers.h"
#include "game/scenes/SceneKit.h"
#include "game/scenes/ServiceTemplates.h"
#include "game/scenes/StageHud.h"
#include "game/stage/HelpController.h"
#include "game/stage/StageManager.h"

// "StageScene": one single-player stage. The header holds the pause button, the stage number
// and mechanic name, the stars row, the lives row or timer and the colour points; under it come
// the flag name, the flag, the palette and the booster bar. Its delays are scene data
// ("Scenes/StageScene").
namespace pq
{
namespace
{
constexpr Color backgroundColor{58, 122, 196, 255};
constexpr Color counterColor{18, 36, 74, 255};

// Builds the tutorial layer over the whole canvas: three places for hint texts, rings that mark
// parts of the display, and a marker for a target. All of it hangs under one node, so switching
// that node on or off governs the tutorial as a whole.
void BuildHelp(Node& canvas, StageManager& manager)
{
    Node* root = SceneKit::Stretched(canvas, "HelpController");
    auto* help = root->AddComponent<HelpController>();
    Node* top = root->CreateChild("TopHelpPath");
    // Between the flag and the palette.
    RectLayout::Place(*top, {0.5f, 0}, {0, 1100}, {960, 170});
    help->topHelpPath = top;
    // Heights are measured down from the canvas top, so at 900 this path lies above the "top" one
    // at 1100.
    Node* middle = root->CreateChild("MiddleHelpPath");
    RectLayout::Place(*middle, {0.5f, 0}, {0, 900}, {960, 170});
    help->middleHelpPath = middle;
    Node* bottom = root->CreateChild("BotHelpPath");
    // Over the booster bar.
    RectLayout::Place(*bottom, {0.5f, 1}, {0, -275}, {960, 170});
    help->botHelpPath = bottom;

    // Makes a hidden, pulsing ring round a fixed canvas point. The point is not read from the
    // widget it marks, so moving that widget means changing the numbers here.
    auto icon = [&](std::string name, Vec2 centre, Vec2 size, Color color) {
        Node* node = root->CreateChild(std::move(name));
        RectLayout::Place(*node, {0, 0}, centre, size);
        // With the pivot in the middle, the given point is the ring's centre: {880, 290} with size
        // {440, 130} covers x from 660 to 1100 and y from 225 to 355.
        node->rect.pivot = {0.5f, 0.5f};
        auto* ring = node->AddComponent<UiImage>();
        ring->sprite = HudSprites::Ring();
        ring->color = color;
        // The ring lies over the controls it points at and must let taps through to them.
        ring->raycastTarget = false;
        AlphaZigZagUI* pulse = StageHud::Pulse(*node, ring);
        node->SetActive(false);
        return pulse;
    };
    help->lifesHelpIcon = icon("LifesHelpIcon", {880, 290}, {440, 130}, SceneKit::gold);
    AlphaZigZagUI* name = icon("NameHelpIcon", {540, 420}, {150, 150}, SceneKit::gold);
    // The hand is a child of the ring and so shows, hides and pulses with it. It sits 110 below
    // the centre, outside the ring's radius of 75.
    Text* pointer = SceneKit::Label(name->GetNode(), "Pointer", IconGlyph(glyphHandPointer), 90, Color::White(), {120, 120}, {0, 110}, Alignment::MiddleCenter, "Fonts/Icons");
    pointer->wrap = false;
    help->nameHelpIcon = name;
    help->getEraserBoosterIcon = icon("GetEraserBoosterIcon", {330, 1775}, {220, 220}, SceneKit::gold);

    // Unlike the rings above, this marker has no fixed place and no pulse. It waits hidden at the
    // canvas corner and needs a position before it is shown.
    Node* marker = root->CreateChild("TargetMarker");
    RectLayout::Place(*marker, {0, 0}, {0, 0}, {150, 150});
    marker->rect.pivot = {0.5f, 0.5f};
    auto* ring = marker->AddComponent<UiImage>();
    ring->sprite = HudSprites::Ring();
    ring->color = Color::White();
    ring->raycastTarget = false;
    Text* hand = SceneKit::Label(*marker, "Pointer", IconGlyph(glyphHandPointer), 90, Color::White(), {120, 120}, {40, 90}, Alignment::MiddleCenter, "Fonts/Icons");
    hand->wrap = false;
    marker->SetActive(false);
    help->targetMarker = marker;
    // The controller activates it at the end of the stage's start.
    root->SetActive(false);
    // The manager keeps the node and not the component, since it is the node that gets activated.
    manager.helpController = root;
}

void BuildStageScene(Device& device)
{
    StageDataManager* catalogue = EnsurePersistentManagers(device);
    BuildSceneServices(device);
    // Without options or a "stage" value the catalogue keeps its current level.
    if (GameOptions* options = device.Find<GameOptions>())
    {
        if (std::optional<std::string> stage = options->Take("stage"))
        {
            catalogue->SetCurrentLevelId(*stage);
        }
    }

    Canvas* canvasComponent = Canvas::Create(device, "Canvas", 0);
    Node& canvas = canvasComponent->GetNode();
    SceneKit::Backdrop(canvas, "Background", backgroundColor)->raycastTarget = false;
    // Order 10 against 0 draws the popups over everything on the main canvas.
    Canvas* popups = Canvas::Create(device, "CanvasPopups", 10);

    Node* managerNode = device.CreateNode("StageManager");
    auto* manager = managerNode->AddComponent<StageManager>();
    // Delays and canvases are set before the display is built, so the builders below receive a
    // manager that already has them.
    manager->SetDelays(StageDelays::Load(device.GetResources()));
    manager->mainCanvas = &canvas;
    manager->canvasPopups = &popups->GetNode();
    manager->disableSpriteData = SceneKit::RoundedRect(490, 150, 40);

    // The three calls add children to the same canvas in drawing order, so the help layer lies
    // over the display and the combo bar over both.
    StageHud::Build(canvas, *manager);
    BuildHelp(canvas, *manager);
    AddComboBar(canvas, *manager);
}
}

void RegisterStageScene()
{
    // The popups are registered along with the scene, so it cannot be registered here without the
    // templates it opens.
    SceneRegistry::Register("StageScene", BuildStageScene);
    RegisterStagePopupTemplates();
}
}
