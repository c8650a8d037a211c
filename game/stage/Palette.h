#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <functional>
#include <vector>

namespace pq
{
class Animator;
class Button;
class UiImage;

// The row of colour or answer buttons under the flag, on the root of a palette template with an
// animator ("Show", "Hide"). The template fills the lists; the mechanic colours or labels the
// buttons and binds them. The palette shows, hides, destroys and retires buttons, and keeps
// `colorButtons` and `target3d` aligned: entry i of each belongs to the same button.
class Palette : public Component
{
public:
    // The buttons in template order; button i shows palette colour i.
    std::vector<Handle<Node>> colorButtons;
    // One effect anchor per button, at its button's index.
    std::vector<Handle<Node>> target3d;
    // The marker of the chosen colour: hidden in the template, a sibling of the colour buttons so
    // that taking a button's anchored position puts it on that button.
    Handle<Node> currentColorMark;

    // "Hide", then the palette's object goes 1 s later; a second call changes nothing.
    void DestroyPalette();
    // "Hide"; the palette stays for a later EnablePalette.
    void DisablePalette();
    void EnablePalette();
    // DestroyPalette was called: the palette is on its way out.
    bool Destroying() const { return destroying; }
    // Retires one button: not interactable, its "Light&Shadow_Image" hidden, white, and out of
    // both lists. A button that is not in the palette is ignored.
    void DisableColorButton(Node* colorButton);

    // Colours button i with colours[i] and binds a press of it to `onPress` with that colour and
    // the button (earlier listeners removed). Buttons beyond the colours are spare: they are
    // retired as by DisableColorButton, so nothing can pick them.
    void SetupButtonColors(const std::vector<Color>& colors, const std::function<void(Color, Node&)>& onPress);

    // The index of a button in `colorButtons`, or -1.
    int IndexOfButton(const Node* colorButton) const;
    Button* ButtonAt(size_t index) const;
    UiImage* ButtonImageAt(size_t index) const;

protected:
    // Drops entry `index` of every per-button list, the anchor before the button; palettes with
    // more per-button lists drop theirs too.
    virtual void RemoveEntry(size_t index);

private:
    Animator* PaletteAnimator() const;
    void SetTrigger(const char* trigger);

    bool destroying = false;
};
}
