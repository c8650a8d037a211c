/*
 * Runs the count-down widget in simulated time and checks its text, its ticks and the moment it
 * disappears. The fixture replaces the tick sound service with a recorder that stores the seconds
 * left and the pitch. Starting a count shows its value at once, and a count marked for destroy
 * goes one second after reaching zero.
 */
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/stage/CountDownUI.h"
#include "game/stage/HudServices.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace pq
{
namespace
{
class CountDownTest : public ::testing::Test
{
protected:
    CountDownTest()
    {
        Device& device = harness.GetDevice();
        // Reads the widget when a tick arrives, so the pointer may be filled in further down, as
        // long as that happens before a count starts. The cast drops the fraction of the time
        // left.
        device.Get<HudServices>().playCountDownSound = [this](int pitch) { ticks.emplace_back(static_cast<int>(countDown->timeLeft), pitch); };
        Node* header = Canvas::Create(device, "Canvas")->GetNode().CreateChild("HeadBg");
        node = device.Instantiate("Hud/CountDown", header);
        countDown = node->GetComponent<CountDownUI>();
    }

    std::string Shown() const { return countDown->countDownText->text; }

    // What the widget shows at each whole second from now, until it is gone or `seconds` pass.
    std::vector<std::string> ShownEachSecond(int seconds)
    {
        std::vector<std::string> shown{Shown()};
        for (int s = 1; s <= seconds && node; ++s)
        {
            harness.RunFor(1);
            shown.push_back(Shown());
        }
        return shown;
    }

    GameHarness harness;
    // A handle turns false once its node is destroyed, which lets tests ask whether the widget is
    // gone; the raw pointer below cannot tell.
    Handle<Node> node;
    CountDownUI* countDown = nullptr;
    // The seconds left when each tick was asked for, and its pitch.
    std::vector<std::pair<int, int>> ticks;
};
}

// Five seconds of counting plus one second on zero make six. The node is still there at 5.98 and
// gone by 6.03.
TEST_F(CountDownTest, FiveCountsDownEverySecondTicksAtTheLastThreeAndIsGoneAtSix)
{
    countDown->StartCountDown(5, true);
    EXPECT_EQ(Shown(), "5") << "the start value at once";
    EXPECT_EQ(ShownEachSecond(5), (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_EQ(ticks, (std::vector<std::pair<int, int>>{{2, 1}, {1, 1}, {0, 1}}));
    ASSERT_TRUE(node) << "the last second is still shown";
    harness.RunFor(0.98);
    EXPECT_TRUE(node);
    harness.RunFor(0.05);
    EXPECT_FALSE(node) << "gone at six seconds";
}

TEST_F(CountDownTest, ZeroShowsZeroAndGoesASecondLaterWithoutATick)
{
    countDown->StartCountDown(0, true);
    EXPECT_EQ(Shown(), "0");
    harness.RunFor(0.95);
    EXPECT_TRUE(node);
    harness.RunFor(0.1);
    EXPECT_FALSE(node);
    EXPECT_TRUE(ticks.empty());
}

// Five seconds is well past the third second, when a marked count of two would have gone. The two
// ticks belong to 1 and 0.
TEST_F(CountDownTest, ACountNotMarkedForDestroyStaysAtZero)
{
    countDown->StartCountDown(2, false);
    harness.RunFor(5);
    ASSERT_TRUE(node);
    EXPECT_EQ(Shown(), "0");
    EXPECT_EQ(ticks.size(), 2u);
}

// The restart comes at 2.5 seconds, before the first count reaches 2 and its first tick. The three
// ticks therefore all come from the second count.
TEST_F(CountDownTest, StartingAgainRestartsTheCount)
{
    countDown->StartCountDown(5, true);
    harness.RunFor(2.5);
    countDown->StartCountDown(3, true);
    EXPECT_EQ(Shown(), "3");
    EXPECT_EQ(ShownEachSecond(3), (std::vector<std::string>{"3", "2", "1", "0"}));
    EXPECT_EQ(ticks.size(), 3u) << "the first count ticks no more";
}

TEST_F(CountDownTest, TheMemoryRoundCountOfTwoFlagsShowsThreeSeconds)
{
    // Two flags to memorise: 2n - 1 = 3 seconds on the count, the popup closes at 2n = 4.
    countDown->StartCountDown(3, true);
    EXPECT_EQ(ShownEachSecond(3), (std::vector<std::string>{"3", "2", "1", "0"}));
    harness.RunFor(1.02);
    EXPECT_FALSE(node) << "gone as the popup closes";
}
}
