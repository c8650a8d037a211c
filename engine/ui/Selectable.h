#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"

namespace pq
{
// Base of the widgets a player presses (buttons, toggles, scrollbars). It takes presses even when
// not interactable, so it still blocks what lies behind it, but acts only when interactable.
// With a target graphic it tints that graphic for the pressed and disabled states.
class Selectable : public Component, public PointerPressHandler
{
public:
    Color normalColor = Color::White();
    Color pressedColor{200, 200, 200, 255};
    Color disabledColor{200, 200, 200, 128};

    bool IsInteractable() const { return interactable; }
    void SetInteractable(bool value);
    bool IsPressed() const { return pressed; }
    // The graphic to tint, or none.
    void SetTargetGraphic(Graphic* graphic);
    Graphic* TargetGraphic() const { return targetGraphic.Get(); }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerClick(const PointerEvent& event) override;

protected:
    // A click by the player while interactable.
    virtual void OnClicked() {}
    void RefreshTint();

private:
    bool interactable = true;
    bool pressed = false;
    Handle<Graphic> targetGraphic;
};
}
