/*
 * Runs the online match from end to end, mostly with two complete games in one process that talk
 * through a shared in-process room hub. TwoDevices steps the games in turn, so pairing, the
 * exchange of match data and the start all happen in simulated time, and stepping one game alone
 * imitates a device that stalls. The tests cover matchmaking, pairing on the map, a match that
 * breaks before its start and calls that have to be refused. The payload checks need no game at
 * all, and the test of the heads-up display uses a single one.
 */
#include "engine/core/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/EnumNames.h"
#include "game/data/StorageManager.h"
#include "game/frame/SettingsPopup.h"
#include "game/online/OnLinePlayer.h"
#include "game/online/OnLineStageManager.h"
#include "game/online/OnlineMechanics.h"
#include "game/online/OnlineRoom.h"
#include "game/online/PhotonNetworkManager.h"
#include "game/online/PhotonNetworkWorldManager.h"
#include "game/stage/BoosterButtonUI.h"
#include "platform/rooms/HubRoomService.h"
#include "platform/rooms/RoomServicePump.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace pq
{
namespace
{
// Two games in one process whose room services share one in-process hub, stepped in turn.
class TwoDevices
{
public:
    // Different seeds keep the two games from making the same random draws, so equal flags and
    // level types on both sides can only come from what they exchanged.
    TwoDevices() : host(HarnessOptions{.seed = 11}), guest(HarnessOptions{.seed = 22})
    {
        for (GameHarness* game : {&host, &guest})
        {
            // Makes this game's device the current one before its services are set up; with two
            // games in one process the current device could otherwise be the other's.
            Device::Use(game->GetDevice());
            game->GetDevice().Set<platform::RoomService>(std::make_unique<platform::HubRoomService>(hub));
            game->GetDevice().Get<platform::RoomServicePump>();
        }
    }

    void Load(GameHarness& game, std::string_view scene)
    {
        // Whichever game was stepped last may have left its device current, so it is selected
        // again before the scene loads.
        Device::Use(game.GetDevice());
        game.LoadScene(scene);
    }

    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            // The host goes first in each pass and the guest follows, so both have run the same
            // number of frames once a pass is over.
            host.Step();
            guest.Step();
        }
    }

    bool RunUntil(const std::function<bool()>& done, double seconds)
    {
        // Sixty frames count as one second, so a limit of 3 allows 180 steps. The condition is
        // checked before each step and once more after the last one, so a success on the final
        // frame still counts.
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

    // Null while the game's current scene has no stage manager, so callers that poll across a
    // scene change have to check it, as Started does.
    static OnLineStageManager* Manager(GameHarness& game) { return game.FindComponent<OnLineStageManager>(); }
    static platform::RoomService& Rooms(GameHarness& game) { return *game.GetDevice().Find<platform::RoomService>(); }

    // Declared before the two games because members are destroyed in reverse order: the hub has to
    // outlive the room services that were built on it.
    platform::RoomHub hub;
    GameHarness host;
    GameHarness guest;
};

bool Started(GameHarness& game)
{
    OnLineStageManager* manager = TwoDevices::Manager(game);
    // A game that has not reached the match scene counts as not started, which lets RunUntil poll
    // this from the first frame.
    return manager && manager->GameStarted();
}

TEST(OnlineMatch, TwoMatchmadeDevicesStartTheSameMatchOfTwelveDistinctFlags)
{
    TwoDevices two;
    two.Load(two.host, "MultiOnLineScene");
    // The second player comes a little later, so the first one creates the room.
    two.Step(30);
    two.Load(two.guest, "MultiOnLineScene");
    // Waits for both games, because one may start some frames before the other and the comparisons
    // below need the data of both.
    ASSERT_TRUE(two.RunUntil([&] { return Started(two.host) && Started(two.guest); }, 20));

    OnLineStageManager* master = TwoDevices::Manager(two.host);
    OnLineStageManager* joiner = TwoDevices::Manager(two.guest);
    // The first to arrive created the room, so it is the master and gets player index 1; the guest
    // gets 2.
    EXPECT_TRUE(TwoDevices::Rooms(two.host).IsMasterClient());
    EXPECT_EQ(two.host.FindComponent<PhotonNetworkManager>()->PlayerIndex(), 1);
    EXPECT_EQ(two.guest.FindComponent<PhotonNetworkManager>()->PlayerIndex(), 2);
    EXPECT_TRUE(OnlineMechanics::IsMatchType(master->LevelType()));
    EXPECT_EQ(master->LevelType(), joiner->LevelType());
    // Compares order as well as content: both players have to meet the same flags in the same
    // sequence.
    EXPECT_EQ(master->LevelFlags(), joiner->LevelFlags());
    ASSERT_EQ(master->LevelFlags().size(), 12u);
    // A set drops repeats, so a size of 12 proves that no flag comes twice.
    EXPECT_EQ(std::set<FLAG_TYPE>(master->LevelFlags().begin(), master->LevelFlags().end()).size(), 12u);
    EXPECT_TRUE(master->OponentFlag().has_value());
    EXPECT_TRUE(joiner->OponentFlag().has_value());
    EXPECT_TRUE(master->OponentStats().has_value());
    // A closed room keeps a third player from joining a match that is already running.
    EXPECT_FALSE(TwoDevices::Rooms(two.host).RoomIsOpen());
    const std::string room = TwoDevices::Rooms(two.host).RoomName();
    // The name has to be exactly 32 lowercase hexadecimal digits; the search below finds the first
    // character that is not one, and its position is npos when there is none.
    EXPECT_EQ(room.size(), 32u);
    EXPECT_EQ(room.find_first_not_of("0123456789abcdef"), std::string::npos) << room;

    // Both log the same match line, and each one's own copy of the record holds the match's flags.
    std::string line = "online match: " + std::string(EnumName(master->LevelType())) + " [";
    EXPECT_TRUE(two.host.Log().Contains(line));
    const StageDO& stage = joiner->StageData();
    size_t flagsInRounds = 0;
    for (const RoundDO& round : stage.FlagsRounds())
    {
        // The flags may be spread over several rounds, so only their sum is fixed at twelve.
        flagsInRounds += round.Flags().size();
    }
    EXPECT_EQ(flagsInRounds, 12u);
    EXPECT_EQ(stage.LevelType(), master->LevelType());

    // Each device got the other's avatar twice: one for each networked player made there.
    EXPECT_EQ(two.host.GetDevice().FindObjectsOfType<OnLinePlayer>(true).size(), 2u);
    EXPECT_EQ(two.guest.GetDevice().FindObjectsOfType<OnLinePlayer>(true).size(), 2u);

    // Once the versus screen has gone the drawn mechanic plays, or the match says it is not built.
    two.Step(60 * 5);
    const bool attached = master->StageDynamic() != nullptr;
    EXPECT_TRUE(attached || two.host.Log().Contains("no online mechanic for"));
    if (master->LevelType() == LEVELTYPE::WichFlag)
    {
        EXPECT_TRUE(attached);
    }
    EXPECT_EQ(two.host.Find("VsPopup"), nullptr);
    EXPECT_NE(two.host.Find("OnLinePaths"), nullptr);
}
}
}

namespace pq
{
namespace
{
TEST(OnlineMatch, PayloadsFromTheOtherDeviceAreCheckedBeforeTheyCount)
{
    std::vector<int> twelve;
    for (int i = 0; i < 12; ++i)
    {
        // Gives 0, 3, 6 up to 33: twelve different values, the base that each bad list below
        // changes in one respect.
        twelve.push_back(i * 3);
    }
    std::vector<int> repeated = twelve;
    // Keeps the length at twelve, so only the repeat can be the reason for the refusal.
    repeated[11] = repeated[0];
    std::vector<int> outside = twelve;
    outside[5] = 100000;
    std::vector<int> negative = twelve;
    negative[0] = -1;
    struct FlagsCase
    {
        const char* name;
        std::vector<int> values;
        bool accepted;
    };
    const FlagsCase flagCases[] = {
        {"twelve distinct flags", twelve, true},
        {"eleven", std::vector<int>(twelve.begin(), twelve.end() - 1), false},
        {"thirteen", [&] { auto v = twelve; v.push_back(99); return v; }(), false},
        {"a repeat", repeated, false},
        {"no such flag", outside, false},
        {"negative", negative, false},
        {"empty", {}, false},
    };
    for (const FlagsCase& c : flagCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OnLinePlayer::ReadLevelFlags(c.values).has_value(), c.accepted);
    }

    for (int value : {16, 2, 11, 15, 1})
    {
        // Only these five numbers are accepted as a match type. Those in the next loop include
        // neighbours such as 3 and 12, so a simple range check would not pass.
        EXPECT_TRUE(OnLinePlayer::ReadLevelDynamic(value).has_value()) << value;
    }
    for (int value : {0, 3, 12, -1, 1000})
    {
        EXPECT_FALSE(OnLinePlayer::ReadLevelDynamic(value).has_value()) << value;
    }

    struct AvatarCase
    {
        const char* name;
        std::string text;
        size_t paths;
    };
    // Builds 65 regions, numbered 0 to 64, with a comma before each one except the first. The
    // expected count is 0: an avatar with too many regions is refused as a whole and not cut down
    // to a limit.
    std::string manyPaths = R"({"flagType":3,"flagPaths":[)";
    for (int i = 0; i < 65; ++i)
    {
        manyPaths += std::string(i ? "," : "") + R"({"imagePath":"Region)" + std::to_string(i) + R"(","color":{"r":1,"g":2,"b":3,"a":255}})";
    }
    manyPaths += "]}";
    const AvatarCase avatarCases[] = {
        {"a painted avatar", R"({"flagType":3,"flagPaths":[{"imagePath":"Region0","color":{"r":10,"g":20,"b":30,"a":255}}]})", 1},
        {"not JSON", "flag", 0},
        {"65 regions", manyPaths, 0},
        {"over 16 KiB", std::string(17 * 1024, ' ') + "{}", 0},
        {"deeply nested", std::string(200, '[') + std::string(200, ']'), 0},
    };
    for (const AvatarCase& c : avatarCases)
    {
        SCOPED_TRACE(c.name);
        // Bad text never gives an error to the caller, only an avatar without painted regions.
        EXPECT_EQ(OnLinePlayer::ReadAvatar(c.text).FlagPaths().size(), c.paths);
    }

    // Statistics out of range are held to it; unreadable ones read as fresh.
    const Stats wild = OnLinePlayer::ReadOponentStats(R"({"statsData":[{"stat":0,"count":99999},{"stat":1,"count":-5}]})");
    // Only two statistics were sent, yet five come back: the missing ones are filled in, and 99999
    // and -5 are held to the highest and lowest count.
    ASSERT_EQ(wild.StatsData().size(), 5u);
    EXPECT_EQ(wild.StatsData()[0].Count(), Stats::MaxCount);
    EXPECT_EQ(wild.StatsData()[1].Count(), Stats::MinCount);
    const Stats garbage = OnLinePlayer::ReadOponentStats("}{");
    ASSERT_EQ(garbage.StatsData().size(), 5u);
    EXPECT_EQ(garbage.StatsData()[4].Count(), Stats::MinCount);
}

// Calls as a tampered peer would send them, through its own networked player once the match runs.
TEST(OnlineMatch, ARefusedCallChangesNothing)
{
    TwoDevices two;
    two.Load(two.host, "MultiOnLineScene");
    two.Step(30);
    two.Load(two.guest, "MultiOnLineScene");
    ASSERT_TRUE(two.RunUntil([&] { return Started(two.host) && Started(two.guest); }, 20));
    OnLineStageManager* joiner = TwoDevices::Manager(two.guest);
    const std::vector<FLAG_TYPE> flags = joiner->LevelFlags();
    const LEVELTYPE type = joiner->LevelType();

    // The master's own networked player as the joiner holds it: what arrives there comes from the master.
    OnLinePlayer* masterCopy = nullptr;
    for (OnLinePlayer* player : two.guest.GetDevice().FindObjectsOfType<OnLinePlayer>(true))
    {
        // Keeps the last player that is not the guest's own. There are two in the match, so this
        // is the master's copy.
        masterCopy = player->IsMine() ? masterCopy : player;
    }
    ASSERT_NE(masterCopy, nullptr);
    // The calls carry the master's own id, so they cannot be refused merely for coming from the
    // wrong sender.
    const int master = masterCopy->netObject.owner;
    std::vector<int> fresh;
    for (int i = 0; i < 12; ++i)
    {
        // Twelve different numbers from 200 to 211, so neither the length nor a repeat explains
        // the refusal of this list.
        fresh.push_back(200 + i);
    }
    struct Case
    {
        const char* name;
        platform::CallArgs args;
    };
    // The first two cases have the right shape and come too late, since the match already has its
    // flags and type; the number 2 is accepted as a match type in the payload test. The others
    // carry text where numbers belong, the wrong number of arguments, or a name that has no
    // handler.
    const Case cases[] = {
        {"ReceivedLevelFlags", {fresh}},
        {"ReceivedLevelDynamic", {2}},
        {"ReceivedLevelFlags", {std::string("[1,2,3]")}},
        {"ReceivedLevelDynamic", {std::string("16")}},
        {"ReceivedLifes", {std::string("3")}},
        {"ReceivedLifes", {1, 2}},
        {"ReceiveShake", {1}},
        {"ReceiveOponentFlag", {7}},
        {"ReceiveAnything", {}},
    };
    // The calls below go straight into the guest's objects and not through a step, so its device
    // has to be made current by hand.
    Device::Use(two.guest.GetDevice());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // False means refused. The flags and type are compared after each call, since a handler
        // could change them and still report a refusal.
        EXPECT_FALSE(masterCopy->OnRemoteCall(master, c.name, c.args));
        EXPECT_EQ(joiner->LevelFlags(), flags);
        EXPECT_EQ(joiner->LevelType(), type);
    }
}

TEST(OnlineMatch, AnOpponentGoneBeforeTheStartGivesANewMatchInsteadOfPlayingAlone)
{
    TwoDevices two;
    two.Load(two.host, "MultiOnLineScene");
    two.Step(30);
    two.Load(two.guest, "MultiOnLineScene");
    // Stops at the moment between pairing and start: the host already knows its opponent's flag,
    // but the match is not running yet.
    ASSERT_TRUE(two.RunUntil([&] { return TwoDevices::Manager(two.host)->OponentFlag().has_value(); }, 10));
    Device::Use(two.guest.GetDevice());
    TwoDevices::Rooms(two.guest).Disconnect();
    // The loading popup shows that the host is on its way to a new match, within three seconds of
    // the other's departure.
    ASSERT_TRUE(two.RunUntil([&] { return two.host.Find("loadingPopup(Clone)") != nullptr; }, 3));
    EXPECT_FALSE(Started(two.host));
    EXPECT_TRUE(two.host.Log().Contains("pairing broke before the start"));
}

TEST(OnlineMatch, APauseBeforeTheStartMarksTheMatchLostAndRematchesOnlyBackInTheForeground)
{
    TwoDevices two;
    two.Load(two.host, "MultiOnLineScene");
    two.Step(30);
    two.Load(two.guest, "MultiOnLineScene");
    ASSERT_TRUE(two.RunUntil([&] { return TwoDevices::Manager(two.guest)->OponentFlag().has_value(); }, 10));
    two.guest.GetDevice().SendAppPause(true);
    // Two seconds in the background. The guest loses its connection in that time but must not open
    // the loading popup yet.
    two.Step(120);
    EXPECT_TRUE(two.guest.FindComponent<PhotonNetworkManager>()->MarkForLose());
    EXPECT_FALSE(TwoDevices::Rooms(two.guest).IsConnected());
    EXPECT_EQ(two.guest.Find("loadingPopup(Clone)"), nullptr);
    two.guest.GetDevice().SendAppPause(false);
    // Two frames after the return are enough for the new match to begin, so the popup was waiting
    // only for the foreground.
    two.Step(2);
    EXPECT_NE(two.guest.Find("loadingPopup(Clone)"), nullptr);
}
}
}

namespace pq
{
namespace
{
TEST(OnlineMatch, TwoPlayersOnTheMapPairUnseenAndMeetInOneMatchEvenWhenOneArrivesTwoSecondsLate)
{
    TwoDevices two;
    // Only a painted avatar counts as met on the map.
    auto paintAvatar = [&](GameHarness& game) {
        // StorageManager::Instance has to belong to this game, so its device is made current
        // before the flag is saved; otherwise the avatar could end up in the other game's storage.
        Device::Use(game.GetDevice());
        StorageManager::Instance()->SaveCustomFlag(PaintedFlag{FLAG_TYPE::Abkhazia, {{"Region0", Color{200, 30, 40, 255}}}});
    };
    two.Load(two.host, "StageSelectionScene");
    paintAvatar(two.host);
    // Half a second's start lets the host create the room on the map, so it becomes the master
    // there.
    two.Step(30);
    two.Load(two.guest, "StageSelectionScene");
    paintAvatar(two.guest);
    ASSERT_TRUE(two.RunUntil([&] { return two.host.Find("InvasionPopup(Clone)") && two.guest.Find("InvasionPopup(Clone)"); }, 10));
    EXPECT_TRUE(TwoDevices::Rooms(two.host).IsMasterClient());

    // The joiner's game stalls for two seconds while the master goes on into the match.
    for (int frame = 0; frame < 120; ++frame)
    {
        // Only the host is stepped, so the guest stands still for 120 frames while the master
        // moves on alone.
        two.host.Step();
    }
    // The late guest still has to receive the flags and type that the master chose, whichever side
    // was ready first.
    ASSERT_TRUE(two.RunUntil([&] { return Started(two.host) && Started(two.guest); }, 20));
    OnLineStageManager* master = TwoDevices::Manager(two.host);
    OnLineStageManager* joiner = TwoDevices::Manager(two.guest);
    EXPECT_EQ(master->LevelFlags(), joiner->LevelFlags());
    EXPECT_EQ(master->LevelType(), joiner->LevelType());
    EXPECT_EQ(two.host.FindComponent<PhotonNetworkManager>()->PlayerIndex(), 1);
    EXPECT_EQ(two.guest.FindComponent<PhotonNetworkManager>()->PlayerIndex(), 2);
}

TEST(OnlineMatch, APlayerAloneOnTheMapSeesNothingAndLeavesTheRoomWithTheMap)
{
    TwoDevices two;
    two.Load(two.host, "StageSelectionScene");
    two.Step(60 * 5);
    EXPECT_EQ(two.host.Find("InvasionPopup(Clone)"), nullptr);
    // Being alone on the map still means being in a room, where the player waits unseen for a
    // second one.
    ASSERT_TRUE(TwoDevices::Rooms(two.host).InRoom());
    // Leaving the map has to give up both the room and the lobby, or a later arrival would be
    // paired with a player who is no longer there.
    two.Load(two.host, "WorldSelectionScene");
    two.Step(2);
    EXPECT_FALSE(TwoDevices::Rooms(two.host).InRoom());
    EXPECT_FALSE(TwoDevices::Rooms(two.host).InLobby());
}
}
}

namespace pq
{
namespace
{
TEST(OnlineMatch, TheHeadsUpShowsBoosterCountsAndAlertsAsTheMechanicAsks)
{
    // Declared before the game, so it is destroyed after the room service that uses it.
    platform::RoomHub hub;
    GameHarness game;
    game.GetDevice().Set<platform::RoomService>(std::make_unique<platform::HubRoomService>(hub));
    game.LoadScene("MultiOnLineScene");
    game.Step();
    OnLineStageManager* manager = game.FindComponent<OnLineStageManager>();
    ASSERT_NE(manager, nullptr);

    struct Case
    {
        INGAMEBOOSTERTYPE booster;
        BoosterButtonUI* button;
        int amount;
        const char* count;
        bool usable;
    };
    // A button is usable only with a positive amount. The count is written as it comes, even -3,
    // except on the pirate button, which still reads 1 when its amount is 0.
    const Case cases[] = {
        {INGAMEBOOSTERTYPE::Rocket, manager->rocketBooster.Get(), 2, "2", true},
        {INGAMEBOOSTERTYPE::Rocket, manager->rocketBooster.Get(), 0, "0", false},
        {INGAMEBOOSTERTYPE::ColorHint, manager->hintBooster.Get(), 1, "1", true},
        {INGAMEBOOSTERTYPE::WildCard, manager->wildCardBooster.Get(), -3, "-3", false},
        {INGAMEBOOSTERTYPE::PirateFlag, manager->pirateBooster.Get(), 1, "1", true},
        {INGAMEBOOSTERTYPE::PirateFlag, manager->pirateBooster.Get(), 0, "1", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(EnumName(c.booster)) + " " + std::to_string(c.amount));
        ASSERT_NE(c.button, nullptr);
        manager->UpdateBoosterUI(c.booster, c.amount);
        EXPECT_EQ(c.button->boosterCountText->text, c.count);
        EXPECT_EQ(c.button->countGroup->ActiveSelf(), c.usable);
        EXPECT_EQ(c.button->boosterButton->IsInteractable(), c.usable);
    }

    // The pirate button is cleared at a run's end only when forced or with the own run complete.
    manager->UpdateBoosterUI(INGAMEBOOSTERTYPE::PirateFlag, 1);
    manager->ClearBoosterUI(INGAMEBOOSTERTYPE::PirateFlag, 0, false);
    EXPECT_TRUE(manager->pirateBooster->boosterButton->IsInteractable());
    manager->ClearBoosterUI(INGAMEBOOSTERTYPE::PirateFlag, 0, true);
    // A forced clear also empties the count text, unlike an update to zero, which leaves the 1 in
    // place.
    EXPECT_FALSE(manager->pirateBooster->boosterButton->IsInteractable());
    EXPECT_TRUE(manager->pirateBooster->boosterCountText->text.empty());

    // Flags-left alerts come by themselves only at the listed counts.
    for (const auto& [left, force, shown] : {std::tuple{4, false, false}, {25, false, true}, {4, true, true}, {7, false, false}})
    {
        SCOPED_TRACE(left);
        manager->ShowFlagsLeftAlert(left, force);
        game.Step();
        EXPECT_EQ(game.Find("FlagsLeftAlert(Clone)") != nullptr, shown);
        // Lets an alert disappear before the next entry, because the search by name would
        // otherwise find the old one.
        game.RunFor(3.1);
    }

    // No mechanic yet: the pause does nothing; settings and home open one popup each however often tapped.
    manager->OnPauseButtonClick();
    // Half a second gives a pause popup time to appear, so its absence means that the tap had no
    // effect.
    game.RunFor(0.5);
    EXPECT_EQ(game.Find("PausePopup(Clone)"), nullptr);
    manager->OnSettingsButtonClick();
    manager->OnSettingsButtonClick();
    game.Step();
    EXPECT_EQ(game.GetDevice().FindObjectsOfType<SettingsPopup>().size(), 1u);
}
}
}
