#pragma once

#include "engine/core/Component.h"
#include "game/data/LocalizationData.h"
#include "game/frame/PopupIdiom.h"

namespace pq
{
class Text;

// What the share, like and rating prompts share: the popup idiom's closing (the buttons group
// leaves its own animation and follows the background out, "Close", destroyed 0.25 s later)
// behind a guard, so that the first close wins and a second tap in the closing time runs nothing
// twice; the buttons shown after a delay; their texts from the language in use.
class PromptPopup : public Component
{
public:
    static constexpr double destroyDelay = 0.25;

    Handle<Node> popupBgImage;
    // Hidden in the template until ShowButtonsAfter.
    Handle<Node> buttonsGroup;

    bool Closing() const { return closeGuard.Closing(); }

protected:
    // True for the first close only; the caller then plays its sounds and runs its handlers.
    bool BeginClose();
    void ClosePopup();
    Routine ShowButtonsAfter(double seconds);
    // The buttons wait 1.3 s on a player's first prompts (stored tryShareCount 0).
    double ButtonsDelay() const;
    // The text of a key in the language in use, in the special font when the language needs it.
    static void SetLocalizedText(const Handle<Text>& widget, LOCALIZED_TEXT key, bool upperCase = false);

private:
    PopupCloseGuard closeGuard;
};
}
