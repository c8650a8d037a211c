#pragma once

#include "engine/core/Component.h"
#include "game/data/RewardFlag.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pq
{
// Colour points and the reward flags they buy. The balance lives in the stored settings
// ("colorPoints"), written and flushed on every change; the list of rewards still to win is read
// with the scene and thinned of owned flags once, when the scene starts. A persistent manager:
// the first one registers and survives scene changes, a later copy removes its node.
class RewardManager : public Component
{
public:
    static RewardManager* Instance();

    void OnCreate() override;
    void OnStart() override;

    int ColorPoints() const;
    int LastColorPoints() const { return lastColorPoints; }
    void SetLastColorPoints(int value) { lastColorPoints = value; }
    void AddColorPoints(int amount);
    // The points beyond a reward's price are not carried over.
    void RemoveColorPoints();

    const std::vector<RewardFlag>& FlagRewards() const { return flagRewards; }
    // The first reward still on offer, owned or not, or null.
    const RewardFlag* GetNextRewardedFlag() const;
    void RemoveReward(FLAG_TYPE flag);
    // The FLAG_TYPE value of the first reward not owned whose price is below the balance, or -1.
    int CheckRewardedFlag() const;
    bool ColorPointsAvaiable(int levelNumber, bool isMission) const;
    bool ColorPointsOnlineAvaiable() const;

    // Replaces the rewards with the ones read from a JSON array, in offer order. An entry that
    // does not read or whose price is not above 0 is logged and left out.
    void LoadData(std::string_view text);

    // Set with the scene: the JSON array of the rewards.
    std::optional<std::string> flagRewardsTextAsset;

private:
    std::vector<RewardFlag> flagRewards;
    int lastColorPoints = 0;
};
}
