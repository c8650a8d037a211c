#pragma once

#include "engine/anim/Animator.h"
#include "engine/assets/Image.h"
#include "engine/core/Math.h"
#include "engine/ui/Alignment.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace pq
{
class Device;
class Node;
class RadarChart;

// Building blocks of the frame's scenes and popups: placed panels, rounded cards, texts, buttons,
// icon pictures drawn from the icon font, and the popups' open and close clips. Pictures are
// made once per process and shared.
class SceneKit
{
public:
    // The game's interface colours.
    static constexpr Color navy{22, 46, 92, 255};
    static constexpr Color gold{236, 178, 46, 255};
    static constexpr Color paper{250, 247, 240, 255};
    static constexpr Color ink{36, 40, 56, 255};
    static constexpr Color teal{32, 150, 140, 255};
    static constexpr Color coral{222, 86, 70, 255};
    static constexpr Color slate{92, 104, 128, 255};
    static constexpr Color dim{8, 14, 30, 170};

    // Centre-anchored placement of a given size.
    static void Place(Node& node, Vec2 size, Vec2 position = {}, Vec2 anchor = {0.5f, 0.5f});
    static Node* Stretched(Node& parent, std::string name);
    // A flat colour panel; full-screen backdrops block what lies behind them.
    static UiImage* Panel(Node& parent, std::string name, Color color, Vec2 size, Vec2 position = {}, Vec2 anchor = {0.5f, 0.5f});
    static UiImage* Backdrop(Node& parent, std::string name, Color color);
    // A panel with rounded corners.
    static UiImage* Card(Node& parent, std::string name, Color color, Vec2 size, Vec2 position = {}, int radius = 48);
    static Text* Label(Node& parent, std::string name, std::string text, int fontSize, Color color, Vec2 size,
        Vec2 position = {}, Alignment alignment = Alignment::MiddleCenter, std::string font = "Fonts/Default");
    static Button* TextButton(Node& parent, std::string name, std::string label, Color background, Color textColor,
        Vec2 size, Vec2 position, std::function<void()> onClick);
    // A round button showing a picture in its child "Icon".
    static Button* IconButton(Node& parent, std::string name, std::shared_ptr<const Image> icon, Color background,
        float diameter, Vec2 position, std::function<void()> onClick);
    static UiImage* IconOf(const Button& button);

    // White pictures, tinted by the image's colour.
    static std::shared_ptr<const Image> RoundedRect(int width, int height, int radius);
    static std::shared_ptr<const Image> Circle(int diameter);
    // A glyph of the icon font ("Fonts/Icons"), crossed out on request; a plain square when the
    // font is missing, so that two icons still differ.
    static std::shared_ptr<const Image> Icon(Device& device, char32_t glyph, bool crossed = false);
    // An arc of a ring, from the top clockwise over the sweep.
    static std::shared_ptr<const Image> Ring(int diameter, int thickness, float sweepDegrees);

    // "Open" and "Close" on a popup root: a short grow and fade in, a shrink and fade to nothing.
    // The popup opens at once.
    static Animator* PopupAnimator(Node& popup);
    // A button group's own appearance: it rises into place as the popup opens.
    static Animator* GroupAnimator(Node& group);

    // A popup's frame: a dimmed screen that blocks what lies behind, a card placed by its top
    // edge from the centre of the screen (so that a card that grows grows downwards) with a band
    // of colour at the top, and the buttons' group; the popup opens with its grow and fade.
    struct PopupFrame
    {
        Node* card;
        Node* buttons;
    };
    static PopupFrame BuildPopupFrame(Node& root, Vec2 cardSize, float cardTop, Color band);

    // A statistics radar: two polygons in one tint (outer, inner) over a faint full pentagon, in
    // a square holder of the given side.
    static std::pair<RadarChart*, RadarChart*> Radars(Node& parent, std::string name, Vec2 position, float side, Color tint);
};
}
