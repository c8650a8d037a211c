#pragma once

#include "engine/core/Component.h"

#include <vector>

namespace pq
{
class Toggle;

// Keeps at most one of its toggles on; unless switching off is allowed, the one that is on stays
// on when clicked.
class ToggleGroup : public Component
{
public:
    bool allowSwitchOff = false;

    Toggle* ActiveToggle() const;
    bool AnyOn() const { return ActiveToggle() != nullptr; }
    void SetAllTogglesOff();

private:
    friend class Toggle;
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    void TurnedOn(Toggle& toggle);

    std::vector<Handle<Toggle>> toggles;
};
}
