/*
 * Keeps the colour point balance and the list of rewards, and decides which reward is due. The
 * balance is not cached: reads and writes go to the stored settings, while lastColorPoints is a
 * separate snapshot. Creation reads the list, and start thins it with the help of the save store.
 */
#include "game/data/RewardManager.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Manager.h"
#include "game/data/StorageManager.h"
#include "game/data/StoredSettings.h"

#include <algorithm>
#include <limits>

namespace pq
{
namespace
{
bool Owns(const StorageManager& store, FLAG_TYPE flag)
{
    return store.FlagsStorage().Contains(EnumName(flag));
}

// Missions numbered 10 or less earn colour points once the first league stage has a result.
bool HasFirstLeagueResult()
{
    const StorageManager* store = StorageManager::Instance();
    if (store == nullptr)
    {
        return false;
    }
    const auto* stages = store->WorldStorage().Find("w1");
    return stages != nullptr && stages->Contains("w1s10");
}
}

RewardManager* RewardManager::Instance()
{
    return CurrentInstance<RewardManager>();
}

void RewardManager::OnCreate()
{
    if (!RegisterManager(*this))
    {
        return;
    }
    if (flagRewardsTextAsset)
    {
        LoadData(*flagRewardsTextAsset);
    }
    lastColorPoints = ColorPoints();
}

void RewardManager::OnStart()
{
    // Only the registered instance goes on; a copy turned away in OnCreate has no list to thin.
    if (Instance() != this)
    {
        return;
    }
    // Without a store the list keeps owned flags, and GetNextRewardedFlag may then return one.
    if (const StorageManager* store = StorageManager::Instance())
    {
        std::erase_if(flagRewards, [store](const RewardFlag& reward) { return Owns(*store, reward.flag); });
    }
    lastColorPoints = ColorPoints();
}

void RewardManager::LoadData(std::string_view text)
{
    // Cleared before parsing, so a text that is not an array leaves no offers rather than the old
    // ones.
    flagRewards.clear();
    const json::Json tree = json::ParseOutsideText(text).value_or(json::Json());
    if (!tree.is_array())
    {
        Log::Error("Reward list is not a JSON array; no reward flags are offered");
        return;
    }
    for (size_t i = 0; i < tree.size(); ++i)
    {
        RewardFlag reward;
        std::string error;
        if (!json::FromJsonValue(tree[i], reward, error))
        {
            Log::Error("Reward list: entry ", i, " is left out (", error, ")");
            continue;
        }
        if (reward.points <= 0)
        {
            Log::Error("Reward list: entry ", i, " (", EnumName(reward.flag), ") has price ", reward.points,
                ", not above 0; left out");
            continue;
        }
        flagRewards.push_back(std::move(reward));
    }
}

int RewardManager::ColorPoints() const
{
    return StoredSettings::GetInt(GetDevice().Settings(), PREFSKEYS::colorPoints);
}

void RewardManager::AddColorPoints(int amount)
{
    // The sum is taken in long long because two ints can overflow: 2147483000 plus 1000 is stored
    // as 2147483647. A negative amount lowers the balance and can take it below 0.
    const long long sum = static_cast<long long>(ColorPoints()) + amount;
    const long long clamped = std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    StoredSettings::SetInt(GetDevice().Settings(), PREFSKEYS::colorPoints, static_cast<int>(clamped));
}

void RewardManager::RemoveColorPoints()
{
    lastColorPoints = 0;
    StoredSettings::SetInt(GetDevice().Settings(), PREFSKEYS::colorPoints, 0);
}

// The pointer leads into flagRewards, so it must not be kept across RemoveReward, LoadData or the
// thinning in OnStart.
const RewardFlag* RewardManager::GetNextRewardedFlag() const
{
    return flagRewards.empty() ? nullptr : &flagRewards.front();
}

void RewardManager::RemoveReward(FLAG_TYPE flag)
{
    auto found = std::find_if(flagRewards.begin(), flagRewards.end(), [flag](const RewardFlag& r) { return r.flag == flag; });
    if (found != flagRewards.end())
    {
        flagRewards.erase(found);
    }
}

// List order decides, not price. The comparison is strict: for a price of 100, a balance of 100
// gives nothing and 101 gives the flag.
int RewardManager::CheckRewardedFlag() const
{
    const StorageManager* store = StorageManager::Instance();
    if (store == nullptr)
    {
        return -1;
    }
    const int balance = ColorPoints();
    for (const RewardFlag& reward : flagRewards)
    {
        if (!Owns(*store, reward.flag) && reward.points < balance)
        {
            return static_cast<int>(reward.flag);
        }
    }
    return -1;
}

// Level 11 and up pass at once, mission or not; level 10 and below need both a mission and the
// first league result.
bool RewardManager::ColorPointsAvaiable(int levelNumber, bool isMission) const
{
    if (levelNumber > 10)
    {
        return true;
    }
    return isMission && HasFirstLeagueResult();
}

bool RewardManager::ColorPointsOnlineAvaiable() const
{
    return HasFirstLeagueResult();
}
}
