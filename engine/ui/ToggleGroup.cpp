/*
 * Holds its member toggles as handles and, when one turns on, switches off the others that are on.
 */
#include "engine/ui/ToggleGroup.h"

#include "engine/ui/Toggle.h"

#include <algorithm>

namespace pq
{
Toggle* ToggleGroup::ActiveToggle() const
{
    for (const Handle<Toggle>& handle : toggles)
    {
        if (Toggle* t = handle.Get(); t != nullptr && t->IsOn())
        {
            return t;
        }
    }
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff()
{
    // Loops over a copy, because SetIsOn calls listeners, and one that joins or leaves the group
    // would change toggles during the loop.
    for (const Handle<Toggle>& handle : std::vector<Handle<Toggle>>(toggles))
    {
        if (Toggle* t = handle.Get())
        {
            t->SetIsOn(false);
        }
    }
}

void ToggleGroup::Register(Toggle& toggle)
{
    // Removing it first keeps a toggle from being listed twice.
    Unregister(toggle);
    toggles.emplace_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle)
{
    // Also clears out handles whose toggle is gone.
    std::erase_if(toggles, [&toggle](const Handle<Toggle>& h) { return !h || h.Get() == &toggle; });
}

void ToggleGroup::TurnedOn(Toggle& toggle)
{
    for (const Handle<Toggle>& handle : std::vector<Handle<Toggle>>(toggles))
    {
        Toggle* other = handle.Get();
        if (other != nullptr && other != &toggle && other->IsOn())
        {
            other->SetIsOn(false);
        }
    }
}
}
