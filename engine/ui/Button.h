#pragma once

#include "engine/ui/ListenerList.h"
#include "engine/ui/Selectable.h"

namespace pq
{
// A pressable widget: a press and a release over it, while it is active and interactable, call
// its click listeners once each.
class Button : public Selectable
{
public:
    ListenerList<> onClick;

    ListenerList<>::ListenerId AddListener(std::function<void()> listener) { return onClick.AddListener(std::move(listener)); }
    bool RemoveListener(ListenerList<>::ListenerId id) { return onClick.RemoveListener(id); }
    void RemoveAllListeners() { onClick.RemoveAllListeners(); }

    // A click from code, under the same rules as the player's: nothing when inactive or not
    // interactable.
    void Click();

protected:
    void OnClicked() override;
};
}
