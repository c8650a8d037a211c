/*
 * Runs the reward manager in a small real scene and checks the balance of color points, the list
 * of flags on offer and the rules for earning points. RewardGame builds a device over a temporary
 * folder, hands the manager its rewards as JSON and saves the owned flags. The first step, taken
 * by Start, then drops owned flags from the offer. Ownership comes from the save store and the
 * balance from the device's settings, so tests change either one and ask the manager again. Some
 * games leave the store out to show what the manager answers without it.
 */
#include "SaveTestSupport.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "game/data/RewardManager.h"
#include "game/data/StorageManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace pq
{
namespace
{
using enum FLAG_TYPE;

// A device over a fresh data folder with the save store and the reward manager of the first
// scene, the rewards given as a JSON array.
class RewardGame
{
public:
    // Makes the new device the current one, so a test finishes with one game before it builds the
    // next. Without a store the owned flags are ignored.
    explicit RewardGame(const std::string& rewards, const std::vector<FLAG_TYPE>& owned = {}, bool withStore = true)
        : device(DeviceOptions{.dataDir = dir.Path(), .seed = 7})
    {
        Device::Use(device);
        log.Silence();
        device.BeginCreationBatch();
        if (withStore)
        {
            store = device.CreateNode("StorageManager")->AddComponent<StorageManager>();
        }
        rewardManager = device.CreateNode("RewardManager")->AddComponent<RewardManager>();
        // Set while the batch is still open, because tests look at the offered list before the
        // first step.
        rewardManager->flagRewardsTextAsset = rewards;
        device.EndCreationBatch();
        if (store != nullptr && !owned.empty())
        {
            // Saved before Start, so the thinning in the first step finds these flags owned.
            store->SaveUserFlagsData(owned);
        }
    }

    void Start() { device.Step(1.0f / 60); }
    // Writes the setting directly and bypasses the manager, which must then pick up the new
    // balance by itself.
    void SetBalance(int points) { device.Settings().SetInt("colorPoints", points); }

    // Keeps the order of the manager's list, so tests can compare order as well as content.
    std::vector<FLAG_TYPE> Offered() const
    {
        std::vector<FLAG_TYPE> flags;
        for (const RewardFlag& reward : rewardManager->FlagRewards())
        {
            flags.push_back(reward.Flag());
        }
        return flags;
    }

    // The declaration order matters: the device is initialised from the folder's path, and it is
    // destroyed before the log and the folder.
    testing::TempDir dir;
    LogCapture log;
    Device device;
    // Stays null in a game built without a store.
    StorageManager* store = nullptr;
    RewardManager* rewardManager = nullptr;
};

// Builds the JSON array the manager reads. {{Tibet, 200}} becomes
// [{"flag":218,"points":200,"sprite":"MiniFlags/Color/Tibet"}], and no rewards give "[]".
std::string Rewards(const std::vector<std::pair<FLAG_TYPE, int>>& rewards)
{
    std::string text = "[";
    for (size_t i = 0; i < rewards.size(); ++i)
    {
        text += (i == 0 ? "" : ",") + std::string(R"({"flag":)") + std::to_string(static_cast<int>(rewards[i].first))
            + R"(,"points":)" + std::to_string(rewards[i].second) + R"(,"sprite":"MiniFlags/Color/)"
            + std::string(EnumName(rewards[i].first)) + R"("})";
    }
    return text + "]";
}

TEST(RewardColorPoints, TheBalanceIsStoredAndFlushedOnEveryChange)
{
    RewardGame game("[]");
    game.Start();
    RewardManager& rewards = *game.rewardManager;
    EXPECT_EQ(rewards.ColorPoints(), 0);
    rewards.AddColorPoints(15);
    EXPECT_EQ(rewards.ColorPoints(), 15);
    // A second store opened on the same file sees only what has reached the disk, which proves the
    // flush.
    EXPECT_EQ(SettingsStore(game.device.Settings().File()).GetInt("colorPoints"), 15);

    rewards.SetLastColorPoints(15);
    rewards.AddColorPoints(30);
    // The last balance is a value of its own: adding 30 takes the balance to 45 and leaves this at
    // 15. Removing the points clears both.
    EXPECT_EQ(rewards.LastColorPoints(), 15);
    rewards.RemoveColorPoints();
    EXPECT_EQ(rewards.ColorPoints(), 0);
    EXPECT_EQ(rewards.LastColorPoints(), 0);
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(SettingsStore(game.device.Settings().File()).GetInt("colorPoints", -1), 0);

    rewards.AddColorPoints(std::numeric_limits<int>::max());
    // The sum stops at the largest int, where a plain addition would overflow.
    rewards.AddColorPoints(10);
    EXPECT_EQ(rewards.ColorPoints(), std::numeric_limits<int>::max());
}

TEST(RewardFlags, TheListIsThinnedOfOwnedFlagsAtStart)
{
    RewardGame game(Rewards({{Greenland, 100}, {Tibet, 200}, {Guam, 300}}), {Greenland, Guam});
    // Set before Start, which takes the balance over as the last color points, checked as 40
    // below.
    game.SetBalance(40);
    // Before the first step the owned flags are still on offer.
    EXPECT_EQ(game.Offered(), (std::vector<FLAG_TYPE>{Greenland, Tibet, Guam}));
    game.Start();
    EXPECT_EQ(game.Offered(), std::vector<FLAG_TYPE>{Tibet});
    ASSERT_NE(game.rewardManager->GetNextRewardedFlag(), nullptr);
    EXPECT_EQ(game.rewardManager->GetNextRewardedFlag()->Flag(), Tibet);
    EXPECT_EQ(game.rewardManager->GetNextRewardedFlag()->Sprite(), "MiniFlags/Color/Tibet");
    EXPECT_EQ(game.rewardManager->LastColorPoints(), 40);

    // Guam was already thinned out, so this removal finds nothing and must leave Tibet in place.
    game.rewardManager->RemoveReward(Guam);
    game.rewardManager->RemoveReward(Tibet);
    EXPECT_EQ(game.rewardManager->GetNextRewardedFlag(), nullptr);

    // With no store there is no ownership to ask about, so nothing is thinned.
    RewardGame noStore(Rewards({{Greenland, 100}}), {}, false);
    noStore.Start();
    EXPECT_EQ(noStore.Offered(), std::vector<FLAG_TYPE>{Greenland});
}

TEST(RewardFlags, CheckRewardedFlagFindsTheFirstAffordableFlagNotOwned)
{
    struct Case
    {
        const char* label;
        std::vector<std::pair<FLAG_TYPE, int>> rewards;
        int balance;
        // The flag's enumeration value, or -1 when no reward is due.
        int expected;
    };
    // A reward is due only when the balance is above its price: 200 against 200 gives -1, and 201
    // gives Tibet. The order of the list decides between several, and one that is too dear does
    // not stop the search.
    const Case cases[] = {
        {"priced exactly at the balance", {{Tibet, 200}}, 200, -1},
        {"one point above the price", {{Tibet, 200}}, 201, static_cast<int>(Tibet)},
        {"passes over one too dear", {{Tibet, 600}, {Guam, 300}}, 500, static_cast<int>(Guam)},
        {"first of two affordable", {{Macau, 10}, {Guam, 20}}, 500, static_cast<int>(Macau)},
        {"nothing affordable", {{Tibet, 600}}, 0, -1},
        {"no rewards", {}, 1000, -1},
    };
    for (const Case& c : cases)
    {
        RewardGame game(Rewards(c.rewards));
        game.Start();
        game.SetBalance(c.balance);
        EXPECT_EQ(game.rewardManager->CheckRewardedFlag(), c.expected) << c.label;
    }

    // A reward won another way during the run stays on offer but is no longer due.
    RewardGame game(Rewards({{Tibet, 100}, {Guam, 200}}));
    game.Start();
    game.SetBalance(1000);
    // Added after Start, so the thinning has already run and Tibet is still in the list.
    game.store->AddFlagAndSave(Tibet);
    EXPECT_EQ(game.rewardManager->GetNextRewardedFlag()->Flag(), Tibet);
    EXPECT_EQ(game.rewardManager->CheckRewardedFlag(), static_cast<int>(Guam));

    RewardGame noStore(Rewards({{Tibet, 100}}), {}, false);
    noStore.Start();
    noStore.SetBalance(1000);
    // A balance of 1000 would cover the price of 100, but without a store no reward is reported.
    EXPECT_EQ(noStore.rewardManager->CheckRewardedFlag(), -1);
}

TEST(RewardFlags, EntriesThatDoNotReadOrCostNothingAreLeftOut)
{
    // Entries are counted from 0 in the messages. Entry 4 fails on its points, yet the later entry
    // for the same flag 219 is good, so Guam is still offered.
    RewardGame game(R"([{"flag":206,"points":50,"sprite":"a"},{"flag":207,"points":0,"sprite":"b"},
        {"flag":218,"points":-5,"sprite":"c"},{"flag":400,"points":10},{"flag":219,"points":"ten"},
        {"flag":219,"points":70,"sprite":"d"}])");
    EXPECT_EQ(game.Offered(), (std::vector<FLAG_TYPE>{Greenland, Guam}));
    EXPECT_TRUE(game.log.Contains(LogLevel::Error, "entry 1 (VirginUK) has price 0, not above 0"));
    EXPECT_TRUE(game.log.Contains(LogLevel::Error, "entry 2 (Tibet) has price -5, not above 0"));
    EXPECT_TRUE(game.log.Contains(LogLevel::Error, "entry 3 is left out (flag: enumeration value 400 out of range)"));
    EXPECT_TRUE(game.log.Contains(LogLevel::Error, "entry 4 is left out (points: expected an integer)"));

    // One valid entry outside an array is not taken as a list of one.
    RewardGame broken("{\"flag\":206}");
    EXPECT_TRUE(broken.Offered().empty());
    EXPECT_TRUE(broken.log.Contains(LogLevel::Error, "Reward list is not a JSON array"));
}

TEST(RewardColorPoints, WhichStagesEarnColorPoints)
{
    struct Case
    {
        int number;
        bool isMission;
        bool before;
        bool after;
    };
    // The columns before and after refer to saving a result for stage w1s10 in world w1. Number 11
    // earns points either way, missions 3 and 10 earn them only afterwards, and 10 and 1 without a
    // mission earn none.
    const Case cases[] = {
        {10, false, false, false},
        {11, false, true, true},
        {3, true, false, true},
        {10, true, false, true},
        {11, true, true, true},
        {1, false, false, false},
    };
    RewardGame game("[]");
    game.Start();
    RewardManager& rewards = *game.rewardManager;
    for (const Case& c : cases)
    {
        EXPECT_EQ(rewards.ColorPointsAvaiable(c.number, c.isMission), c.before) << c.number << " " << c.isMission;
    }
    EXPECT_FALSE(rewards.ColorPointsOnlineAvaiable());
    // A result of the same stage id in another world does not count.
    game.store->SaveWorldData("w2", "w1s10", 1, 5, {Spain}, {Spain});
    EXPECT_FALSE(rewards.ColorPointsOnlineAvaiable());

    // A result with an empty first list is enough to open the missions and online play.
    game.store->SaveWorldData("w1", "w1s10", 0, 2, {}, {Spain});
    for (const Case& c : cases)
    {
        EXPECT_EQ(rewards.ColorPointsAvaiable(c.number, c.isMission), c.after) << c.number << " " << c.isMission;
    }
    EXPECT_TRUE(rewards.ColorPointsOnlineAvaiable());

    RewardGame noStore("[]", {}, false);
    noStore.Start();
    EXPECT_FALSE(noStore.rewardManager->ColorPointsAvaiable(3, true));
    // Number 11 does not depend on a saved result, so it earns points even without a store.
    EXPECT_TRUE(noStore.rewardManager->ColorPointsAvaiable(11, false));
    EXPECT_FALSE(noStore.rewardManager->ColorPointsOnlineAvaiable());
}

TEST(RewardFlags, TheShippedRewardListLoadsWhole)
{
    const std::optional<std::string> text =
        Resources(PENNAQUIL_SOURCE_DIR "/assets").LoadText("Scenes/RewardFlags");
    ASSERT_TRUE(text);
    RewardGame game(*text);
    // The game is never started, so no thinning takes place and a smaller count means an entry was
    // left out.
    EXPECT_EQ(game.Offered().size(), json::Json::parse(*text).size());
    for (const LogEntry& entry : game.log.Entries())
    {
        // With position 0, rfind can match only at the start, so it returns 0 just when the
        // message begins with these words.
        EXPECT_NE(entry.message.rfind("Reward list", 0), 0u) << entry.message;
    }
}
}
}
