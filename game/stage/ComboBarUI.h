#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace pq
{
class Text;
class UiImage;

// The combo meter of a stage: a radial fill that drains at half speed, two tinted circles and an
// "xN" label. A combo adds time unless the bar has been full since it last emptied; an empty bar
// resets the level. The combo mechanic reads `comboLevel` directly.
class ComboBarUI : public Component
{
public:
    static constexpr float maxTime = 5.0f;
    static constexpr int maxComboLevel = 4;

    Handle<UiImage> radialImage;
    Handle<UiImage> circle1;
    Handle<UiImage> circle2;
    Handle<Text> text;

    int comboLevel = 0;
    float time = 0;
    bool blockBar = false;

    void SetupColor(Color color);
    // Restarts the bar at level 1, empty and unblocked, and starts the drain.
    void StartComboBar();
    void IcreaseCombo();

private:
    Routine Drain();
    void DrainStep(float deltaTime);

    RoutineHandle draining;
};
}
