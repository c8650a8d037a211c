/*
 * Runs a palette of colour buttons: it assigns colours and press handlers, retires single buttons,
 * and shows, hides or destroys the whole through animator triggers. colorButtons and target3d run
 * in parallel by index, and retiring a button removes its entry from both, so an index held from
 * before no longer fits afterwards.
 */
#include "game/stage/Palette.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"

#include <algorithm>

namespace pq
{
namespace
{
// Keeps the node alive for a while after the "Hide" trigger, so the animation can be seen.
constexpr double destroyDelay = 1.0;
}

void Palette::DestroyPalette()
{
    // A repeated call would fire the trigger and schedule the removal again.
    if (destroying)
    {
        return;
    }
    destroying = true;
    // A palette on its way out takes no more taps.
    for (size_t i = 0; i < colorButtons.size(); ++i)
    {
        if (Button* button = ButtonAt(i))
        {
            button->SetInteractable(false);
        }
    }
    SetTrigger("Hide");
    GetDevice().Destroy(&GetNode(), destroyDelay);
}

// Fires the trigger only; buttons, colours and listeners stay as they are, so EnablePalette can
// bring the palette back.
void Palette::DisablePalette()
{
    SetTrigger("Hide");
}

void Palette::EnablePalette()
{
    SetTrigger("Show");
}

// The button's node stays in the scene, white and without its light, but leaves the lists. A
// second call for it therefore finds no index and only warns.
void Palette::DisableColorButton(Node* colorButton)
{
    const int index = IndexOfButton(colorButton);
    if (index < 0)
    {
        Log::Warning("Palette \"", GetNode().Name(), "\": cannot retire \"",
            colorButton != nullptr ? colorButton->Name() : std::string("none"), "\", it is not one of its buttons");
        return;
    }
    if (auto* button = colorButton->GetComponent<Button>())
    {
        button->SetInteractable(false);
    }
    if (Node* light = colorButton->Child("Light&Shadow_Image"))
    {
        light->SetActive(false);
    }
    if (auto* image = colorButton->GetComponent<UiImage>())
    {
        image->color = Color::White();
    }
    RemoveEntry(static_cast<size_t>(index));
}

void Palette::SetupButtonColors(const std::vector<Color>& colors, const std::function<void(Color, Node&)>& onPress)
{
    if (colors.size() != colorButtons.size())
    {
        Log::Warning("Palette \"", GetNode().Name(), "\" has ", colorButtons.size(), " buttons for ", colors.size(),
            " colours; ", colors.size() < colorButtons.size() ? "the spare buttons stay disabled" : "the extra colours are left out");
    }
    // Spare buttons are retired after the loop because retiring erases from the list being walked.
    // With 5 buttons and 3 colours, erasing entry 3 at once would move entry 4 into its place and
    // the loop would skip it.
    std::vector<Node*> spare;
    for (size_t i = 0; i < colorButtons.size(); ++i)
    {
        Node* node = colorButtons[i].Get();
        if (node == nullptr)
        {
            continue;
        }
        if (i >= colors.size())
        {
            spare.push_back(node);
            continue;
        }
        const Color color = colors[i];
        if (auto* image = node->GetComponent<UiImage>())
        {
            image->color = color;
        }
        if (auto* button = node->GetComponent<Button>())
        {
            // Without this, a second set-up would leave the old handler firing beside the new one.
            button->RemoveAllListeners();
            button->SetInteractable(true);
            if (onPress)
            {
                // The handler keeps its own copy of the colour and a handle to the node, so it
                // does not depend on the button's place in the list.
                Handle<Node> pressed(node);
                button->AddListener([onPress, color, pressed] {
                    if (Node* n = pressed.Get())
                    {
                        onPress(color, *n);
                    }
                });
            }
        }
    }
    for (Node* node : spare)
    {
        if (auto* button = node->GetComponent<Button>())
        {
            button->RemoveAllListeners();
        }
        DisableColorButton(node);
    }
}

int Palette::IndexOfButton(const Node* colorButton) const
{
    // Null must be turned away first, or it would match an entry whose node is already gone.
    if (colorButton == nullptr)
    {
        return -1;
    }
    const auto it = std::find_if(colorButtons.begin(), colorButtons.end(),
        [colorButton](const Handle<Node>& h) { return h.Get() == colorButton; });
    return it == colorButtons.end() ? -1 : static_cast<int>(it - colorButtons.begin());
}

Button* Palette::ButtonAt(size_t index) const
{
    Node* node = index < colorButtons.size() ? colorButtons[index].Get() : nullptr;
    return node != nullptr ? node->GetComponent<Button>() : nullptr;
}

UiImage* Palette::ButtonImageAt(size_t index) const
{
    Node* node = index < colorButtons.size() ? colorButtons[index].Get() : nullptr;
    return node != nullptr ? node->GetComponent<UiImage>() : nullptr;
}

// Later entries move down by one in both lists, which keeps them paired: after removing entry 1,
// the old entry 2 is entry 1 in each.
void Palette::RemoveEntry(size_t index)
{
    // A template with fewer anchors than buttons still loses the right button.
    if (index < target3d.size())
    {
        target3d.erase(target3d.begin() + static_cast<std::ptrdiff_t>(index));
    }
    if (index < colorButtons.size())
    {
        colorButtons.erase(colorButtons.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

Animator* Palette::PaletteAnimator() const
{
    return GetNode().GetComponent<Animator>();
}

// A missing animator is only logged, so DestroyPalette still goes on to remove the node.
void Palette::SetTrigger(const char* trigger)
{
    if (Animator* animator = PaletteAnimator())
    {
        animator->SetTrigger(trigger);
    }
    else
    {
        Log::Warning("Palette \"", GetNode().Name(), "\" has no animator for \"", trigger, "\"");
    }
}
}
