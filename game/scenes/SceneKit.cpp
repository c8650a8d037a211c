/*
 * Builds interface parts in code: placed nodes, panels, labels, buttons, popup frames and the
 * clips that animate them. Cards and buttons take their shapes from pictures painted at run time,
 * white with the shape in the alpha channel, so one picture serves every colour. Those pictures
 * sit in static caches keyed by their measures and are shared by all nodes that ask for the same
 * ones. Larger parts are made from smaller ones, and later children lie over earlier ones, so the
 * order of creation matters.
 */
#include "game/scenes/SceneKit.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/RadarChart.h"
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>
#include <utility>

namespace pq
{
namespace
{
// A white picture whose alpha is the coverage of each pixel, sampled 4 x 4 for smooth edges.
// `covered(y)` names the columns [first, last) of row y that lie wholly inside the shape: they
// keep full alpha unsampled (a large card is mostly such pixels).
template <class Inside, class Covered>
std::vector<uint8_t> PaintPixels(int width, int height, const Inside& inside, const Covered& covered)
{
    // Starts as opaque white; from here on only alpha bytes are written, which is why skipped
    // pixels come out solid.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
    for (int y = 0; y < height; ++y)
    {
        const auto [first, last] = covered(y);
        for (int x = 0; x < width; ++x)
        {
            // Jumps to the last covered column, and the loop's own step then leaves the range.
            // With columns 20 to 80, x goes from 20 to 79 and on to 80. An empty range never
            // matches.
            if (x >= first && x < last)
            {
                x = last - 1;
                continue;
            }
            int samples = 0;
            for (int sy = 0; sy < 4; ++sy)
            {
                for (int sx = 0; sx < 4; ++sx)
                {
                    // The sample points lie at 0.125, 0.375, 0.625 and 0.875 of the pixel on each
                    // axis. Eight hits of sixteen give an alpha of 127, sixteen give 255.
                    samples += inside(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4, static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4) ? 1 : 0;
                }
            }
            pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4 + 3] = static_cast<uint8_t>(samples * 255 / 16);
        }
    }
    return pixels;
}

// The empty range for shapes that name no solid columns: each pixel is sampled.
constexpr std::pair<int, int> NoneCovered(int)
{
    return {0, 0};
}

// The pictures are kept for the whole run (popup cards are large), so once drawn only their
// textures hold them; they are painted again if their pixels are wanted.
template <class Inside, class Covered = decltype(&NoneCovered)>
std::shared_ptr<Image> Paint(int width, int height, std::string name, Inside inside, Covered covered = &NoneCovered)
{
    auto image = std::make_shared<Image>(width, height, PaintPixels(width, height, inside, covered), std::move(name));
    // The callback outlives this call, so it holds copies of the shape functions. They must
    // capture by value as well and give the same answer each time, or a repaint would differ from
    // the first picture.
    image->ReleasePixelsOnceDrawn([width, height, inside, covered] { return PaintPixels(width, height, inside, covered); });
    return image;
}

template <class Key>
using PictureCache = std::map<Key, std::shared_ptr<const Image>>;
}

// Both anchors are the same point, so the size does not follow the parent's. With the pivot in the
// middle, the position is that of the node's centre, and y grows downwards.
void SceneKit::Place(Node& node, Vec2 size, Vec2 position, Vec2 anchor)
{
    node.rect.anchorMin = anchor;
    node.rect.anchorMax = anchor;
    node.rect.pivot = {0.5f, 0.5f};
    node.rect.sizeDelta = size;
    node.rect.anchoredPosition = position;
}

Node* SceneKit::Stretched(Node& parent, std::string name)
{
    Node* node = parent.CreateChild(std::move(name));
    node->rect.Stretch();
    return node;
}

UiImage* SceneKit::Panel(Node& parent, std::string name, Color color, Vec2 size, Vec2 position, Vec2 anchor)
{
    Node* node = parent.CreateChild(std::move(name));
    Place(*node, size, position, anchor);
    auto* image = node->AddComponent<UiImage>();
    image->color = color;
    return image;
}

UiImage* SceneKit::Backdrop(Node& parent, std::string name, Color color)
{
    Node* node = Stretched(parent, std::move(name));
    auto* image = node->AddComponent<UiImage>();
    image->color = color;
    return image;
}

UiImage* SceneKit::Card(Node& parent, std::string name, Color color, Vec2 size, Vec2 position, int radius)
{
    UiImage* image = Panel(parent, std::move(name), color, size, position);
    // Painted at the card's own size, one pixel to a unit with fractions dropped, so the corners
    // are not stretched.
    image->sprite = RoundedRect(static_cast<int>(size.x), static_cast<int>(size.y), radius);
    return image;
}

Text* SceneKit::Label(Node& parent, std::string name, std::string text, int fontSize, Color color, Vec2 size,
    Vec2 position, Alignment alignment, std::string font)
{
    Node* node = parent.CreateChild(std::move(name));
    Place(*node, size, position);
    auto* label = node->AddComponent<Text>();
    label->text = std::move(text);
    label->fontSize = fontSize;
    label->maxSize = fontSize;
    // Best fit may shrink the text to half its size but not below 10: 46 can go down to 23, while
    // 16 stops at 10.
    label->minSize = std::max(10, fontSize / 2);
    label->bestFit = true;
    label->color = color;
    label->alignment = alignment;
    label->font = std::move(font);
    // Text takes no touches, so a tap on a button's label reaches the button under it.
    label->raycastTarget = false;
    return label;
}

Button* SceneKit::TextButton(Node& parent, std::string name, std::string label, Color background, Color textColor,
    Vec2 size, Vec2 position, std::function<void()> onClick)
{
    // A radius of half the height makes the ends full half circles.
    UiImage* image = Card(parent, std::move(name), background, size, position, static_cast<int>(size.y / 2));
    Node& node = image->GetNode();
    auto* button = node.AddComponent<Button>();
    button->SetTargetGraphic(image);
    // An empty function is not added, since calling one throws; the caller can add a listener
    // later.
    if (onClick)
    {
        button->AddListener(std::move(onClick));
    }
    // The text box keeps 24 units free at each side and 8 above and below. A button of 620 by 130
    // gets a box of 572 by 114 and a font size of 54.
    Label(node, "Text", std::move(label), static_cast<int>(size.y * 0.42f), textColor, {size.x - 48, size.y - 16}, {}, Alignment::MiddleCenter, "Fonts/DefaultBold");
    return button;
}

Button* SceneKit::IconButton(Node& parent, std::string name, std::shared_ptr<const Image> icon, Color background,
    float diameter, Vec2 position, std::function<void()> onClick)
{
    UiImage* image = Panel(parent, std::move(name), background, {diameter, diameter}, position);
    image->sprite = Circle(static_cast<int>(diameter));
    Node& node = image->GetNode();
    auto* button = node.AddComponent<Button>();
    button->SetTargetGraphic(image);
    if (onClick)
    {
        button->AddListener(std::move(onClick));
    }
    // IconOf finds this child by its name, so the two must change together.
    UiImage* picture = Panel(node, "Icon", Color::White(), {diameter * 0.56f, diameter * 0.56f});
    picture->sprite = std::move(icon);
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    return button;
}

// Gives null for a button without an "Icon" child, such as one from TextButton.
UiImage* SceneKit::IconOf(const Button& button)
{
    Node* icon = button.GetNode().Child("Icon");
    return icon == nullptr ? nullptr : icon->GetComponent<UiImage>();
}

std::shared_ptr<const Image> SceneKit::RoundedRect(int width, int height, int radius)
{
    static PictureCache<std::tuple<int, int, int>> cache;
    width = std::clamp(width, 1, 4096);
    height = std::clamp(height, 1, 4096);
    // Clamped before the key is made, so requests that end up alike share one picture. A radius of
    // 90 on 300 by 80 becomes 40, which keeps the corners from overlapping.
    radius = std::clamp(radius, 0, std::min(width, height) / 2);
    // A first request inserts an empty slot, filled below through this reference.
    auto& slot = cache[{width, height, radius}];
    if (!slot)
    {
        const float w = static_cast<float>(width);
        const float h = static_cast<float>(height);
        const float r = static_cast<float>(radius);
        // Only the four corner squares need sampling: the cross between them is inside.
        slot = Paint(
            width, height, "RoundedRect",
            [=](float x, float y) {
                // The nearest point of the rectangle inset by the radius; a sample is inside when
                // it lies within the radius of it. At 100 by 60 with radius 20, the point (5, 5)
                // is measured from (20, 20): 450 is more than 400, so it is outside. Away from the
                // corners the distance is at most the radius.
                const float cx = std::clamp(x, r, w - r);
                const float cy = std::clamp(y, r, h - r);
                return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
            },
            [=](int y) {
                // Row y reaches down to y + 1, so both edges must clear the corners. At height 60
                // and radius 20, rows 20 to 39 are solid across the whole width.
                const bool middleRow = y >= radius && y + 1 <= height - radius;
                return middleRow ? std::pair{0, width} : std::pair{radius, width - radius};
            });
    }
    return slot;
}

// An odd diameter rounds the radius down: 101 gives 50, with one straight pixel between the
// corners.
std::shared_ptr<const Image> SceneKit::Circle(int diameter)
{
    return RoundedRect(diameter, diameter, diameter / 2);
}

std::shared_ptr<const Image> SceneKit::Ring(int diameter, int thickness, float sweepDegrees)
{
    static PictureCache<std::tuple<int, int, int>> cache;
    diameter = std::clamp(diameter, 4, 2048);
    auto& slot = cache[{diameter, thickness, static_cast<int>(sweepDegrees)}];
    if (!slot)
    {
        const float outer = static_cast<float>(diameter) / 2;
        const float inner = outer - static_cast<float>(thickness);
        slot = Paint(diameter, diameter, "Ring", [=](float x, float y) {
            const float dx = x - outer;
            const float dy = y - outer;
            const float distance = std::sqrt(dx * dx + dy * dy);
            // A thickness of at least half the diameter leaves no hole, and the ring becomes a
            // disc or a sector.
            if (distance > outer || distance < inner)
            {
                return false;
            }
            // Degrees clockwise from the top, in a y-down picture.
            float angle = std::atan2(dx, -dy) * 180.0f / std::numbers::pi_v<float>;
            // The left half comes out negative: a point straight to the left is -90 and becomes
            // 270, so angles run from 0 to 360 and compare with the sweep.
            if (angle < 0)
            {
                angle += 360;
            }
            return angle <= sweepDegrees;
        });
    }
    return slot;
}

// The plain and the crossed form of a glyph are cached apart. Both are made at one fixed size, and
// the image that shows them scales them.
std::shared_ptr<const Image> SceneKit::Icon(Device& device, char32_t glyph, bool crossed)
{
    static PictureCache<std::pair<char32_t, bool>> cache;
    auto& slot = cache[{glyph, crossed}];
    if (slot)
    {
        return slot;
    }
    constexpr int size = 160;
    std::shared_ptr<Image> picture;
    if (auto file = device.GetResources().FontPath("Fonts/Icons"))
    {
        if (TTF_Font* font = FontLibrary::Get().Font(*file, size))
        {
            const std::u32string text(1, glyph);
            picture = TextLayout::Rasterize(font, TextLayout::Layout(font, text, 0, 1), 0.5f);
        }
    }
    // Reached when the font file is not found, does not open or yields no picture. The square is
    // cached like an icon, so the warning appears once for each glyph and form.
    if (!picture)
    {
        Log::Warning("Icon font missing: icon ", static_cast<uint32_t>(glyph), " is drawn as a square");
        picture = Image::Solid(size, size, Color::White(), "Icon");
    }
    if (crossed)
    {
        // A slash from the top left to the bottom right, with a clear edge so it reads on the glyph.
        const float w = static_cast<float>(picture->Width());
        const float h = static_cast<float>(picture->Height());
        const float length = std::sqrt(w * w + h * h);
        // The slash is cut before the picture enters the cache, from which it is shared as const.
        std::vector<uint8_t>& pixels = picture->MutablePixels();
        for (int y = 0; y < picture->Height(); ++y)
        {
            for (int x = 0; x < picture->Width(); ++x)
            {
                // The pixel's distance from the diagonal. In a 160 by 160 picture, (80, 75) is
                // about 3.5 away and turns opaque, (80, 70) about 7.1 and turns clear, and (80,
                // 60) about 14.1 and keeps its alpha.
                const float distance = std::abs(static_cast<float>(x) * h - static_cast<float>(y) * w) / length;
                uint8_t& alpha = pixels[(static_cast<size_t>(y) * static_cast<size_t>(picture->Width()) + static_cast<size_t>(x)) * 4 + 3];
                if (distance < 7)
                {
                    alpha = 255;
                }
                else if (distance < 14)
                {
                    alpha = 0;
                }
            }
        }
    }
    slot = picture;
    return slot;
}

Animator* SceneKit::PopupAnimator(Node& popup)
{
    auto* animator = popup.AddComponent<Animator>();
    AnimationClip open;
    open.duration = 0.3f;
    open.tracks.push_back(AnimationTrack::Scale({0.85f, 0.85f}, {1, 1}, Easing::OutBack));
    open.tracks.push_back(AnimationTrack::Fade(0, 1));
    animator->AddClip("Open", open);
    AnimationClip close;
    close.duration = 0.25f;
    // It ends at nothing, so that a popup left hidden behind another takes no taps.
    AnimationTrack shrink{AnimatedProperty::Scale, {{0, {1, 1}}, {0.96f, {0.8f, 0.8f}}, {1, {0, 0}}}, Easing::InQuad};
    close.tracks.push_back(shrink);
    close.tracks.push_back(AnimationTrack::Fade(1, 0, Easing::InQuad));
    animator->AddClip("Close", close);
    // Opening starts at once; "Close" is only stored here and waits for its own trigger.
    animator->SetTrigger("Open");
    return animator;
}

Animator* SceneKit::GroupAnimator(Node& group)
{
    auto* animator = group.AddComponent<Animator>();
    AnimationClip show;
    show.duration = 0.35f;
    // With y growing downwards, the group rises 90 units into place.
    show.tracks.push_back(AnimationTrack::Slide({0, 90}, {0, 0}, Easing::OutCubic));
    animator->AddClip("Show", show);
    animator->SetTrigger("Show");
    return animator;
}

SceneKit::PopupFrame SceneKit::BuildPopupFrame(Node& root, Vec2 cardSize, float cardTop, Color band)
{
    root.rect.Stretch();
    PopupAnimator(root);
    Backdrop(root, "Backdrop", dim);
    UiImage* card = Card(root, "PopupBg", paper, cardSize);
    // The pivot moves to the middle of the top edge after Card has centred it, so cardTop places
    // that edge measured from the root's centre and a taller card grows downwards. With a top of
    // -500 and a height of 900, the card ends at 400.
    card->GetNode().rect.pivot = {0.5f, 0};
    card->GetNode().rect.anchoredPosition = {0, cardTop};
    UiImage* stripe = Panel(card->GetNode(), "Band", band, {cardSize.x - 120, 14}, {0, 0}, {0.5f, 0});
    stripe->raycastTarget = false;
    stripe->GetNode().rect.pivot = {0.5f, 0};
    // A child of the root, not of the card: the buttons slide on their own and are placed in the
    // root's coordinates, over the card.
    Node* buttons = Stretched(root, "ButtonsGroup");
    GroupAnimator(*buttons);
    return {&card->GetNode(), buttons};
}

// Lays three charts over the same square: a faint rim at full value, then two polygons. Only the
// polygons are returned, and they start at zero until the caller sets their values.
std::pair<RadarChart*, RadarChart*> SceneKit::Radars(Node& parent, std::string name, Vec2 position, float side, Color tint)
{
    Node* holder = parent.CreateChild(std::move(name));
    Place(*holder, {side, side}, position);
    auto add = [&](const char* part, Color color, float value) {
        Node* node = holder->CreateChild(part);
        node->rect.Stretch();
        auto* chart = node->AddComponent<RadarChart>();
        chart->color = color;
        chart->raycastTarget = false;
        // Five axes; values set later should keep that count to match the rim.
        chart->values.assign(5, value);
        return chart;
    };
    add("RadarRim", slate.WithAlpha(60), 1);
    RadarChart* outer = add("RadarPolygon1", tint.WithAlpha(110), 0);
    // Added last and less transparent, so it stays readable over the outer polygon.
    RadarChart* inner = add("RadarPolygon2", tint.WithAlpha(200), 0);
    return {outer, inner};
}
}
