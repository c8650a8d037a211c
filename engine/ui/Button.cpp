/*
 * Passes clicks to the listeners; Click checks the button's state before calling OnClicked.
 */
#include "engine/ui/Button.h"

namespace pq
{
void Button::Click()
{
    if (IsInteractable() && IsActiveAndEnabled())
    {
        OnClicked();
    }
}

void Button::OnClicked()
{
    onClick.Invoke();
}
}
