#pragma once

#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace pq
{
class GridLayoutGroup;

// The lives row: one icon per life in a grid, made from the life icon template. Losing a life
// hides the inner image of the icon at the index of the lives left, so the row empties from the
// right; the warning aura comes on at the last life. Indices outside the row change nothing.
class LifesUIController : public Component
{
public:
    // At most this many icons, whatever a record asks.
    static constexpr int maxIcons = 20;

    Handle<GridLayoutGroup> lifesGrid;
    Handle<Node> warningAura;
    std::string lifeIconTemplate = "Hud/LifeIcon";

    void SetupLifes(int stageLifes);
    void RemoveLife(int playerLifes);
    // As RemoveLife, without the aura: the opponent's row of an online match.
    void RemoveOponentLife(int playerLifes);
    // Empties the row (a player lost every life at once).
    void UpdateLifes(int playerLifes);

    // The icons of the row, in grid order (icons being removed are not counted).
    size_t IconCount() const;
    Node* IconAt(size_t index) const;

private:
    void ClearIcons();
    void HideIcon(int index);

    std::vector<Handle<Node>> icons;
};
}
