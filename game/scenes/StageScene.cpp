#include "game/scenes/StageScene.h"

#include "engine/app/CommandLine.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectLayout.h"
#include "game/data/StageDataManager.h"
#include "game/frame/AlphaZigZagUI.h"
#include "game/scenes/HudTemplates.h"
#include "game/scenes/PersistentManagers.h"
#include "game/scenes/SceneKit.h"
#include "game/scenes/ServiceTemplates.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/ColorPointsUI.h"
#include "game/stage/HelpController.h"
#include "game/stage/LifesUIController.h"
#include "game/stage/StageManager.h"
#include "game/stage/TimerUIController.h"

// "StageScene": one single-player stage. The header holds the pause button, the stage number
// and mechanic name, the stars row, the lives row or timer and the colour points; under it come
// the flag name, the flag, the palette and the booster bar. Its delays are scene data
// ("Scenes/StageScene").
namespace pq
{
namespace
{
constexpr Color backgroundColor{58, 122, 196, 255};
constexpr Color headerColor{18, 36, 74, 255};
constexpr Color starFrameColor{255, 255, 255, 70};
constexpr Color starColor{246, 176, 38, 255};
constexpr Color counterColor{18, 36, 74, 255};
constexpr char32_t glyphPause = 0xF04C;
constexpr char32_t glyphStar = 0xF005;
constexpr char32_t glyphPointer = 0xF25A;

template <class F>
std::function<void()> Call(StageManager* manager, F member)
{
    return [target = Handle<StageManager>(manager), member] {
        if (StageManager* live = target.Get())
        {
            (live->*member)();
        }
    };
}

// A node placed by its top left corner on the canvas (or in its parent's rectangle).
Node* Region(Node& parent, std::string name, Vec2 topLeft, Vec2 size)
{
    Node* node = parent.CreateChild(std::move(name));
    RectLayout::Place(*node, {0, 0}, topLeft, size);
    node->rect.pivot = {0, 0};
    return node;
}

// A pulsing glow or marker that starts hidden.
AlphaZigZagUI* Pulse(Node& node, Graphic* graphic)
{
    auto* pulse = node.AddComponent<AlphaZigZagUI>();
    pulse->image = graphic;
    pulse->minAlpha = 70;
    pulse->maxAlpha = 255;
    pulse->speed = 6;
    return pulse;
}

void BuildHeader(Node& canvas, StageManager& manager)
{
    Device& device = canvas.GetDevice();
    UiImage* panel = SceneKit::Panel(canvas, "Header", headerColor, {1080, 345}, {0, 0}, {0.5f, 0});
    panel->GetNode().rect.pivot = {0.5f, 0};
    Node& head = panel->GetNode();

    // The mechanic's banner: the stage number and the mechanic's name between its two flags.
    UiImage* banner = SceneKit::Card(head, "HeadBgImage", SceneKit::teal, {1040, 229}, {}, 40);
    RectLayout::Place(banner->GetNode(), {0.5f, 0}, {0, 12}, {1040, 229});
    banner->GetNode().rect.pivot = {0.5f, 0};
    banner->raycastTarget = false;
    manager.headBgImage = banner;
    Node& title = banner->GetNode();

    UiImage* disc = SceneKit::Panel(title, "StageNumber", SceneKit::gold, {116, 116}, {}, {0.5f, 0});
    disc->sprite = SceneKit::Circle(116);
    disc->raycastTarget = false;
    disc->GetNode().rect.anchoredPosition = {0, 78};
    Text* number = SceneKit::Label(disc->GetNode(), "StageNameText", "", 60, Color::White(), {106, 86}, {}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    manager.stageNameText = number;
    Text* mission = SceneKit::Label(title, "MissionNameText", "", 54, Color::White(), {700, 90}, {}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    RectLayout::Place(mission->GetNode(), {0.5f, 0}, {0, 33}, {700, 90});
    mission->GetNode().SetActive(false);
    manager.missionNameText = mission;
    Text* mechanic = SceneKit::Label(title, "StageDynamicNameText", "", 44, Color::White(), {660, 64}, {}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    RectLayout::Place(mechanic->GetNode(), {0.5f, 0}, {0, 168}, {660, 64});
    manager.stageDynamicNameText = mechanic;

    Button* pause = SceneKit::IconButton(head, "PauseButton", SceneKit::Icon(device, glyphPause), SceneKit::slate, 100, {}, Call(&manager, &StageManager::OnPauseButtonClick));
    RectLayout::Place(pause->GetNode(), {0, 0}, {26, 244}, {100, 100});
    manager.pauseButton = pause;

    // The stars row: three frames, each with the star it earns and the flags still needed.
    Node* stars = head.CreateChild("StarsGroup");
    RectLayout::Place(*stars, {0.5f, 0}, {0, 249}, {300, 90});
    manager.starsGroup = stars;
    // A mission shows its one star in the middle.
    auto* starsRow = stars->AddComponent<HorizontalLayoutGroup>();
    starsRow->spacing = 4;
    starsRow->childAlignment = Alignment::MiddleCenter;
    auto frame = [&](std::string name, float x, Handle<Node>& earned, Handle<Text>& counter) {
        Text* outline = SceneKit::Label(*stars, name + "Main", IconGlyph(glyphStar), 80, starFrameColor, {96, 90}, {x, 0}, Alignment::MiddleCenter, "Fonts/Icons");
        outline->wrap = false;
        Text* full = SceneKit::Label(outline->GetNode(), name, IconGlyph(glyphStar), 80, starColor, {96, 90}, {}, Alignment::MiddleCenter, "Fonts/Icons");
        full->wrap = false;
        full->GetNode().SetActive(false);
        earned = &full->GetNode();
        Text* left = SceneKit::Label(outline->GetNode(), name + "StarsLeft", "", 32, Color::White(), {60, 46}, {0, 6}, Alignment::MiddleCenter, "Fonts/DefaultBold");
        left->GetNode().SetActive(false);
        counter = left;
        return &outline->GetNode();
    };
    frame("Star1", -100, manager.star1, manager.star1StarsLeft);
    manager.star2Main = frame("Star2", 0, manager.star2, manager.star2StarsLeft);
    manager.star3Main = frame("Star3", 100, manager.star3, manager.star3StarsLeft);
    manager.star1StarsLeft->GetNode().SetActive(true);

    Node* lifesParent = Region(head, "LifesParent", {695, 250}, {460, 96});
    lifesParent->rect.localScale = {0.8f, 0.8f};
    Node* lifes = device.Instantiate("Hud/LifesRow", lifesParent);
    auto* row = lifes->GetComponent<LifesUIController>();
    manager.lifesUIController = row;
    if (Node* aura = row->warningAura.Get())
    {
        Pulse(*aura, aura->GetComponent<UiImage>());
        manager.warningAura = aura;
    }

    Node* timerParent = Region(head, "TimerParent", {755, 250}, {300, 96});
    Node* timerNode = device.Instantiate("Hud/Timer", timerParent);
    auto* timer = timerNode->GetComponent<TimerUIController>();
    manager.timeUIController = timer;
    manager.timeLeftText = timer->timeLeftText;
    if (Node* aura = timer->warningAura.Get())
    {
        Pulse(*aura, aura->GetComponent<UiImage>());
    }

    Node* pointsParent = Region(head, "ColorPointsParent", {140, 256}, {250, 84});
    pointsParent->rect.localScale = {0.9f, 0.9f};
    Node* points = device.Instantiate("Hud/ColorPoints", pointsParent);
    manager.colorPointsUI = points->GetComponentInChildren<ColorPointsUI>(true);
    // Shown from the first point earned, on stages that earn points.
    points->SetActive(false);

    Text* score = SceneKit::Label(head, "ScoreText", "", 38, Color::White(), {300, 50}, {}, Alignment::MiddleLeft, "Fonts/DefaultBold");
    RectLayout::Place(score->GetNode(), {0, 0}, {140, 360}, {300, 50});
    score->GetNode().SetActive(false);
    manager.scoreText = score;
    Text* record = SceneKit::Label(head, "RecordText", "", 32, SceneKit::gold, {300, 46}, {}, Alignment::MiddleLeft, "Fonts/DefaultBold");
    RectLayout::Place(record->GetNode(), {0, 0}, {140, 405}, {300, 46});
    record->GetNode().SetActive(false);
    manager.recordText = record;

    manager.extraTextParent = Region(canvas, "ExtraTextParent", {640, 330}, {420, 100});
    manager.scoreTextParent = Region(canvas, "ScoreTextParent", {140, 330}, {420, 100});
}

void BuildBoosterBar(Node& canvas, StageManager& manager)
{
    Device& device = canvas.GetDevice();
    Node* bar = Region(canvas, "BoosterGroup", {0, 1650}, {1080, 240});
    manager.boosterGroup = bar;
    struct Slot
    {
        const char* templateName;
        Handle<BoosterButtonUI>& field;
        std::function<void()> onClick;
    };
    Slot slots[] = {
        {"Hud/SimpleEraser", manager.simpleEraser, Call(&manager, &StageManager::OnEraserButtonClick)},
        {"Hud/EraserBooster", manager.eraserBooster, Call(&manager, &StageManager::OnSuperEraserBoosterClick)},
        {"Hud/RocketBooster", manager.rocketBooster, Call(&manager, &StageManager::OnRocketBoosterButtonClick)},
        {"Hud/HintBooster", manager.hintBooster, Call(&manager, &StageManager::OnHintBoosterButtonClick)},
        {"Hud/WildCardBooster", manager.wildCardBooster, Call(&manager, &StageManager::OnWildCardBoosterClick)},
    };
    // The boosters a stage lists line up in the middle of the bar.
    auto* row = bar->AddComponent<HorizontalLayoutGroup>();
    row->spacing = 36;
    row->childAlignment = Alignment::MiddleCenter;
    for (size_t i = 0; i < std::size(slots); ++i)
    {
        Node* node = device.Instantiate(slots[i].templateName, bar);
        auto* booster = node->GetComponent<BoosterButtonUI>();
        if (Button* face = booster->boosterButton.Get())
        {
            face->AddListener(slots[i].onClick);
        }
        if (Node* count = booster->countGroup.Get())
        {
            count->SetActive(false);
        }
        slots[i].field = booster;
        // The stage shows the boosters it lists.
        node->SetActive(false);
    }
    bar->SetActive(false);
}

void BuildHelp(Node& canvas, StageManager& manager)
{
    Node* root = SceneKit::Stretched(canvas, "HelpController");
    auto* help = root->AddComponent<HelpController>();
    Node* top = root->CreateChild("TopHelpPath");
    // Between the flag and the palette.
    RectLayout::Place(*top, {0.5f, 0}, {0, 1100}, {960, 170});
    help->topHelpPath = top;
    Node* middle = root->CreateChild("MiddleHelpPath");
    RectLayout::Place(*middle, {0.5f, 0}, {0, 900}, {960, 170});
    help->middleHelpPath = middle;
    Node* bottom = root->CreateChild("BotHelpPath");
    // Over the booster bar.
    RectLayout::Place(*bottom, {0.5f, 1}, {0, -275}, {960, 170});
    help->botHelpPath = bottom;

    auto icon = [&](std::string name, Vec2 centre, Vec2 size, Color color) {
        Node* node = root->CreateChild(std::move(name));
        RectLayout::Place(*node, {0, 0}, centre, size);
        node->rect.pivot = {0.5f, 0.5f};
        auto* ring = node->AddComponent<UiImage>();
        ring->sprite = HudSprites::Ring();
        ring->color = color;
        ring->raycastTarget = false;
        AlphaZigZagUI* pulse = Pulse(*node, ring);
        node->SetActive(false);
        return pulse;
    };
    help->lifesHelpIcon = icon("LifesHelpIcon", {880, 290}, {440, 130}, SceneKit::gold);
    AlphaZigZagUI* name = icon("NameHelpIcon", {540, 420}, {150, 150}, SceneKit::gold);
    Text* pointer = SceneKit::Label(name->GetNode(), "Pointer", IconGlyph(glyphPointer), 90, Color::White(), {120, 120}, {0, 110}, Alignment::MiddleCenter, "Fonts/Icons");
    pointer->wrap = false;
    help->nameHelpIcon = name;
    help->getEraserBoosterIcon = icon("GetEraserBoosterIcon", {330, 1775}, {220, 220}, SceneKit::gold);

    Node* marker = root->CreateChild("TargetMarker");
    RectLayout::Place(*marker, {0, 0}, {0, 0}, {150, 150});
    marker->rect.pivot = {0.5f, 0.5f};
    auto* ring = marker->AddComponent<UiImage>();
    ring->sprite = HudSprites::Ring();
    ring->color = Color::White();
    ring->raycastTarget = false;
    Text* hand = SceneKit::Label(*marker, "Pointer", IconGlyph(glyphPointer), 90, Color::White(), {120, 120}, {40, 90}, Alignment::MiddleCenter, "Fonts/Icons");
    hand->wrap = false;
    marker->SetActive(false);
    help->targetMarker = marker;
    // The controller activates it at the end of the stage's start.
    root->SetActive(false);
    manager.helpController = root;
}

void BuildFireworks(Node& canvas, StageManager& manager)
{
    auto fireworks = [&](std::string name, Vec2 centre, Color color) {
        Node* node = Region(canvas, std::move(name), centre, {10, 10});
        auto* emitter = node->AddComponent<ParticleEmitter>();
        emitter->loop = true;
        emitter->cycleSeconds = 0.9f;
        emitter->burstCount = 40;
        emitter->lifetime = 1.1f;
        emitter->minSpeed = 250;
        emitter->maxSpeed = 650;
        emitter->gravity = {0, 500};
        emitter->size = 18;
        emitter->startColor = color;
        emitter->image = HudSprites::Disc();
        node->SetActive(false);
        return node;
    };
    manager.fireworks0 = fireworks("Fireworks0", {220, 520}, SceneKit::gold);
    manager.fireworks1 = fireworks("Fireworks1", {860, 620}, SceneKit::coral);
}

void BuildStageScene(Device& device)
{
    StageDataManager* catalogue = EnsurePersistentManagers(device);
    BuildSceneServices(device);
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
    Canvas* popups = Canvas::Create(device, "CanvasPopups", 10);

    Node* managerNode = device.CreateNode("StageManager");
    auto* manager = managerNode->AddComponent<StageManager>();
    manager->SetDelays(StageDelays::Load(device.GetResources()));
    manager->mainCanvas = &canvas;
    manager->canvasPopups = &popups->GetNode();
    manager->disableSpriteData = SceneKit::RoundedRect(490, 150, 40);

    BuildHeader(canvas, *manager);
    manager->flagNameParent = Region(canvas, "FlagNameParent", {110, 365}, {860, 110});
    manager->flagParent = Region(canvas, "FlagParent", {90, 495}, {900, 600});
    manager->flagMemoryGroup = Region(canvas, "FlagMemoryGroup", {90, 495}, {900, 600});
    manager->paletteParent = Region(canvas, "PaletteParent", {0, 1120}, {1080, 500});
    manager->flagAlertParent = Region(canvas, "FlagAlertParent", {220, 735}, {640, 120});
    BuildBoosterBar(canvas, *manager);
    BuildFireworks(canvas, *manager);
    BuildHelp(canvas, *manager);
}
}

void RegisterStageScene()
{
    SceneRegistry::Register("StageScene", BuildStageScene);
    RegisterStagePopupTemplates();
}
}
