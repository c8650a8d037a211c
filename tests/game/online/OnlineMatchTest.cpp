#include "engine/core/Device.h"
#include "game/data/EnumNames.h"
#include "game/online/OnLinePlayer.h"
#include "game/online/OnLineStageManager.h"
#include "game/online/OnlineMechanics.h"
#include "game/online/OnlineRoom.h"
#include "game/online/PhotonNetworkManager.h"
#include "platform/rooms/HubRoomService.h"
#include "platform/rooms/RoomServicePump.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <set>

namespace pq
{
namespace
{
// Two games in one process whose room services share one in-process hub, stepped in turn.
class TwoDevices
{
public:
    TwoDevices() : host(HarnessOptions{.seed = 11}), guest(HarnessOptions{.seed = 22})
    {
        for (GameHarness* game : {&host, &guest})
        {
            Device::Use(game->GetDevice());
            game->GetDevice().Set<platform::RoomService>(std::make_unique<platform::HubRoomService>(hub));
            game->GetDevice().Get<platform::RoomServicePump>();
        }
    }

    void Load(GameHarness& game, std::string_view scene)
    {
        Device::Use(game.GetDevice());
        game.LoadScene(scene);
    }

    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            host.Step();
            guest.Step();
        }
    }

    bool RunUntil(const std::function<bool()>& done, double seconds)
    {
        for (int frame = 0; frame < seconds * 60; ++frame)
        {
            if (done())
            {
                return true;
            }
            Step();
        }
        return done();
    }

    static OnLineStageManager* Manager(GameHarness& game) { return game.FindComponent<OnLineStageManager>(); }
    static platform::RoomService& Rooms(GameHarness& game) { return *game.GetDevice().Find<platform::RoomService>(); }

    platform::RoomHub hub;
    GameHarness host;
    GameHarness guest;
};

bool Started(GameHarness& game)
{
    OnLineStageManager* manager = TwoDevices::Manager(game);
    return manager && manager->GameStarted();
}

TEST(OnlineMatch, TwoMatchmadeDevicesStartTheSameMatchOfTwelveDistinctFlags)
{
    TwoDevices two;
    two.Load(two.host, "MultiOnLineScene");
    // The second player comes a little later, so the first one creates the room.
    two.Step(30);
    two.Load(two.guest, "MultiOnLineScene");
    ASSERT_TRUE(two.RunUntil([&] { return Started(two.host) && Started(two.guest); }, 20));

    OnLineStageManager* master = TwoDevices::Manager(two.host);
    OnLineStageManager* joiner = TwoDevices::Manager(two.guest);
    EXPECT_TRUE(TwoDevices::Rooms(two.host).IsMasterClient());
    EXPECT_EQ(two.host.FindComponent<PhotonNetworkManager>()->PlayerIndex(), 1);
    EXPECT_EQ(two.guest.FindComponent<PhotonNetworkManager>()->PlayerIndex(), 2);
    EXPECT_TRUE(OnlineMechanics::IsMatchType(master->LevelType()));
    EXPECT_EQ(master->LevelType(), joiner->LevelType());
    EXPECT_EQ(master->LevelFlags(), joiner->LevelFlags());
    ASSERT_EQ(master->LevelFlags().size(), 12u);
    EXPECT_EQ(std::set<FLAG_TYPE>(master->LevelFlags().begin(), master->LevelFlags().end()).size(), 12u);
    EXPECT_TRUE(master->OponentFlag().has_value());
    EXPECT_TRUE(joiner->OponentFlag().has_value());
    EXPECT_TRUE(master->OponentStats().has_value());
    EXPECT_FALSE(TwoDevices::Rooms(two.host).RoomIsOpen());

    // Both log the same match line, and each one's own copy of the record holds the match's flags.
    std::string line = "online match: " + std::string(EnumName(master->LevelType())) + " [";
    EXPECT_TRUE(two.host.Log().Contains(line));
    const StageDO& stage = joiner->StageData();
    size_t flagsInRounds = 0;
    for (const RoundDO& round : stage.FlagsRounds())
    {
        flagsInRounds += round.Flags().size();
    }
    EXPECT_EQ(flagsInRounds, 12u);
    EXPECT_EQ(stage.LevelType(), master->LevelType());

    // Each device got the other's avatar twice: one for each networked player made there.
    EXPECT_EQ(two.host.GetDevice().FindObjectsOfType<OnLinePlayer>(true).size(), 2u);
    EXPECT_EQ(two.guest.GetDevice().FindObjectsOfType<OnLinePlayer>(true).size(), 2u);

    // With no online mechanic built the match says so, once the versus screen has gone.
    two.Step(60 * 5);
    EXPECT_TRUE(two.host.Log().Contains("no online mechanic for"));
    EXPECT_EQ(two.host.Find("VsPopup"), nullptr);
    EXPECT_NE(two.host.Find("OnLinePaths"), nullptr);
}
}
}
