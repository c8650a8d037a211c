#pragma once

#include "engine/core/Component.h"

namespace pq
{
class Text;

// The colour points earned in the attempt, shown as a whole number. Its parent object is what
// the stage shows when the stage earns points and animates away with "Hide".
class ColorPointsUI : public Component
{
public:
    Handle<Text> pointsCountText;
    int currentPoints = 0;

    void ResetBar();
    void SetupValue(int amount);
    void IncreaseBar(int amount);
    void Hide();

private:
    void ShowPoints();
};
}
