#pragma once

#include "engine/ui/ListenerList.h"
#include "engine/ui/Selectable.h"

namespace pq
{
class ToggleGroup;

// An on/off switch: a click flips it (within a group that allows no switching off, a click on the
// one that is on does nothing). Its graphic (a check mark) is enabled exactly while it is on.
// Listeners hear every change of state, from a click or from code.
class Toggle : public Selectable
{
public:
    ListenerList<bool> onValueChanged;

    bool IsOn() const { return isOn; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    void SetGraphic(Graphic* checkMark);
    Graphic* GetGraphic() const { return graphic.Get(); }
    // Joins a group (null: leaves it). A toggle that is on when it joins turns the others off.
    void SetGroup(ToggleGroup* newGroup);
    ToggleGroup* Group() const { return group.Get(); }

    void OnEnable() override;
    void OnDestroy() override;

protected:
    void OnClicked() override;

private:
    void Apply(bool value, bool notify);
    void RefreshGraphic();

    bool isOn = false;
    Handle<Graphic> graphic;
    Handle<ToggleGroup> group;
};
}
