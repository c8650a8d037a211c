#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/LocalizationData.h"

#include <functional>
#include <string>
#include <string_view>

namespace pq
{
class BoosterButtonUI;
class Dynamic;
class StageManager;

// Base of the stage's popups (pause, win, lose, continue and booster offers). A popup is a
// template opened at most once; its instance is named after the template's last segment plus
// "(Clone)", which is how openers find it. It closes once: the buttons go inert, the button group
// leaves its own animation to follow the background out, "Close" is set and the popup is
// destroyed after a delay. It reaches the stage through the scene's stage controller.
class StageScenePopup : public Component
{
public:
    Handle<Node> popupBgImage;
    Handle<Node> buttonsGroup;

    static std::string CloneName(std::string_view templateName);
    static Node* FindOpen(const Device& device, std::string_view templateName);
    // The new popup under the parent, or null when one is open already or the template is unknown.
    static Node* OpenOnce(Device& device, std::string_view templateName, Node* parent);
    // Leaves the scene for another unless a change is already under way.
    static void RequestSceneChange(Device& device, std::string_view sceneName);
    static void SetTrigger(Node& node, std::string_view trigger);
    // The localised text of a key, in the special font when the language needs it.
    static void SetLocalizedText(Text* text, LOCALIZED_TEXT key, bool upperCase = false);

protected:
    StageManager* Manager() const;
    Dynamic* Mechanic() const;
    bool IsMission() const;
    // The button group leaves its own animation and becomes a child of the background, keeping
    // its place, so it follows the background's close.
    void DetachButtonsGroup();
    // Detaches the group, sets "Close" and destroys the popup after the delay (0: at the end of
    // the frame).
    void Close(double destroyDelay);
    void DestroyAfter(double seconds);
    // The booster items of the offers: for each booster the stage lists, its item with the start
    // amount ("+2" with the plus sign, "2" without); the items of other kinds stay hidden.
    void ShowBoosterItems(const Handle<BoosterButtonUI>& superEraser, const Handle<BoosterButtonUI>& rocket,
        const Handle<BoosterButtonUI>& hint, const Handle<BoosterButtonUI>& wild, bool withPlusSign) const;
    static int Coins();
    static void SetInteractable(const Handle<Button>& button, bool interactable);
    static void SetActive(const Handle<Button>& button, bool active);
};
}
