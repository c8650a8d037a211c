#pragma once

#include "engine/core/Component.h"

namespace pq
{
class Button;
class Text;
class UiImage;

// One booster button of the stage: its count badge, the effect anchor boosters fly from, the
// tutorial's help icon, where floating "+n" texts appear, and a cool-down shown as a draining
// fill over the button. The controller writes the count and interactability; the mechanics start
// the cool-down when a booster is used.
class BoosterButtonUI : public Component
{
public:
    Handle<Text> boosterCountText;
    Handle<Node> countGroup;
    Handle<Button> boosterButton;
    Handle<Node> target3d;
    Handle<UiImage> cdImage;
    // The node of the tutorial's pulsing help icon.
    Handle<Node> helpIcon;
    Handle<Node> addTextPath;

    bool cdActive = false;
    float time = 0;
    float maxTime = 0;

    // Starts a cool-down of that many seconds unless one runs; a length of 0 or less starts none.
    void StartCd(float cdTime);

    // The amount on the badge. With none left the badge hides and, once the stage's booster pack
    // is held, the button stops taking taps (before that a tap leads to the booster offer); with
    // some left the badge shows and the button takes taps.
    void UpdateCount(int boosterAmount, bool hasBoosterPack);
    // Empty badge, hidden, and the button takes no taps.
    void ClearCount();

    void OnFrame() override;
};
}
