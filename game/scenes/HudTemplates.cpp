/*
 * Builds the node trees of the stage's heads-up widgets and paints the white sprites they are made
 * of. RegisterHudTemplates ties each "Hud/..." name to a builder, which receives an empty root,
 * sizes it, adds the widget's controller component and hands that component pointers to the
 * children it will drive. The sprites come from Paint, which turns a coverage function into a
 * smooth-edged image; HudSprites keeps the results for the life of the process, so widgets share
 * them and differ by tint. IconGlyph supplies the text for icons, which are drawn as letters of an
 * icon font.
 */
#include "game/scenes/HudTemplates.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/ColorPointsUI.h"
#include "game/stage/CountDownUI.h"
#include "game/stage/FlagNameTextUI.h"
#include "game/stage/LifesUIController.h"
#include "game/stage/TimerUIController.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <tuple>

namespace pq
{
namespace
{
// The look of the stage's interface.
constexpr Color panelColor{18, 36, 74, 220};
constexpr Color accentColor{246, 176, 38, 255};
constexpr Color lifeColor{236, 64, 82, 255};
// The faint outline of a lost life: white at alpha 70 of 255, about 27 percent.
constexpr Color emptyLifeColor{255, 255, 255, 70};
constexpr Color boosterColor{255, 255, 255, 255};
constexpr Color boosterIconColor{30, 62, 122, 255};
constexpr Color badgeColor{236, 64, 82, 255};
// Partly transparent, so the booster's face still shows through while it cools down.
constexpr Color coolDownColor{10, 20, 40, 150};

// Floating texts remove themselves after this long when their creator does not do it sooner.
constexpr double floatingTextLifetime = 3.0;

// Code points for this file's icons; AddIcon passes them through IconGlyph to get text.
constexpr char32_t iconClock = 0xF017;
constexpr char32_t iconHint = 0xF0EB;
constexpr char32_t iconRocket = 0xF135;
constexpr char32_t iconWildCard = 0xF074;
constexpr char32_t iconSuperEraser = 0xF0D0;
constexpr char32_t iconEraser = 0xF12D;
constexpr char32_t iconHourglass = 0xF254;
constexpr char32_t iconBrush = 0xF1FC;
constexpr char32_t iconPointer = 0xF25A;

// Paints a white shape from its coverage of each pixel (0 outside, 1 inside), sampled 4x4.
std::shared_ptr<const Image> Paint(int width, int height, const std::function<float(float x, float y)>& coverage,
    const std::function<Color(float x, float y, float cover)>& shade = {})
{
    // Four bytes per pixel, row by row. The sizes are widened to size_t before multiplying, so the
    // product is not computed in int.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    constexpr int samples = 4;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            float sum = 0;
            for (int sy = 0; sy < samples; ++sy)
            {
                for (int sx = 0; sx < samples; ++sx)
                {
                    // Samples sit at the centres of a 4x4 grid inside the pixel: for x = 0 they
                    // fall 0.125, 0.375, 0.625 and 0.875 of a pixel from the left edge. Dividing
                    // by the size gives coordinates from 0 to 1 across the image.
                    const float px = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / samples) / static_cast<float>(width);
                    const float py = (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / samples) / static_cast<float>(height);
                    // Shapes return distances in pixels, far outside 0 to 1: the middle of Disc
                    // gives about 64. Without the clamp one inner sample would outweigh the outer
                    // ones and the edge would lose its smoothness.
                    sum += std::clamp(coverage(px, py), 0.0f, 1.0f);
                }
            }
            const float cover = sum / (samples * samples);
            const float cx = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const float cy = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            // Without a shade function the pixel is white and coverage becomes alpha: 8 of 16
            // samples inside gives 0.5, stored as 128. A shade function gets the pixel's centre
            // and its averaged coverage, and decides the whole colour, alpha included.
            const Color c = shade ? shade(cx, cy, cover) : Color::White().WithAlpha(static_cast<uint8_t>(std::lround(cover * 255)));
            uint8_t* p = pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return std::make_shared<Image>(width, height, std::move(pixels));
}

// In fractions of the image: 0 in the middle, 0.5 where the inscribed circle touches the sides,
// about 0.71 in the corners.
float DistanceFromCentre(float x, float y)
{
    return std::hypot(x - 0.5f, y - 0.5f);
}

// Opacity of a keyframed fade: in, hold, out.
AnimationTrack FadeInOut(float inEnd, float outStart)
{
    // Key times are fractions of the clip, not seconds. In the 1.6 s clip of BuildFloatingText,
    // 0.1 and 0.65 mean fully opaque from 0.16 s to 1.04 s. inEnd must come before outStart to
    // keep the keys in order.
    return {AnimatedProperty::Fade, {{0, {0, 0}}, {inEnd, {1, 0}}, {outStart, {1, 0}}, {1, {0, 0}}}, Easing::Linear};
}

// Plays one clip of its node's animator when the node starts (entrances of floating texts).
class IntroClip : public Component
{
public:
    // Builders set this right after adding the component; it is read in OnStart, so it must be set
    // before the node starts.
    std::string clip;

    void OnStart() override
    {
        // A node without an Animator simply shows with no entrance.
        if (auto* animator = GetNode().GetComponent<Animator>())
        {
            animator->Play(clip);
        }
    }
};

// Adds a child that shows the sprite in the given tint; the caller sets its rectangle. Raycasts
// are left at the component's default, so callers turn them off for decoration. In this file the
// booster's face is the one image that keeps the default, because its button needs the presses.
UiImage* AddImage(Node& parent, std::string name, std::shared_ptr<const Image> sprite, Color color)
{
    Node* node = parent.CreateChild(std::move(name));
    auto* image = node->AddComponent<UiImage>();
    image->sprite = std::move(sprite);
    image->color = color;
    return image;
}

// Adds a text child with no content and no rectangle of its own yet. It never takes raycasts, so a
// label or icon lying over a button does not catch the press meant for it.
Text* AddText(Node& parent, std::string name, std::string font, int size, Color color, Alignment alignment)
{
    Node* node = parent.CreateChild(std::move(name));
    auto* text = node->AddComponent<Text>();
    text->font = std::move(font);
    text->fontSize = size;
    // Caps best-fit sizing at the requested size, so a text that turns bestFit on, as in
    // AddFloatingTextPanel, can shrink but not grow.
    text->maxSize = size;
    text->color = color;
    text->alignment = alignment;
    text->raycastTarget = false;
    return text;
}

// An icon is a single glyph of the icon font, so wrapping is off.
Text* AddIcon(Node& parent, std::string name, char32_t glyph, int size, Color color)
{
    Text* text = AddText(parent, std::move(name), "Fonts/Icons", size, color, Alignment::MiddleCenter);
    text->text = IconGlyph(glyph);
    text->wrap = false;
    return text;
}

// The 76 by 70 size matches the grid cell in BuildLifesRow; change the two together.
void BuildLifeIcon(Node& root)
{
    root.rect.sizeDelta = {76, 70};
    // The root shows the faint outline; its first child, the full heart, is what the lives row
    // sizes and hides.
    auto* outline = root.AddComponent<UiImage>();
    outline->sprite = HudSprites::Heart();
    outline->color = emptyLifeColor;
    outline->raycastTarget = false;
    // Same sprite and size as the outline, so hiding this child uncovers the outline exactly where
    // the heart was.
    UiImage* full = AddImage(root, "Heart", HudSprites::Heart(), lifeColor);
    full->raycastTarget = false;
    full->GetNode().rect.sizeDelta = {76, 70};
}

// Builds the row without any hearts: the grid starts empty and is handed to LifesUIController.
void BuildLifesRow(Node& root)
{
    root.rect.sizeDelta = {460, 96};
    auto* lifes = root.AddComponent<LifesUIController>();

    UiImage* aura = AddImage(root, "WarningAura", HudSprites::Glow(), lifeColor);
    aura->raycastTarget = false;
    // Margins run left, right, top, bottom, and negative ones reach outside the parent. The glow
    // is therefore 540 by 156 around a 460 by 96 row.
    RectLayout::Stretch(aura->GetNode(), {-40, -40, -30, -30});
    aura->GetNode().SetActive(false);
    lifes->warningAura = &aura->GetNode();

    Node* grid = root.CreateChild("LifesGrid");
    RectLayout::Stretch(*grid);
    auto* layout = grid->AddComponent<GridLayoutGroup>();
    // Five cells take 5 * 76 + 4 * 12 = 428 of the row's 460 units; a sixth would need 516.
    layout->cellSize = {76, 70};
    layout->spacing = {12, 12};
    layout->childAlignment = Alignment::MiddleCenter;
    layout->constraint = GridLayoutGroup::Constraint::Flexible;
    lifes->lifesGrid = layout;
}

// Lays out a pill with a clock icon on the left and the time beside it, and gives
// TimerUIController the text, the glow and the alarm source.
void BuildTimer(Node& root)
{
    root.rect.sizeDelta = {300, 96};
    auto* timer = root.AddComponent<TimerUIController>();

    UiImage* aura = AddImage(root, "WarningAura", HudSprites::Glow(), lifeColor);
    aura->raycastTarget = false;
    RectLayout::Stretch(aura->GetNode(), {-40, -40, -30, -30});
    aura->GetNode().SetActive(false);
    timer->warningAura = &aura->GetNode();

    UiImage* back = AddImage(root, "Background", HudSprites::RoundedBox(300, 96, 48), panelColor);
    back->raycastTarget = false;
    RectLayout::Stretch(back->GetNode());

    Text* icon = AddIcon(root, "ClockIcon", iconClock, 56, accentColor);
    RectLayout::Place(icon->GetNode(), {0, 0.5f}, {22, 0}, {64, 64});
    // With the pivot on the left edge, the 22 units are the gap before the icon, which spans 22 to
    // 86. The time's left margin of 90 starts just past it.
    icon->GetNode().rect.pivot = {0, 0.5f};

    Text* text = AddText(root, "TimeLeftText", "Fonts/DefaultBold", 60, Color::White(), Alignment::MiddleCenter);
    RectLayout::Stretch(text->GetNode(), {90, 16, 0, 0});
    text->wrap = false;
    text->text = "0:00";
    timer->timeLeftText = text;
    // The same white the text was created with; keep both equal so the normal colour matches the
    // one first shown.
    timer->defaultTextColor = Color::White();

    auto* alarm = root.AddComponent<AudioSource>();
    alarm->clip = AudioClip::Load(root.GetDevice().GetResources(), "Sounds/alarmSoundFx");
    // Disabled until the alarm goes off: that is how the timer knows it is not sounding.
    alarm->SetEnabled(false);
    timer->audioSource = alarm;
}

// Shared by the five booster templates, which differ only in their glyph. The root carries
// BoosterButtonUI, while the Button sits on the face child, so the shadow, badge, help ring and
// text anchor are outside the pressed graphic.
void BuildBooster(Node& root, char32_t glyph)
{
    root.rect.sizeDelta = {170, 170};
    auto* booster = root.AddComponent<BoosterButtonUI>();

    UiImage* shadow = AddImage(root, "Shadow", HudSprites::Disc(), Color{0, 0, 0, 70});
    shadow->raycastTarget = false;
    // A top margin of 8 with a bottom margin of -8 keeps the size and moves the shadow down by 8.
    RectLayout::Stretch(shadow->GetNode(), {0, 0, 8, -8});

    UiImage* face = AddImage(root, "BoosterButton", HudSprites::Disc(), boosterColor);
    RectLayout::Stretch(face->GetNode());
    auto* button = face->GetNode().AddComponent<Button>();
    // The face is both the button's graphic and the parent of the icon and the cooldown cover.
    button->SetTargetGraphic(face);
    booster->boosterButton = button;

    Text* icon = AddIcon(face->GetNode(), "Icon", glyph, 80, boosterIconColor);
    RectLayout::Stretch(icon->GetNode());

    // Added after the icon, as a disc of the face's full size that is filled as a circular sweep
    // starting at the top. It starts hidden, and the booster receives the image itself so that it
    // can change the fill.
    UiImage* cd = AddImage(face->GetNode(), "CoolDown", HudSprites::Disc(), coolDownColor);
    cd->raycastTarget = false;
    cd->fillMethod = FillMethod::Radial360;
    cd->fillOrigin = FillOrigin::Top;
    RectLayout::Stretch(cd->GetNode());
    cd->GetNode().SetActive(false);
    booster->cdImage = cd;

    // A zero-size node: it marks a point, not an area.
    Node* target = root.CreateChild("Target3d");
    target->rect.sizeDelta = {0, 0};
    booster->target3d = target;

    UiImage* badge = AddImage(root, "CountGroup", HudSprites::Disc(), badgeColor);
    badge->raycastTarget = false;
    RectLayout::Place(badge->GetNode(), {1, 0}, {8, -8}, {64, 64});
    // The pivot lies 48 units across and 16 down in the 64-unit badge, and is placed 8 right and 8
    // above the root's top right corner. On a 170-unit root the badge spans 130 to 194 across and
    // -24 to 40 down, so it overhangs the corner.
    badge->GetNode().rect.pivot = {0.75f, 0.25f};
    Text* count = AddText(badge->GetNode(), "BoosterCountText", "Fonts/DefaultBold", 38, Color::White(), Alignment::MiddleCenter);
    count->wrap = false;
    RectLayout::Stretch(count->GetNode());
    booster->boosterCountText = count;
    // The booster gets the whole badge as well as its text, so the disc and the number can be
    // hidden together.
    booster->countGroup = &badge->GetNode();

    // The tutorial pulses this image's alpha; the pointer under it points at the button.
    UiImage* help = AddImage(root, "HelpIcon", HudSprites::Ring(), accentColor);
    help->raycastTarget = false;
    // Grown by 14 on each side, so the ring is 198 units wide around the 170-unit button.
    RectLayout::Stretch(help->GetNode(), {-14, -14, -14, -14});
    Text* pointer = AddIcon(help->GetNode(), "Pointer", iconPointer, 80, Color::White());
    // Pointing down at the button from above, clear of the screen's bottom edge.
    RectLayout::Place(pointer->GetNode(), {0.5f, 0}, {-10, -62}, {90, 90});
    // The centred pivot keeps the half turn in place: the glyph flips without leaving its box.
    // Being a child of the ring, it also appears and disappears with it.
    pointer->GetNode().rect.pivot = {0.5f, 0.5f};
    pointer->GetNode().rect.rotation = 180;
    help->GetNode().SetActive(false);
    booster->helpIcon = &help->GetNode();

    Node* texts = root.CreateChild("AddTextPath");
    RectLayout::Place(*texts, {0.5f, 0}, {0, -10}, {200, 80});
    booster->addTextPath = texts;
}

// Builds the points counter one level below the root, so the root's clips fade and scale the whole
// counter as one.
void BuildColorPoints(Node& root)
{
    // The root is the counter's parent: the stage shows it and hides it with its animator.
    root.rect.sizeDelta = {250, 84};
    auto* animator = root.AddComponent<Animator>();
    animator->AddClip("Hide", {0.3f, {AnimationTrack::Fade(1, 0), AnimationTrack::Scale({1, 1}, {0.6f, 0.6f})}});
    // The reverse of Hide over the same 0.3 s, except that OutBack overshoots full size a little
    // before settling.
    animator->AddClip("Show", {0.3f, {AnimationTrack::Fade(0, 1), AnimationTrack::Scale({0.6f, 0.6f}, {1, 1}, Easing::OutBack)}});

    Node* counter = root.CreateChild("ColorPointsCounter");
    RectLayout::Stretch(*counter);
    auto* points = counter->AddComponent<ColorPointsUI>();

    UiImage* back = AddImage(*counter, "Background", HudSprites::RoundedBox(250, 84, 42), panelColor);
    back->raycastTarget = false;
    RectLayout::Stretch(back->GetNode());

    UiImage* disc = AddImage(*counter, "IconDisc", HudSprites::Disc(), accentColor);
    disc->raycastTarget = false;
    RectLayout::Place(disc->GetNode(), {0, 0.5f}, {10, 0}, {64, 64});
    disc->GetNode().rect.pivot = {0, 0.5f};
    // panelColor is slightly see-through at alpha 220; the icon uses the same colour made opaque.
    Text* icon = AddIcon(disc->GetNode(), "Icon", iconBrush, 36, panelColor.WithAlpha(255));
    RectLayout::Stretch(icon->GetNode());

    Text* text = AddText(*counter, "PointsCountText", "Fonts/DefaultBold", 50, Color::White(), Alignment::MiddleCenter);
    text->wrap = false;
    // The disc covers 10 to 74, so a left margin of 80 keeps the number clear of it.
    RectLayout::Stretch(text->GetNode(), {80, 10, 0, 0});
    text->text = "0";
    points->pointsCountText = text;
}

// Builds a round counter with a small icon above a large number. CountDownUI receives both as
// texts.
void BuildCountDown(Node& root)
{
    root.rect.sizeDelta = {180, 180};
    auto* countDown = root.AddComponent<CountDownUI>();

    UiImage* back = AddImage(root, "Background", HudSprites::Disc(), accentColor);
    back->raycastTarget = false;
    RectLayout::Stretch(back->GetNode());
    UiImage* ring = AddImage(root, "Ring", HudSprites::Ring(), Color::White());
    ring->raycastTarget = false;
    RectLayout::Stretch(ring->GetNode(), {6, 6, 6, 6});

    // The header is a glyph from the icon font; ordinary words assigned to it would be looked up
    // in that font.
    Text* header = AddIcon(root, "HeaderText", iconHourglass, 34, panelColor.WithAlpha(255));
    RectLayout::Place(header->GetNode(), {0.5f, 0}, {0, 18}, {60, 44});
    countDown->headerText = header;

    Text* count = AddText(root, "CountDownText", "Fonts/DefaultBold", 90, Color::White(), Alignment::MiddleCenter);
    count->wrap = false;
    // The larger top margin leaves room for the header: the number is centred in the band from 44
    // to 170, which is 17 units below the middle of the disc.
    RectLayout::Stretch(count->GetNode(), {0, 0, 44, 10});
    countDown->countDownText = count;
}

// A rounded panel holding a floating text, as the name banner and the flags-left toast use it.
Text* AddFloatingTextPanel(Node& root, Vec2 size, Color panel, int fontSize)
{
    root.rect.sizeDelta = size;
    // A radius of half the height makes both ends semicircles: 55 for the 110-unit name banner.
    UiImage* back = AddImage(root, "Background", HudSprites::RoundedBox(static_cast<int>(size.x), static_cast<int>(size.y), static_cast<int>(size.y / 2)), panel);
    back->raycastTarget = false;
    RectLayout::Stretch(back->GetNode());
    Text* text = AddText(root, "MainText", "Fonts/DefaultBold", fontSize, Color::White(), Alignment::MiddleCenter);
    text->bestFit = true;
    // Long names shrink to fit on one line, down to half the size: 56 may become 28.
    text->minSize = fontSize / 2;
    text->wrap = false;
    RectLayout::Stretch(text->GetNode(), {30, 30, 8, 8});
    root.AddComponent<FlagNameTextUI>()->mainText = text;
    return text;
}

// The name banner schedules no removal of its own, so whoever creates it must also take it away.
// "Destroy" is the name of its exit clip.
void BuildFlagName(Node& root)
{
    AddFloatingTextPanel(root, {860, 110}, panelColor, 56);
    auto* animator = root.AddComponent<Animator>();
    animator->AddClip("Appear", {0.35f, {AnimationTrack::Fade(0, 1), AnimationTrack::Scale({0.7f, 0.7f}, {1, 1}, Easing::OutBack)}});
    animator->AddClip("Destroy", {0.4f, {AnimationTrack::Fade(1, 0), AnimationTrack::Scale({1, 1}, {0.7f, 0.7f}, Easing::InQuad)}});
    root.AddComponent<IntroClip>()->clip = "Appear";
}

void BuildFlagsLeftAlert(Node& root)
{
    // In the 2.9 s entrance below, the toast is opaque from about 0.15 s, at full size from 0.29
    // s, and starts to fade at about 2.47 s.
    AddFloatingTextPanel(root, {640, 120}, accentColor, 54);
    auto* animator = root.AddComponent<Animator>();
    // One entrance that also fades out just before the toast's creator removes it at 3 s.
    animator->AddClip("Appear", {2.9f, {FadeInOut(0.05f, 0.85f),
                                          {AnimatedProperty::Scale, {{0, {0.4f, 0.4f}}, {0.1f, {1, 1}}, {1, {1, 1}}}, Easing::OutBack}}});
    animator->AddClip("Destroy", {0.3f, {AnimationTrack::Fade(1, 0)}});
    root.AddComponent<IntroClip>()->clip = "Appear";
}

// Builds a bare text with no panel behind it, which rises while it fades and then removes itself.
void BuildFloatingText(Node& root)
{
    root.rect.sizeDelta = {420, 100};
    Text* text = AddText(root, "MainText", "Fonts/DefaultBold", 64, accentColor, Alignment::MiddleCenter);
    text->wrap = false;
    RectLayout::Stretch(text->GetNode());
    root.AddComponent<FlagNameTextUI>()->mainText = text;
    auto* animator = root.AddComponent<Animator>();
    // Vertical positions grow downward, so going from 30 to -140 lifts the text by 170 units.
    animator->AddClip("Appear", {1.6f, {FadeInOut(0.1f, 0.65f), AnimationTrack::Slide({0, 30}, {0, -140}, Easing::OutCubic)}});
    animator->AddClip("Destroy", {0.3f, {AnimationTrack::Fade(1, 0)}});
    root.AddComponent<IntroClip>()->clip = "Appear";
    // The clip ends at 1.6 s with the text fully faded, so this removal at 3 s is not seen. Keep
    // the lifetime longer than the clip.
    root.GetDevice().Destroy(&root, floatingTextLifetime);
}
}

namespace HudSprites
{
std::shared_ptr<const Image> Disc()
{
    // Multiplying by 128 turns the distance to the rim into pixels, and the added 0.5 puts half
    // coverage exactly on it. The static is painted on the first call, and its initialisation is
    // thread-safe; later calls return the same image.
    static const auto image = Paint(128, 128, [](float x, float y) { return (0.5f - DistanceFromCentre(x, y)) * 128 + 0.5f; });
    return image;
}

std::shared_ptr<const Image> Ring()
{
    static const auto image = Paint(128, 128, [](float x, float y) {
        const float d = DistanceFromCentre(x, y);
        // The smaller of the distances to the outer circle (0.5) and the inner one (0.42) is
        // positive only between them. The band is 0.08 * 128, about 10 pixels.
        return std::min(0.5f - d, d - 0.42f) * 128 + 0.5f;
    });
    return image;
}

std::shared_ptr<const Image> ButtonSheen()
{
    static const auto image = Paint(
        128, 128, [](float x, float y) { return (0.5f - DistanceFromCentre(x, y)) * 128 + 0.5f; },
        [](float x, float y, float cover) {
            // A highlight near the top left, shade toward the bottom rim.
            const float sheen = std::max(0.0f, 1 - std::hypot(x - 0.36f, y - 0.3f) / 0.3f);
            // Shade begins 0.36 from the centre and is full at 0.5. The second factor limits it to
            // the lower part: nothing above y = 0.45, full strength from about y = 0.78.
            const float rim = std::clamp((DistanceFromCentre(x, y) - 0.36f) / 0.14f, 0.0f, 1.0f) * std::clamp((y - 0.45f) * 3, 0.0f, 1.0f);
            // A pixel holds one colour, so the stronger effect wins. The highlight peaks at alpha
            // 115 (0.45 * 255). Where both are zero the result is fully transparent white.
            if (sheen * 0.45f >= rim * 0.35f)
            {
                return Color::White().WithAlpha(static_cast<uint8_t>(std::lround(cover * sheen * 0.45f * 255)));
            }
            return Color::Black().WithAlpha(static_cast<uint8_t>(std::lround(cover * rim * 0.35f * 255)));
        });
    return image;
}

std::shared_ptr<const Image> Heart()
{
    static const auto image = Paint(128, 116, [](float x, float y) {
        // The classic heart curve, (x² + y² − 1)³ − x² y³ ≤ 0, fitted into the image.
        const float hx = (x - 0.5f) * 2.6f;
        // The curve has y pointing up while image rows go down, hence the flip. Starting from 0.56
        // puts the curve's origin a little below the middle, leaving room for the lobes. The
        // bottom tip, at hy = -1, lands near y = 0.94.
        const float hy = (0.56f - y) * 2.6f;
        const float a = hx * hx + hy * hy - 1;
        // The test is all or nothing; the smooth edge comes from Paint averaging its 16 samples.
        return a * a * a - hx * hx * hy * hy * hy <= 0 ? 1.0f : 0.0f;
    });
    return image;
}

std::shared_ptr<const Image> Glow()
{
    static const auto image = Paint(
        128, 128, [](float, float) { return 1.0f; },
        [](float x, float y, float) {
            // Squaring makes the light fall off quickly: halfway to the edge t is 0.5 and alpha is
            // 64, a quarter of full. The clamp keeps the corners, which lie beyond 0.5, at zero.
            const float t = std::clamp(1 - DistanceFromCentre(x, y) / 0.5f, 0.0f, 1.0f);
            return Color::White().WithAlpha(static_cast<uint8_t>(std::lround(t * t * 255)));
        });
    return image;
}

std::shared_ptr<const Image> RoundedBox(int width, int height, int radius, int border)
{
    static std::mutex guard;
    static std::map<std::tuple<int, int, int, int>, std::shared_ptr<const Image>> painted;
    // Held while painting too, so two threads asking for the same box get one image, and the map
    // is never changed by both at once.
    const std::lock_guard lock(guard);
    // Creates an empty pointer for a new combination of arguments, which the check below takes as
    // not yet painted. Entries are not removed, so each distinct size stays in memory; prefer a
    // few fixed sizes to continually changing ones.
    auto& slot = painted[{width, height, radius, border}];
    if (slot)
    {
        return slot;
    }
    const int w = std::max(2, width / 2);
    const int h = std::max(2, height / 2);
    // The radius is halved like the sides, then limited to half the shorter side, beyond which the
    // corners would overlap. The timer's 300 by 96 box with radius 48 becomes 150 by 48 with
    // radius 24, a full pill.
    const float r = std::min(static_cast<float>(radius) / 2, std::min(w, h) / 2.0f);
    const float b = static_cast<float>(border) / 2;
    slot = Paint(w, h, [=](float u, float v) {
        // Signed distance to the rounded rectangle, in pixels.
        const float px = std::abs(u * w - w / 2.0f) - (w / 2.0f - r);
        const float py = std::abs(v * h - h / 2.0f) - (h / 2.0f - r);
        const float outside = std::hypot(std::max(px, 0.0f), std::max(py, 0.0f));
        // The hypot part rounds the corners, and the min part is the depth inside the inner
        // rectangle. In the middle of the 150 by 48 pill px is -51 and py is 0, so d is -24: 24
        // pixels from the nearest edge.
        const float d = outside + std::min(std::max(px, py), 0.0f) - r;
        const float fill = 0.5f - d;
        // For an outline the second term drops to zero deeper than the border, leaving just a band
        // along the edge. A border of 0 fills the box.
        return b > 0 ? std::min(fill, d + b + 0.5f) : fill;
    });
    return slot;
}
}

// Picks the byte count from the size of the code point, then spreads its bits: a lead byte that
// tells the length, then bytes carrying six bits each.
std::string IconGlyph(char32_t c)
{
    std::string out;
    if (c < 0x80)
    {
        out += static_cast<char>(c);
    }
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        // The icons in this file take this branch: 0xF254 becomes EF 89 94.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The names are the keys by which templates are requested, so renaming one means changing its
// users too. A builder takes only the root, so the booster entries wrap BuildBooster in lambdas
// that supply the glyph.
void RegisterHudTemplates()
{
    TemplateRegistry::Register("Hud/LifeIcon", BuildLifeIcon);
    TemplateRegistry::Register("Hud/LifesRow", BuildLifesRow);
    TemplateRegistry::Register("Hud/Timer", BuildTimer);
    TemplateRegistry::Register("Hud/HintBooster", [](Node& root) { BuildBooster(root, iconHint); });
    TemplateRegistry::Register("Hud/RocketBooster", [](Node& root) { BuildBooster(root, iconRocket); });
    TemplateRegistry::Register("Hud/WildCardBooster", [](Node& root) { BuildBooster(root, iconWildCard); });
    TemplateRegistry::Register("Hud/EraserBooster", [](Node& root) { BuildBooster(root, iconSuperEraser); });
    TemplateRegistry::Register("Hud/SimpleEraser", [](Node& root) { BuildBooster(root, iconEraser); });
    TemplateRegistry::Register("Hud/ColorPoints", BuildColorPoints);
    TemplateRegistry::Register("Hud/CountDown", BuildCountDown);
    TemplateRegistry::Register("Hud/FlagName", BuildFlagName);
    TemplateRegistry::Register("Hud/FlagsLeftAlert", BuildFlagsLeftAlert);
    TemplateRegistry::Register("Hud/FloatingText", BuildFloatingText);
}
}
