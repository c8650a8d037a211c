/*
 * Keeps an on/off state that changes only in Apply, which both setters and the click reach. A
 * change updates the check mark first, then lets the group switch the others off, and calls this
 * toggle's listeners last. They therefore run after the group has been told.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/ToggleGroup.h"

namespace pq
{
void Toggle::SetIsOn(bool value)
{
    Apply(value, true);
}

void Toggle::SetIsOnWithoutNotify(bool value)
{
    Apply(value, false);
}

void Toggle::Apply(bool value, bool notify)
{
    // The graphic is refreshed even without a change, but the group and the listeners are left
    // alone.
    if (isOn == value)
    {
        RefreshGraphic();
        return;
    }
    isOn = value;
    RefreshGraphic();
    if (isOn)
    {
        if (ToggleGroup* g = group.Get())
        {
            // The group turns the others off through SetIsOn, so their listeners are called even
            // when notify is false here.
            g->TurnedOn(*this);
        }
    }
    if (notify)
    {
        onValueChanged.Invoke(isOn);
    }
}

void Toggle::SetGraphic(Graphic* checkMark)
{
    graphic = Handle<Graphic>(checkMark);
    RefreshGraphic();
}

void Toggle::SetGroup(ToggleGroup* newGroup)
{
    if (ToggleGroup* old = group.Get())
    {
        old->Unregister(*this);
    }
    group = Handle<ToggleGroup>(newGroup);
    if (newGroup != nullptr)
    {
        newGroup->Register(*this);
        if (isOn)
        {
            newGroup->TurnedOn(*this);
        }
    }
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    RefreshGraphic();
}

void Toggle::OnDestroy()
{
    if (ToggleGroup* g = group.Get())
    {
        g->Unregister(*this);
    }
}

void Toggle::OnClicked()
{
    const ToggleGroup* g = group.Get();
    if (isOn && g != nullptr && !g->allowSwitchOff)
    {
        return;
    }
    SetIsOn(!isOn);
}

void Toggle::RefreshGraphic()
{
    if (Graphic* g = graphic.Get())
    {
        g->SetEnabled(isOn);
    }
}
}
