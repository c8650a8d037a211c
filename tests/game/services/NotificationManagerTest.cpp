/*
 * Checks when the reminder list reaches the platform and what each scheduled entry holds. The
 * manager's node stays inactive after the scene loads; Consent activates it, and its first frame
 * stores the default setting, sets up the service and schedules the list unless reminders are
 * switched off. The fake service keeps its own clock in now, which a test sets before scheduling
 * so that due times can be worked out. Texts are fixed at that moment, so a change of language
 * shows only after EnableNotifications runs again.
 */
#include "game/data/LocalizationManager.h"
#include "game/data/StoredSettings.h"
#include "game/services/NotificationManager.h"
#include "tests/game/services/ServicesFixture.h"

#include <set>

namespace pq::testing
{
namespace
{
// Builds the flags from a second copy of the country codes, so a flag drawn from outside this list
// fails the tests. A code added to the manager has to be added here too.
std::set<std::string> TableEmoji()
{
    std::set<std::string> emoji;
    for (const char* code : {"AC", "AD", "AE", "AG", "AI", "AL", "AM", "AO", "AQ", "AR", "AS", "AT", "AU", "AW", "AX",
             "AZ", "BA", "BB", "BD", "DJ", "GH", "GL", "JM", "JP", "LK", "LR", "LS", "ZW", "MG", "MO", "MP", "ZA", "NL",
             "NO", "ZM", "PA", "PE", "PF", "PH", "PK", "PL", "YE", "PN", "PT", "SA", "SB", "SX", "SZ", "TR", "TT", "UG",
             "UM", "UN", "US", "UY", "UZ", "VA", "VC", "VE", "WS", "VN", "VU"})
    {
        emoji.insert(NotificationManager::FlagEmoji(code));
    }
    return emoji;
}
}

class NotificationManagerTest : public ServicesTest
{
protected:
    platform::FakeReminders& Reminders() { return fakes.reminders; }

    // What the start-up does once the player has accepted the terms.
    void Consent()
    {
        // Uses the node that loading the first scene put into testServices, so Start has to come
        // before this.
        testServices.notificationManager->SetActive(true);
        harness.Step();
    }
};

TEST_F(NotificationManagerTest, NothingIsScheduledBeforeConsentThenTheWholeList)
{
    Start();
    harness.RunFor(1);
    EXPECT_TRUE(Reminders().calls.empty());
    // The key must be absent, not 0, because a stored 0 means that the player switched reminders
    // off.
    EXPECT_FALSE(StoredSettings::Has(Settings(), PREFSKEYS::enableNotifications));
    EXPECT_EQ(NotificationManager::Instance(), nullptr);

    // Set before consent, since each due time is this clock plus the entry's triggerTime: an entry
    // with 60 would be due at 1060.
    Reminders().now = 1000;
    Consent();
    EXPECT_EQ(StoredSettings::GetInt(Settings(), PREFSKEYS::enableNotifications), 1);
    EXPECT_EQ(Reminders().calls, (std::vector<std::string>{"Initialise", "Enable", "Schedule 0", "Schedule 1", "Schedule 2", "Schedule 3", "Schedule 4"}));
    const auto scheduled = Reminders().Scheduled();
    const std::vector<CustomNotification>& list = NotificationManager::Instance()->notification;
    ASSERT_EQ(scheduled.size(), list.size());
    const std::string body = LocalizationManager::Instance()->GetLocalizedValue(LOCALIZED_TEXT::notification1);
    const std::set<std::string> table = TableEmoji();
    for (size_t i = 0; i < list.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(scheduled[i].id, static_cast<int>(i));
        EXPECT_EQ(scheduled[i].dueTime, 1000 + list[i].triggerTime);
        EXPECT_EQ(scheduled[i].body, body);
        const std::string& title = scheduled[i].title;
        // A title is a flag, a space, the text, a space and a flag. With an 8-byte flag and a
        // 9-byte text the spaces lie at 8 and 18, so the text starts at 9 and has 18 - 8 - 1 = 9
        // bytes. The text may contain spaces itself, hence the search from both ends.
        const size_t first = title.find(' ');
        const size_t last = title.rfind(' ');
        // Equal positions mean one space or none, and the substrings below would then be
        // meaningless.
        ASSERT_NE(first, last);
        EXPECT_TRUE(table.contains(title.substr(0, first)));
        EXPECT_EQ(title.substr(first + 1, last - first - 1), list[i].title);
        EXPECT_TRUE(table.contains(title.substr(last + 1)));
    }
}

TEST_F(NotificationManagerTest, RemindersSwitchedOffScheduleNothingAtStart)
{
    StoredSettings::SetInt(Settings(), PREFSKEYS::enableNotifications, 0);
    Start();
    Consent();
    EXPECT_TRUE(Reminders().calls.empty());
    EXPECT_EQ(StoredSettings::GetInt(Settings(), PREFSKEYS::enableNotifications), 0);
}

TEST_F(NotificationManagerTest, TurningRemindersOffAndOnSchedulesTheListAgainFromThatMoment)
{
    Start();
    Consent();
    // Cancelling on the fake plays the part of the off switch, so the five entries found later
    // must come from the new call.
    Reminders().CancelAll();
    EXPECT_TRUE(Reminders().Scheduled().empty());
    Reminders().now = 5000;
    NotificationManager::Instance()->EnableNotifications();
    const auto scheduled = Reminders().Scheduled();
    ASSERT_EQ(scheduled.size(), 5u);
    EXPECT_EQ(scheduled[0].dueTime, 5000 + NotificationManager::Instance()->notification[0].triggerTime);
    EXPECT_EQ(Reminders().Count("Initialise"), 1) << "an initialised service is not initialised again";
}

TEST_F(NotificationManagerTest, BodiesFollowTheLanguageAtSchedulingTime)
{
    Start();
    Consent();
    const std::string english = Reminders().Scheduled()[0].body;
    LocalizationManager& texts = *LocalizationManager::Instance();
    texts.SaveLanguage(34);
    texts.LoadLocalizedText("translations");
    // Loading other texts does not touch what is already scheduled.
    EXPECT_EQ(Reminders().Scheduled()[0].body, english);
    NotificationManager::Instance()->EnableNotifications();
    // Entry 0 now holds the new text although nothing was cancelled, so scheduling under an id in
    // use replaces the old entry.
    const std::string spanish = Reminders().Scheduled()[0].body;
    EXPECT_NE(spanish, english);
    EXPECT_EQ(spanish, texts.GetLocalizedValue(LOCALIZED_TEXT::notification1));
}

TEST_F(NotificationManagerTest, EmojiAreRegionalIndicatorPairsDrawnSeparately)
{
    // Each letter becomes U+1F1E6 plus its distance from A: J is 9 further, giving U+1F1EF, and P
    // is 15 further, giving U+1F1F5. The expected bytes are these two in UTF-8.
    EXPECT_EQ(NotificationManager::FlagEmoji("JP"), "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5");
    Start();
    Consent();
    const std::set<std::string> table = TableEmoji();
    std::set<std::string> seen;
    bool differed = false;
    // If the 62 codes are equally likely, 200 draws show about 60 of them, so the limit of 50
    // leaves room for chance.
    for (int i = 0; i < 200; ++i)
    {
        const std::string a = NotificationManager::Instance()->GetEmoji();
        const std::string b = NotificationManager::Instance()->GetEmoji();
        EXPECT_TRUE(table.contains(a));
        differed = differed || a != b;
        seen.insert(a);
    }
    EXPECT_TRUE(differed);
    EXPECT_GT(seen.size(), 50u);
}

TEST_F(NotificationManagerTest, ALaterCopyRemovesItsObject)
{
    Start();
    Consent();
    NotificationManager* first = NotificationManager::Instance();
    // Loading the first scene again builds a second set of managers, and testServices then refers
    // to the new nodes, so the next line wakes the copy.
    harness.LoadScene(firstScene);
    testServices.notificationManager->SetActive(true);
    harness.Step();
    EXPECT_EQ(NotificationManager::Instance(), first);
    EXPECT_EQ(GetDevice().FindObjectsOfType<NotificationManager>(true).size(), 1u);
    EXPECT_EQ(Reminders().Count("Schedule 0"), 1) << "the copy scheduled nothing";
}
}
