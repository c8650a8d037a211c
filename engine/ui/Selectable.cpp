/*
 * Turns pointer events and the interactable flag into a pressed state and a tint on the target
 * graphic. Whatever changes that state refreshes the tint afterwards.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Device.h"
#include "engine/ui/EventSystem.h"

namespace pq
{
void Selectable::SetInteractable(bool value)
{
    interactable = value;
    if (!value)
    {
        pressed = false;
    }
    RefreshTint();
}

void Selectable::SetTargetGraphic(Graphic* graphic)
{
    if (Graphic* previous = targetGraphic.Get(); previous != nullptr && previous != graphic)
    {
        // Frees the old graphic from its state tint, as later refreshes reach only the new one.
        previous->tint = Color::White();
    }
    targetGraphic = Handle<Graphic>(graphic);
    RefreshTint();
}

void Selectable::OnCreate()
{
    GetDevice().Get<EventSystem>();
}

void Selectable::OnEnable()
{
    RefreshTint();
}

void Selectable::OnDisable()
{
    // A press does not outlast being disabled, so the widget comes back unpressed.
    pressed = false;
    RefreshTint();
}

void Selectable::OnPointerDown(const PointerEvent&)
{
    pressed = interactable;
    RefreshTint();
}

void Selectable::OnPointerUp(const PointerEvent&)
{
    pressed = false;
    RefreshTint();
}

void Selectable::OnPointerClick(const PointerEvent&)
{
    if (interactable && IsActiveAndEnabled())
    {
        OnClicked();
    }
}

void Selectable::RefreshTint()
{
    Graphic* graphic = targetGraphic.Get();
    if (graphic == nullptr)
    {
        return;
    }
    // Disabled takes precedence over pressed.
    graphic->tint = !interactable ? disabledColor : pressed ? pressedColor : normalColor;
}
}
