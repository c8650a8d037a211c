/*
 * Builds the stage's heads-up display under a canvas and connects it to the StageManager.
 * StageHud::Build lays out the header, the regions for flag and palette, the booster bar and the
 * fireworks, and stores each part that changes during play in a field of the manager. Many parts
 * start hidden and wait there for the stage to show them. Lives, timer, points and boosters are
 * instantiated from "Hud/" templates, which must be registered before Build runs. Coordinates suit
 * a canvas 1080 units wide, with y growing downwards.
 */
#include "game/scenes/StageHud.h"

#include "engine/core/Device.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectLayout.h"
#include "game/frame/AlphaZigZagUI.h"
#include "game/frame/UIHandler.h"
#include "game/scenes/HudTemplates.h"
#include "game/scenes/IconGlyphs.h"
#include "game/scenes/SceneKit.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/ColorPointsUI.h"
#include "game/stage/LifesUIController.h"
#include "game/stage/StageManager.h"
#include "game/stage/TimerUIController.h"

namespace pq
{
namespace
{
constexpr Color headerColor{18, 36, 74, 255};
// Mostly transparent, so an unearned star is a faint outline shape and the opaque earned star on
// the same spot covers it.
constexpr Color starFrameColor{255, 255, 255, 70};
constexpr Color starColor{246, 176, 38, 255};

Node* Region(Node& parent, std::string name, Vec2 topLeft, Vec2 size)
{
    return StageHud::Region(parent, std::move(name), topLeft, size);
}

AlphaZigZagUI* Pulse(Node& node, Graphic* graphic)
{
    return StageHud::Pulse(node, graphic);
}

// Fills the header from top to bottom: the banner, then a row with pause, points, stars and lives
// or timer. Texts are created empty, as the manager supplies their content.
void BuildHeader(Node& canvas, StageManager& manager)
{
    Device& device = canvas.GetDevice();
    UiImage* panel = SceneKit::Panel(canvas, "Header", headerColor, {1080, 345}, {0, 0}, {0.5f, 0});
    // With the pivot on the top edge the panel hangs down from the top of the screen. A centred
    // pivot at this position would push half of its 345 units, 172.5, out of view.
    panel->GetNode().rect.pivot = {0.5f, 0};
    Node& head = panel->GetNode();

    // The mechanic's banner: the stage number and the mechanic's name between its two flags.
    UiImage* banner = SceneKit::Card(head, "HeadBgImage", SceneKit::teal, {1040, 229}, {}, 40);
    RectLayout::Place(banner->GetNode(), {0.5f, 0}, {0, 12}, {1040, 229});
    // Measured from its top edge the banner covers y 12 to 241 of the header, which leaves the
    // rest of the 345 units to the row below.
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

    Button* pause = SceneKit::IconButton(head, "PauseButton", SceneKit::Icon(device, glyphPause), SceneKit::slate, 100, {}, CallMember(&manager, &StageManager::OnPauseButtonClick));
    RectLayout::Place(pause->GetNode(), {0, 0}, {26, 244}, {100, 100});
    manager.pauseButton = pause;

    // The stars row: three frames, each with the star it earns and the flags still needed.
    Node* stars = head.CreateChild("StarsGroup");
    RectLayout::Place(*stars, {0.5f, 0}, {0, 249}, {300, 90});
    manager.starsGroup = stars;
    // A mission shows its one star in the middle.
    auto* starsRow = stars->AddComponent<HorizontalLayoutGroup>();
    starsRow->spacing = 4;
    // The frames are 96 wide with gaps of 4, a step of 100 that matches the offsets -100, 0 and
    // 100 given below. Three of them need 296 of the group's 300 units. When frames are hidden,
    // the remaining ones are centred again.
    starsRow->childAlignment = Alignment::MiddleCenter;
    // Builds one star: a faint outline with the earned star and the counter as its children, so
    // hiding the outline hides all three. The earned star and counter are written straight into
    // the manager's fields through the references, and the outline is returned.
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
    // The first outline isn't kept, because the first star remains on missions too; the other two
    // are stored so that the manager can take them away.
    frame("Star1", -100, manager.star1, manager.star1StarsLeft);
    manager.star2Main = frame("Star2", 0, manager.star2, manager.star2StarsLeft);
    manager.star3Main = frame("Star3", 100, manager.star3, manager.star3StarsLeft);
    // Only the first star's counter shows at the start; the lambda leaves all three hidden.
    manager.star1StarsLeft->GetNode().SetActive(true);

    Node* lifesParent = Region(head, "LifesParent", {695, 250}, {460, 96});
    // The region scales about its top left corner. At full size it would reach x 695 + 460 = 1155,
    // past the canvas; at 0.8 it ends at 695 + 368 = 1063.
    lifesParent->rect.localScale = {0.8f, 0.8f};
    Node* lifes = device.Instantiate("Hud/LifesRow", lifesParent);
    // The controller has to sit on the template's root, since it is used without a check. Its aura
    // is optional, and only a row that has one gets the pulse.
    auto* row = lifes->GetComponent<LifesUIController>();
    manager.lifesUIController = row;
    if (Node* aura = row->warningAura.Get())
    {
        Pulse(*aura, aura->GetComponent<UiImage>());
        manager.warningAura = aura;
    }

    // Occupies the same right end of the header as the lives row, at full scale because it ends at
    // x 1055.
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
    // The search includes inactive children, so the component is found whatever state the template
    // leaves them in.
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

    // These two belong to the canvas, not the header. They start at y 330, just above the header's
    // lower edge at 345, and extend below it.
    manager.extraTextParent = Region(canvas, "ExtraTextParent", {640, 330}, {420, 100});
    manager.scoreTextParent = Region(canvas, "ScoreTextParent", {140, 330}, {420, 100});
}

// Creates all five boosters for every stage and leaves them hidden. Because the bar is hidden too,
// a booster appears only when both it and the bar are active.
void BuildBoosterBar(Node& canvas, StageManager& manager)
{
    Device& device = canvas.GetDevice();
    Node* bar = Region(canvas, "BoosterGroup", {0, 1650}, {1080, 240});
    manager.boosterGroup = bar;
    // One row of the table below. The field is a reference, so the loop stores each booster
    // directly in the manager, and the order of the rows is the order in the bar.
    struct Slot
    {
        const char* templateName;
        Handle<BoosterButtonUI>& field;
        std::function<void()> onClick;
    };
    Slot slots[] = {
        {"Hud/SimpleEraser", manager.simpleEraser, CallMember(&manager, &StageManager::OnEraserButtonClick)},
        {"Hud/EraserBooster", manager.eraserBooster, CallMember(&manager, &StageManager::OnSuperEraserBoosterClick)},
        {"Hud/RocketBooster", manager.rocketBooster, CallMember(&manager, &StageManager::OnRocketBoosterButtonClick)},
        {"Hud/HintBooster", manager.hintBooster, CallMember(&manager, &StageManager::OnHintBoosterButtonClick)},
        {"Hud/WildCardBooster", manager.wildCardBooster, CallMember(&manager, &StageManager::OnWildCardBoosterClick)},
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
        // The count starts hidden, where the template has one, until something shows it.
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

// Two looping bursts at different heights and in different colours, hidden until the manager
// activates them.
void BuildFireworks(Node& canvas, StageManager& manager)
{
    auto fireworks = [&](std::string name, Vec2 centre, Color color) {
        Node* node = Region(canvas, std::move(name), centre, {10, 10});
        auto* emitter = node->AddComponent<ParticleEmitter>();
        emitter->loop = true;
        // Shorter than the particles' lifetime of 1.1 seconds, so a new burst begins while the
        // last one is still fading and the display has no empty moments.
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
}

// A node placed by its top left corner on the canvas (or in its parent's rectangle).
Node* StageHud::Region(Node& parent, std::string name, Vec2 topLeft, Vec2 size)
{
    Node* node = parent.CreateChild(std::move(name));
    RectLayout::Place(*node, {0, 0}, topLeft, size);
    // Makes the given position mean the top left corner: {90, 495} with size {900, 600} covers x
    // 90 to 990 and y 495 to 1095. It also makes a scale set later shrink the region towards that
    // corner.
    node->rect.pivot = {0, 0};
    return node;
}

// A pulsing glow or marker that starts hidden.
AlphaZigZagUI* StageHud::Pulse(Node& node, Graphic* graphic)
{
    // The alpha moves between 70 and 255, so an active pulse never vanishes completely. The node's
    // active state is left as it is, which makes showing and hiding the caller's task.
    auto* pulse = node.AddComponent<AlphaZigZagUI>();
    pulse->image = graphic;
    pulse->minAlpha = 70;
    pulse->maxAlpha = 255;
    pulse->speed = 6;
    return pulse;
}

// The regions follow one another down the canvas: name 365 to 475, flag 495 to 1095, palette 1120
// to 1620, boosters 1650 to 1890. The memory group has the flag's exact rectangle, so one can
// stand in for the other. The alert's centre, {540, 795}, is also the flag's centre, so moving the
// flag means moving both of these as well.
void StageHud::Build(Node& canvas, StageManager& manager)
{
    BuildHeader(canvas, manager);
    manager.flagNameParent = Region(canvas, "FlagNameParent", {110, 365}, {860, 110});
    manager.flagParent = Region(canvas, "FlagParent", {90, 495}, {900, 600});
    manager.flagMemoryGroup = Region(canvas, "FlagMemoryGroup", {90, 495}, {900, 600});
    manager.paletteParent = Region(canvas, "PaletteParent", {0, 1120}, {1080, 500});
    manager.flagAlertParent = Region(canvas, "FlagAlertParent", {220, 735}, {640, 120});
    BuildBoosterBar(canvas, manager);
    BuildFireworks(canvas, manager);
}
}
