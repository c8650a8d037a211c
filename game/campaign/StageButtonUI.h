#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

#include <string>

namespace pq
{
// One stage button of the stage map, as the scene made it: the stage it stands for and the
// widgets the map fills in (number, mechanic, stars, small flags).
class StageButtonUI : public Component
{
public:
    std::string levelId;
    Handle<Text> levelNameText;
    Handle<Text> dynamicText;
    Handle<Node> starsGroup;
    Handle<Node> star1;
    Handle<Node> star2;
    Handle<Node> star3;
    Handle<Button> button;
    // Painted in the mechanic's colour.
    Handle<UiImage> background;
    Handle<Node> miniFlagGroup;
    // The lock picture of a closed stage (the map shows it while the button is not interactable).
    Handle<Node> lockImage;
};
}
