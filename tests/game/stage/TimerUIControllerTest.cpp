/*
 * Checks the stage clock's text, colour, aura and alarm sound by feeding it times directly, with
 * no stage running. The fixture puts the timer prefab under a canvas, and each test then sets a
 * start time or runs the clock down frame by frame. Frames matter as well as the values passed in,
 * because the alarm sound ends by elapsed time.
 */
#include "engine/audio/AudioSource.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/stage/TimerUIController.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace pq
{
namespace
{
class TimerTest : public ::testing::Test
{
protected:
    TimerTest()
    {
        Node* canvas = &Canvas::Create(harness.GetDevice(), "Canvas")->GetNode();
        timer = harness.GetDevice().Instantiate("Hud/Timer", canvas)->GetComponent<TimerUIController>();
        harness.Step();
    }

    Text& Shown() const { return *timer->timeLeftText; }
    size_t Alarms() { return harness.Sounds().PlayCount("alarmSoundFx"); }

    // The clock running down from `from` to `to` seconds, one frame at a time, as a mechanic
    // drives it.
    void RunClock(double from, double to)
    {
        // `to` itself is never sent: the last value is still above it, and nothing is sent when
        // `from` is not greater.
        for (double t = from; t > to; t -= GameHarness::frameStep)
        {
            timer->SetupTime(t);
            harness.Step();
        }
    }

    GameHarness harness;
    TimerUIController* timer = nullptr;
};
}

TEST_F(TimerTest, BeforePlayTheTimeShowsAsMinutesAndTwoDigitSeconds)
{
    // Fractions are cut, not rounded, so 59.9 gives 0:59; 95 is one minute and 35 seconds, and
    // negative time shows as zero.
    const std::vector<std::pair<double, std::string>> table{
        {0, "0:00"}, {41, "0:41"}, {59.9, "0:59"}, {95, "1:35"}, {210, "3:30"}, {-3, "0:00"}};
    for (const auto& [seconds, text] : table)
    {
        timer->SetupStartTime(seconds);
        EXPECT_EQ(Shown().text, text) << seconds;
        EXPECT_EQ(Shown().color, timer->defaultTextColor);
    }
}

TEST_F(TimerTest, WhileRunningItShowsWholeSeconds)
{
    const std::vector<std::pair<double, std::string>> table{{45, "45s"}, {6.99, "6s"}, {0.4, "0s"}, {-0.02, "0s"}};
    for (const auto& [seconds, text] : table)
    {
        timer->SetupTime(seconds);
        EXPECT_EQ(Shown().text, text) << seconds;
    }
}

TEST_F(TimerTest, TheAlarmStartsAtFiveSecondsOnceAndItsSoundStopsFiveSecondsLater)
{
    RunClock(7, 6.0);
    EXPECT_EQ(Shown().color, timer->defaultTextColor);
    EXPECT_FALSE(timer->warningAura->ActiveSelf());
    EXPECT_EQ(Alarms(), 0u);

    // Crosses every frame that reads as five seconds, so an alarm restarted on each of them would
    // push the count above one.
    RunClock(5.99, 4.99);
    EXPECT_EQ(Shown().color, timer->alarmTextColor);
    EXPECT_TRUE(timer->warningAura->ActiveSelf());
    EXPECT_EQ(Alarms(), 1u) << "one alarm over the whole fifth second";
    EXPECT_TRUE(timer->audioSource->Enabled());

    RunClock(4.99, 1.2);
    EXPECT_EQ(Shown().color, timer->alarmTextColor) << "the alarm colour stays";
    EXPECT_TRUE(timer->audioSource->Enabled());
    // From 5.99 down to 1.2 is 4.79 seconds of frames; another 0.3 makes 5.09, just past the
    // five-second limit. No time is set meanwhile, so the switch-off does not depend on SetupTime.
    harness.RunFor(0.3);
    EXPECT_FALSE(timer->audioSource->Enabled()) << "switched off five seconds after it started";
    EXPECT_FALSE(timer->audioSource->IsPlaying());

    timer->SetupStartTime(46);
    EXPECT_EQ(Shown().color, timer->defaultTextColor);
}

TEST_F(TimerTest, AClockThatComesBackToFiveSoundsTheAlarmAgain)
{
    RunClock(5.5, 4.5);
    EXPECT_EQ(Alarms(), 1u);
    harness.RunFor(5);
    // A continue adds time: the clock runs down to five seconds once more.
    RunClock(5.5, 4.5);
    // The count runs over the whole test, so two means exactly one new alarm after the clock
    // jumped back up to 5.5.
    EXPECT_EQ(Alarms(), 2u);
}
}
