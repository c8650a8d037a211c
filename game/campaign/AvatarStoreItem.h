#pragma once

#include "engine/core/Component.h"
#include "game/data/GameEnumerations.h"

namespace pq
{
class Button;
class Text;

// One row of the avatar collection: the flag it offers, its name, its cost label (hidden once
// the flag is owned) and its button.
class AvatarStoreItem : public Component
{
public:
    Handle<Button> button;
    Handle<Text> avatarName;
    Handle<Text> cost;
    FLAG_TYPE flag = FLAG_TYPE::Abkhazia;

    FLAG_TYPE Flag() const { return flag; }
    // Shows the row as owned: the button inert, the cost hidden.
    void MarkOwned();
};
}
