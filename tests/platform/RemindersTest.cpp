/*
 * Checks that a reminder schedule kept in a JSON file survives reopening, replaces entries by
 * identifier and copes with bad input. The fixture supplies a temporary folder and a clock held in
 * a plain variable, so a test moves time by assigning to it. Services opened in turn on that
 * folder share state through the file alone. The last test puts the in-memory fake through the
 * same replacement rule.
 */
#include "PlatformTestSupport.h"

#include "engine/core/Log.h"
#include "platform/reminders/FakeReminders.h"
#include "platform/reminders/LocalReminders.h"

#include <gtest/gtest.h>

namespace pq::platform
{
namespace
{
class LocalRemindersTest : public ::testing::Test
{
protected:
    test::TempFolder data;
    int64_t now = 1'700'000'000;

    std::unique_ptr<LocalReminders> Open()
    {
        // The lambda reads the fixture's clock at each call, so a later change to now reaches a
        // service that is already open.
        auto reminders = std::make_unique<LocalReminders>(data / "reminders.json", [this] { return now; });
        reminders->Initialise();
        return reminders;
    }
};
}

TEST_F(LocalRemindersTest, TheScheduleSurvivesReopeningWithOneReminderPerIdentifier)
{
    {
        auto reminders = Open();
        reminders->Enable();
        reminders->Schedule(1, 3600, "Week", "Come back");
        reminders->Schedule(0, 86400, "Day", "Come back");
        // Ten seconds pass before identifier 1 is replaced, so its due time must count from the
        // second call: 1'700'000'010 + 7200.
        now += 10;
        reminders->Schedule(1, 7200, "Week again", "Come back");
    }
    auto reminders = Open();
    EXPECT_TRUE(reminders->Enabled());
    const std::vector<Reminder> scheduled = reminders->Scheduled();
    ASSERT_EQ(scheduled.size(), 2u);
    // Identifier 0 was scheduled second and falls due later, yet it comes first: the list is
    // ordered by identifier.
    EXPECT_EQ(scheduled[0].id, 0);
    EXPECT_EQ(scheduled[0].dueTime, 1'700'000'000 + 86400);
    EXPECT_EQ(scheduled[1].id, 1);
    EXPECT_EQ(scheduled[1].title, "Week again");
    EXPECT_EQ(scheduled[1].dueTime, 1'700'000'010 + 7200);
}

TEST_F(LocalRemindersTest, CancelAllEmptiesTheScheduleForGood)
{
    {
        auto reminders = Open();
        reminders->Schedule(0, 60, "Day", "Come back");
        reminders->CancelAll();
    }
    EXPECT_TRUE(Open()->Scheduled().empty());
}

TEST_F(LocalRemindersTest, SchedulingBeforeInitialisationIsRefusedAndBadDelaysAreMended)
{
    LogCapture log;
    log.Silence();
    LocalReminders uninitialised(data / "reminders.json", [this] { return now; });
    uninitialised.Schedule(0, 60, "Day", "Come back");
    EXPECT_TRUE(uninitialised.Scheduled().empty());
    EXPECT_TRUE(log.Contains("before initialisation"));

    auto reminders = Open();
    // A negative delay and NaN both count as zero, so they fall due now. 1e300 seconds does not
    // fit in int64_t, so it has to be limited before conversion and still land after now.
    reminders->Schedule(0, -5, "Past", "x");
    reminders->Schedule(1, std::numeric_limits<double>::quiet_NaN(), "NaN", "x");
    reminders->Schedule(2, 1e300, "Far", "x");
    const std::vector<Reminder> scheduled = reminders->Scheduled();
    ASSERT_EQ(scheduled.size(), 3u);
    EXPECT_EQ(scheduled[0].dueTime, now);
    EXPECT_EQ(scheduled[1].dueTime, now);
    EXPECT_GT(scheduled[2].dueTime, now);
}

TEST_F(LocalRemindersTest, ADamagedScheduleStartsEmpty)
{
    // This is well-formed JSON with text where a number belongs, so a check of the syntax alone
    // would let it through.
    test::WriteText(data / "reminders.json", R"({"reminders":[{"id":"zero"}]})");
    LogCapture log;
    log.Silence();
    EXPECT_TRUE(Open()->Scheduled().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "reminders.json"));
}

TEST(FakeReminders, ReplacesByIdentifierAndRecordsCalls)
{
    FakeReminders reminders;
    reminders.now = 100;
    reminders.Schedule(2, 10, "a", "b");
    reminders.Schedule(0, 5, "c", "d");
    reminders.Schedule(2, 20, "e", "f");
    ASSERT_EQ(reminders.Scheduled().size(), 2u);
    // Identifier 2 moved from 100 + 10 to 100 + 20. Count still reports three, since it counts
    // calls and not surviving entries.
    EXPECT_EQ(reminders.Scheduled()[1].dueTime, 120);
    reminders.CancelAll();
    EXPECT_TRUE(reminders.Scheduled().empty());
    EXPECT_EQ(reminders.Count("Schedule"), 3);
}
}
