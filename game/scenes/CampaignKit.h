#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <functional>
#include <string>

namespace pq
{
class Node;
class Text;
class UiImage;
class Button;

// Building blocks shared by the campaign's scenes and templates.
namespace CampaignKit
{
// The game's campaign colours.
inline constexpr Color sky{58, 122, 196, 255};
inline constexpr Color deep{18, 36, 74, 255};
inline constexpr Color starGold{246, 176, 38, 255};
inline constexpr Color starOff{214, 208, 196, 255};
inline constexpr Color badgeRed{226, 60, 52, 255};

// A member call bound to the component's handle: it does nothing once the component is gone.
template <class T, class F>
std::function<void()> Call(T* target, F member)
{
    return [target = Handle<T>(target), member] {
        if (T* live = target.Get())
        {
            (live->*member)();
        }
    };
}

// Places a node by its centre at a point measured from the top centre of its parent.
void FromTop(Node& node, Vec2 centre);
// A glyph of the icon font.
Text* Glyph(Node& parent, std::string name, char32_t glyph, float size, Color color, Vec2 centre);
// A small red dot on the top right of a button, hidden until a badge is due.
Node* Badge(Node& button, std::string name);
// A round button showing an icon-font glyph.
Button* RoleButton(Node& parent, std::string name, char32_t glyph, Color color, float diameter, Vec2 position,
    std::function<void()> onClick);
Text* PopupTitle(Node& card, const std::string& text, float y);
}
}
