/*
 * Plays a lost-colour race between two whole games in one process, joined by a shared room hub.
 * The two are stepped in turn, and each has its own device, which has to be selected with
 * Device::Use before a scene is loaded or a tap injected. The host paints all twelve flags while
 * the guest stays idle, and then both must show a result and store their own outcome.
 */
#include "engine/app/CommandLine.h"
#include "engine/core/Device.h"
#include "engine/input/Input.h"
#include "game/data/StoredSettings.h"
#include "game/online/ODynamicLosedColor.h"
#include "game/online/OnLineStageManager.h"
#include "game/online/OnlineRoom.h"
#include "platform/rooms/HubRoomService.h"
#include "platform/rooms/RoomServicePump.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <functional>

namespace pq
{
namespace
{
// Two games on one room hub, stepped in turn, the host drawing the lost-colour race.
class LostColorMatch : public ::testing::Test
{
protected:
    // Different seeds keep the two games from making the same random draws.
    LostColorMatch() : host(HarnessOptions{.seed = 31}), guest(HarnessOptions{.seed = 32})
    {
        for (GameHarness* game : {&host, &guest})
        {
            Device::Use(game->GetDevice());
            game->GetDevice().Set<platform::RoomService>(std::make_unique<platform::HubRoomService>(hub));
            game->GetDevice().Get<platform::RoomServicePump>();
            game->GetDevice().Set<GameOptions>(std::make_unique<GameOptions>()).values["match-type"] = "LostColor";
        }
    }

    void Step()
    {
        host.Step();
        guest.Step();
    }
    bool RunUntil(const std::function<bool()>& done, double seconds)
    {
        // Seconds are counted as 60 frames each, so 5 gives at most 300 steps. The condition is
        // tested before each step and once more at the end, so a change made by the last step
        // still counts.
        for (int frame = 0; frame < seconds * 60 && !done(); ++frame)
        {
            Step();
        }
        return done();
    }
    // Null until the scene has a manager running this mechanic, so callers wait for it first.
    static ODynamicLosedColor* Run(GameHarness& game)
    {
        OnLineStageManager* manager = game.FindComponent<OnLineStageManager>();
        return manager != nullptr ? dynamic_cast<ODynamicLosedColor*>(manager->StageDynamic()) : nullptr;
    }
    // The host's right move, tapped as the player would; the guest idles.
    void HostPaintsRight()
    {
        ODynamicLosedColor* run = Run(host);
        ASSERT_NE(run, nullptr);
        ASSERT_TRUE(RunUntil([&] { return !run->AutoPlayMoves().empty(); }, 3));
        const std::vector<AutoPlayMove> moves = run->AutoPlayMoves();
        ASSERT_TRUE(moves.front().right);
        for (Vec2 tap : moves.front().taps)
        {
            // Step finishes with the guest, so the host's device is selected again for each tap.
            // Press and release get a step each, so they fall in different frames.
            Device::Use(host.GetDevice());
            host.GetDevice().Get<Input>().InjectPointerDown(tap);
            Step();
            host.GetDevice().Get<Input>().InjectPointerUp(tap);
            Step();
        }
    }
    bool ResultOpen(GameHarness& game) { return game.Find("OResultPopup(Clone)") != nullptr; }

    // Declared before the games so that it is built first and destroyed last, since both games
    // hold a room service made from it.
    platform::RoomHub hub;
    GameHarness host;
    GameHarness guest;
};

TEST_F(LostColorMatch, TheFirstToPaintEveryFlagEndsBothRunsAndEachSideSeesItsOutcome)
{
    Device::Use(host.GetDevice());
    host.LoadScene("MultiOnLineScene");
    // Half a second's head start for the host before the guest loads the scene.
    for (int i = 0; i < 30; ++i)
    {
        Step();
    }
    Device::Use(guest.GetDevice());
    guest.LoadScene("MultiOnLineScene");
    ASSERT_TRUE(RunUntil([&] { return Run(host) != nullptr && Run(guest) != nullptr; }, 30));
    ASSERT_TRUE(RunUntil([&] { return Run(host)->FlagPlaying() && Run(guest)->FlagPlaying(); }, 5));

    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE(i);
        HostPaintsRight();
    }
    ASSERT_TRUE(RunUntil([&] { return ResultOpen(host) && ResultOpen(guest); }, 5))
        << "the guest's run ends by the values the host set, in the middle of its first flag";
    EXPECT_EQ(Run(guest)->PublishedScore(), 0);
    for (int i = 0; i < 5; ++i)
    {
        Step();
    }
    EXPECT_EQ(StoredSettings::GetInt(host.GetDevice().Settings(), PREFSKEYS::victoryCount), 1);
    EXPECT_EQ(StoredSettings::GetInt(guest.GetDevice().Settings(), PREFSKEYS::defeatCount), 1);
}
}
}
