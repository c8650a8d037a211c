/*
 * Builds the node trees of the flag panel, the zone ring and the combo meter, and registers each
 * builder under a string key. A builder hangs children and components on the root it is given. The
 * panel and meter builders also store pointers to those parts in their controller component.
 * AddComboBar creates the meter through its key, so RegisterPaintTemplates has to run first. It
 * then moves the score nodes the stage manager already holds into the meter's row.
 */
#include "game/scenes/PaintTemplates.h"

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/Device.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/scenes/HudTemplates.h"
#include "game/stage/ComboBarUI.h"
#include "game/stage/MultiFlagUI.h"
#include "game/stage/StageManager.h"

namespace pq
{
namespace
{
constexpr Color barBackColor{18, 36, 74, 200};
constexpr Color zoneColor{255, 214, 64, 255};
// The stage's flag area, which a panel fills.
constexpr Vec2 panelSize{900, 600};

// A panel: two holders side by side, each taking half the flag area; the mechanic places the
// flags in them.
void BuildPanel(Node& root)
{
    RectLayout::Place(root, {0.5f, 0.5f}, {0, 0}, panelSize);
    root.rect.pivot = {0.5f, 0.5f};
    auto* panel = root.AddComponent<MultiFlagUI>();
    auto* animator = root.AddComponent<Animator>();
    // Clips are played by these strings, as SetTrigger("Show") does for the zone ring, so the
    // spelling "Succes" has to match in the code that triggers it.
    animator->AddClip("Show", {0.3f, {AnimationTrack::Fade(0, 1), AnimationTrack::Scale({0.8f, 0.8f}, {1, 1}, Easing::OutBack)}});
    animator->AddClip("Succes", {0.5f, {AnimationTrack::Scale({1, 1}, {1.06f, 1.06f}, Easing::OutBack)}});
    animator->AddClip("Fail", {0.4f, {AnimationTrack::Slide({-18, 0}, {0, 0}, Easing::OutBack)}});
    panel->animator = animator;
    // Each holder is 450 by 600 with its centre 225 units from the middle: Group1 spans -450 to 0
    // and Group2 spans 0 to 450, so they meet without overlapping.
    auto holder = [&](const char* name, float x) {
        Node* node = root.CreateChild(name);
        RectLayout::Place(*node, {0.5f, 0.5f}, {x, 0}, {panelSize.x / 2, panelSize.y});
        node->rect.pivot = {0.5f, 0.5f};
        return node;
    };
    panel->group1 = holder("Group1", -panelSize.x / 4);
    panel->group2 = holder("Group2", panelSize.x / 4);
}

// A pulsing ring over the highlighted region; it never takes a touch.
void BuildTargetedZone(Node& root)
{
    root.rect.sizeDelta = {130, 130};
    root.rect.pivot = {0.5f, 0.5f};
    auto* ring = root.AddComponent<UiImage>();
    ring->sprite = HudSprites::Ring();
    ring->color = zoneColor;
    ring->raycastTarget = false;
    auto* animator = root.AddComponent<Animator>();
    animator->AddClip("Show", {0.4f, {AnimationTrack::Fade(0, 1), AnimationTrack::Scale({1.6f, 1.6f}, {1, 1}, Easing::OutBack)}});
    // Triggered during the build, so the entrance needs no outside call: the ring closes from 208
    // units to 130 while fading in.
    animator->SetTrigger("Show");
}

// The combo meter: a disc behind a radial fill that drains, two tinted circles and the "xN" label.
void BuildComboBar(Node& root)
{
    root.rect.sizeDelta = {110, 110};
    auto* bar = root.AddComponent<ComboBarUI>();
    // The inset is taken off every side: in the 110 unit root, 18 leaves a 74 unit circle and 10
    // leaves 90. Calls run from back to front, because later siblings are drawn over earlier ones.
    auto image = [&](const char* name, std::shared_ptr<const Image> sprite, Color color, float inset) {
        Node* node = root.CreateChild(name);
        RectLayout::Stretch(*node, {inset, inset, inset, inset});
        auto* shown = node->AddComponent<UiImage>();
        shown->sprite = std::move(sprite);
        shown->color = color;
        shown->raycastTarget = false;
        return shown;
    };
    image("Background", HudSprites::Disc(), barBackColor, 0);
    UiImage* radial = image("RadialImage", HudSprites::Ring(), Color::White(), 0);
    radial->fillMethod = FillMethod::Radial360;
    radial->fillOrigin = FillOrigin::Top;
    // An empty fill keeps the ring invisible until the amount is raised.
    radial->fillAmount = 0;
    bar->radialImage = radial;
    bar->circle1 = image("Circle1", HudSprites::Disc(), Color::White(), 18);
    bar->circle2 = image("Circle2", HudSprites::Ring(), Color::White(), 10);
    Node* label = root.CreateChild("ComboText");
    RectLayout::Stretch(*label);
    auto* text = label->AddComponent<Text>();
    text->font = "Fonts/DefaultBold";
    text->fontSize = 40;
    text->color = Color::White();
    text->alignment = Alignment::MiddleCenter;
    text->wrap = false;
    text->text = "x1";
    bar->text = text;
}
}

void RegisterPaintTemplates()
{
    TemplateRegistry::Register("Stage/MultiFlags2", BuildPanel);
    TemplateRegistry::Register("Stage/MultiFlags4", BuildPanel);
    TemplateRegistry::Register("Stage/TargetedZone", BuildTargetedZone);
    TemplateRegistry::Register("Hud/ComboBar", BuildComboBar);
}

void AddComboBar(Node& canvas, StageManager& manager)
{
    // The combo row sits between the flag and the palette, clear of the flag's name banner: the
    // meter, the score, the record, and the score's floating points above them.
    Node* row = canvas.CreateChild("ComboRow");
    RectLayout::PlaceInParent(*row, {0, 1098}, {1080, 92});
    Node* bar = canvas.GetDevice().Instantiate("Hud/ComboBar", row);
    // Without an instance the controller pointer is left as it was, and the score texts are still
    // moved into the row.
    if (bar != nullptr)
    {
        RectLayout::PlaceInParent(*bar, {110, 0}, {92, 92});
        bar->SetActive(false);
        manager.comboBarUIController = bar->GetComponent<ComboBarUI>();
    }
    // Reparents first, so the new position is measured from the row's corner. A null node is
    // skipped, which lets a stage lack any of these texts.
    auto move = [row](Node* node, Vec2 topLeft, Vec2 size) {
        if (node != nullptr)
        {
            node->SetParent(row);
            RectLayout::PlaceInParent(*node, topLeft, size);
        }
    };
    // Score and record share the row's middle line at 46: 21 + 50 / 2 and 23 + 46 / 2. The score
    // ends at x 600, where the record begins.
    move(manager.scoreText ? &manager.scoreText->GetNode() : nullptr, {220, 21}, {380, 50});
    move(manager.recordText ? &manager.recordText->GetNode() : nullptr, {600, 23}, {380, 46});
    if (Text* record = manager.recordText.Get())
    {
        record->alignment = Alignment::MiddleRight;
    }
    // Spans -70 to 20 in the row, ending just above the score text at 21.
    move(manager.scoreTextParent.Get(), {220, -70}, {420, 90});
}
}
