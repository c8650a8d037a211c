/*
 * Keeps the points total and its text in step: each change goes through ShowPoints, which skips a
 * missing text but leaves the total correct.
 */
#include "game/stage/ColorPointsUI.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"

#include <string>

namespace pq
{
void ColorPointsUI::ResetBar()
{
    currentPoints = 0;
    ShowPoints();
}

void ColorPointsUI::SetupValue(int amount)
{
    currentPoints = amount;
    ShowPoints();
}

void ColorPointsUI::IncreaseBar(int amount)
{
    currentPoints += amount;
    ShowPoints();
}

void ColorPointsUI::Hide()
{
    // The animator sits on the parent node, not on this one; without a parent or an animator
    // nothing is hidden and a warning is logged.
    Node* parent = GetNode().Parent();
    Animator* animator = parent != nullptr ? parent->GetComponent<Animator>() : nullptr;
    if (animator == nullptr)
    {
        Log::Warning("Colour points \"", GetNode().Name(), "\" have no animated parent to hide");
        return;
    }
    animator->SetTrigger("Hide");
}

void ColorPointsUI::ShowPoints()
{
    if (Text* text = pointsCountText.Get())
    {
        text->text = std::to_string(currentPoints);
    }
}
}
