#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiImage.h"
#include "game/data/RewardFlag.h"

#include <optional>

namespace pq
{
// The bar of the next reward flag: its picture, and a fill that sweeps, faster and faster, from
// the balance last shown to the current balance, relative to the reward's price.
class RewardBar : public Component
{
public:
    Handle<Node> bar;
    float barMaxLength = 138 * 1.35f;
    float startComboPoints = 0;
    std::optional<RewardFlag> nextReward;
    Handle<UiImage> flagImage;

    void OnStart() override;
    bool Finish() const { return finish; }
    // Restarts the bar for the next reward; with none left the bar hides.
    void ResetBar();
    float BarWidth() const;

private:
    void Begin(bool reset);
    void SetWidth(float width);
    Routine Fill();

    bool finish = false;
    RoutineHandle filling;
};
}
