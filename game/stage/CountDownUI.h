#pragma once

#include "engine/core/Component.h"

namespace pq
{
class Text;

// A count-down in whole seconds: it shows the start value at once and one less each second down
// to 0, ticking at 2, 1 and 0, and one second after 0 it ends, removing its object when asked
// to. Starting it again restarts the count.
class CountDownUI : public Component
{
public:
    Handle<Text> headerText;
    Handle<Text> countDownText;
    float timeLeft = 0;
    bool markForDestroy = false;

    void StartCountDown(float time, bool destroy);
    // Stops a running count where it stands; its object stays.
    void StopCountDown();

private:
    Routine Count();
    void ShowTimeLeft();

    RoutineHandle counting;
};
}
