/*
 * Builds a row of life icons in a grid and empties it one icon at a time. SetupLifes clears the
 * row and fills the icon list in grid order, and that order is what later lets a number of lives
 * left serve directly as an index. Losing a life goes through HideIcon, which leaves the list as
 * it is, while ClearIcons drops both the nodes and the list.
 */
#include "game/stage/LifesUIController.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>

namespace pq
{
void LifesUIController::SetupLifes(int stageLifes)
{
    ClearIcons();
    GridLayoutGroup* grid = lifesGrid.Get();
    if (grid == nullptr)
    {
        Log::Warning("Lives row \"", GetNode().Name(), "\" has no icon grid; no life is shown");
        return;
    }
    if (stageLifes < 0 || stageLifes > maxIcons)
    {
        Log::Warning("Lives row: ", stageLifes, " lives asked; showing ", std::clamp(stageLifes, 0, maxIcons));
    }
    // A count outside the range is logged but still shown as far as possible: 25 gives 20 icons,
    // -1 gives none.
    const int count = std::clamp(stageLifes, 0, maxIcons);
    for (int i = 0; i < count; ++i)
    {
        Node* icon = GetDevice().Instantiate(lifeIconTemplate, &grid->GetNode());
        if (icon == nullptr)
        {
            Log::Warning("Lives row: no life icon template \"", lifeIconTemplate, "\"");
            return;
        }
        if (Node* inner = icon->FirstChild())
        {
            inner->rect.anchorMin = {0.5f, 0.5f};
            inner->rect.anchorMax = {0.5f, 0.5f};
            inner->rect.anchoredPosition = {0, 0};
            inner->rect.sizeDelta = grid->cellSize;
        }
        icons.emplace_back(icon);
    }
}

void LifesUIController::RemoveLife(int playerLifes)
{
    if (playerLifes == 1)
    {
        if (Node* aura = warningAura.Get())
        {
            aura->SetActive(true);
        }
    }
    // The number of lives left is the index to empty: of 3 icons, losing the first life leaves 2
    // and empties icon 2, the last one.
    HideIcon(playerLifes);
}

void LifesUIController::RemoveOponentLife(int playerLifes)
{
    HideIcon(playerLifes);
}

void LifesUIController::UpdateLifes(int)
{
    ClearIcons();
}

size_t LifesUIController::IconCount() const
{
    return static_cast<size_t>(std::count_if(icons.begin(), icons.end(), [](const Handle<Node>& h) { return h.Get() != nullptr; }));
}

Node* LifesUIController::IconAt(size_t index) const
{
    return index < icons.size() ? icons[index].Get() : nullptr;
}

void LifesUIController::ClearIcons()
{
    // Every child of the grid goes, also icons the template or the scene put there. They leave
    // the layout at once although their objects go at the end of the frame.
    if (GridLayoutGroup* grid = lifesGrid.Get())
    {
        // Walking the children while destroying them works because the nodes stay in the list
        // until the end of the frame.
        for (const auto& child : grid->GetNode().Children())
        {
            child->SetActive(false);
            GetDevice().Destroy(child.get());
        }
    }
    icons.clear();
}

void LifesUIController::HideIcon(int index)
{
    if (index < 0)
    {
        return;
    }
    Node* icon = IconAt(static_cast<size_t>(index));
    if (icon == nullptr)
    {
        Log::Debug("Lives row: no icon ", index, " to empty (", icons.size(), " in the row)");
        return;
    }
    if (Node* inner = icon->FirstChild())
    {
        // The icon node itself stays active, so it keeps its cell in the grid and the other icons
        // do not move.
        inner->SetActive(false);
    }
}
}
