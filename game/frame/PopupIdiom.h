#pragma once

#include <string>
#include <string_view>

namespace pq
{
class Component;
class Device;
class Node;

// The one way popups open and close. A popup is a template opened at most once: its instance is
// named after the template's last segment plus "(Clone)", which is how openers and other code
// find it. Closing makes the buttons inert (the button group leaves its own animation and follows
// the background), sets the "Close" trigger and destroys the popup after the popup's delay.
class PopupIdiom
{
public:
    static std::string CloneName(std::string_view templateName);
    static Node* FindOpen(const Device& device, std::string_view templateName);
    // Creates the popup under the parent unless one is open already; returns the new popup, or
    // null when one was open (or the template is unknown, which is logged).
    static Node* OpenOnce(Device& device, std::string_view templateName, Node* parent);
    // Removes the group's animator, when it has one, and moves the group under the background
    // keeping its place on the canvas, so that it follows the background out.
    static void DetachButtonsGroup(Node* buttonsGroup, Node* popupBgImage);
    // Sets an animation trigger on the node's animator; a node without one only logs it.
    static void SetTrigger(Node& node, std::string_view trigger);
    // The end of a close: the "Close" trigger on the popup, then its destruction after the delay.
    static void CloseAndDestroy(Node& popup, double destroyDelaySeconds);
};

// The closing guard of one popup: the first close wins, so a second tap during the closing time
// (on the same button or another one) runs no handler a second time.
class PopupCloseGuard
{
public:
    // True for the first close only.
    bool Begin()
    {
        if (closing)
        {
            return false;
        }
        closing = true;
        return true;
    }
    bool Closing() const { return closing; }

private:
    bool closing = false;
};
}
