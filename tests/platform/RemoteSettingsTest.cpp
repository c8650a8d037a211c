/*
 * Follows remote settings from a file or a loopback HTTP server to the values a caller reads. A
 * fetch runs off the test's thread and queues its answer, the callback runs when the queue is
 * drained, and the fetched values become readable after Activate(). Further tests cover broken
 * sources, time-outs, destruction during a fetch, cache age and the reading of values as text or
 * boolean. The last test drives the fake, whose answers can be held back by hand.
 */
#include "PlatformTestSupport.h"

#include "engine/core/Log.h"
#include "platform/remotesettings/FakeRemoteSettings.h"
#include "platform/remotesettings/LocalRemoteSettings.h"

#include <gtest/gtest.h>

#include <optional>

namespace pq::platform
{
namespace
{
// The values differ in kind on purpose: text that itself contains quotation marks, a real boolean,
// an array, and booleans written as text.
const char* const Settings = R"({"androidVersion":"\"2.0.1\"","androidForceToUpdate":true,
"androidWhiteList201":[{"value":"Pixel"}],"flag":"TRUE","off":"0"})";

class LocalRemoteSettingsTest : public ::testing::Test
{
protected:
    std::shared_ptr<MainThreadQueue> queue = std::make_shared<MainThreadQueue>();
    test::TempFolder data;
    LogCapture log;

    void SetUp() override { log.Silence(); }

    std::unique_ptr<LocalRemoteSettings> Make(std::string source, double timeoutSeconds = 5)
    {
        return std::make_unique<LocalRemoteSettings>(RemoteSettingsConfig{std::move(source), timeoutSeconds}, queue);
    }

    // Starts a fetch and hands its answer over; the status is read the moment the answer is
    // queued, before the main loop has seen it.
    std::optional<FetchOutcome> FetchNow(RemoteSettings& settings, double cacheAge = 0, FetchStatus* statusWhenQueued = nullptr)
    {
        std::optional<FetchOutcome> outcome;
        settings.Fetch(cacheAge, [&](FetchOutcome answer) { outcome = answer; });
        // If no answer is queued in time, the empty optional equals no FetchOutcome, so the
        // caller's comparison fails without a separate check.
        if (!test::WaitForPending(*queue, 1, 30))
        {
            return std::nullopt;
        }
        if (statusWhenQueued != nullptr)
        {
            *statusWhenQueued = settings.Status();
        }
        // The callback runs inside Drain, on this thread, so outcome is filled in before it is
        // returned.
        queue->Drain();
        return outcome;
    }
};
}

TEST_F(LocalRemoteSettingsTest, AFileFetchIsReadAfterActivationOnly)
{
    test::WriteText(data / "remote-settings.json", Settings);
    auto settings = Make((data / "remote-settings.json").string());
    // Starting from Idle shows that the Fetched seen below was written by FetchNow.
    FetchStatus queuedStatus = FetchStatus::Idle;
    EXPECT_EQ(FetchNow(*settings, 0, &queuedStatus), FetchOutcome::Completed);
    EXPECT_EQ(queuedStatus, FetchStatus::Fetched);
    // The answer has been delivered by now, but the new values stay hidden until they are
    // activated.
    EXPECT_TRUE(settings->Keys().empty());

    EXPECT_TRUE(settings->Activate());
    // The first call used up the fetched values, so a second one has nothing new to apply and
    // returns false.
    EXPECT_FALSE(settings->Activate());
    // Keys come back in the order of the source text, not sorted: androidVersion stands before
    // androidForceToUpdate.
    EXPECT_EQ(settings->Keys(), (std::vector<std::string>{"androidVersion", "androidForceToUpdate", "androidWhiteList201", "flag", "off"}));
    // The inner quotation marks belong to the value and are kept. Stripping them is left to the
    // reader of the setting.
    EXPECT_EQ(settings->GetString("androidVersion"), "\"2.0.1\"");
    EXPECT_TRUE(settings->GetBool("androidForceToUpdate"));
    // A value that is not text is handed back as compact JSON, so a caller can parse the list
    // itself.
    EXPECT_EQ(settings->GetString("androidWhiteList201"), R"([{"value":"Pixel"}])");
    EXPECT_TRUE(settings->GetBool("flag"));
    EXPECT_FALSE(settings->GetBool("off"));
    // A missing key gives empty text and false, the same as a setting that holds those values, so
    // callers cannot tell the two apart this way.
    EXPECT_EQ(settings->GetString("missing"), "");
    EXPECT_FALSE(settings->GetBool("missing"));
}

TEST_F(LocalRemoteSettingsTest, EveryBrokenSourceEndsInAFailedFetchThatTheLogExplains)
{
    // An array is valid JSON, but settings need named members. The next file breaks off after the
    // colon and does not parse at all.
    test::WriteText(data / "array.json", "[1,2]");
    test::WriteText(data / "broken.json", "{\"androidVersion\":");
    // Under the size cap, but nested deep enough to exhaust the stack of the fetch thread.
    test::WriteText(data / "deep.json", "{\"a\":" + std::string(400000, '[') + std::string(400000, ']') + "}");
    // A folder exists under this name but cannot be read as a file, and it is reported in the same
    // words as a missing one.
    std::filesystem::create_directories(data / "folder.json");
    struct Case
    {
        std::string source;
        const char* logged;
    };
    const Case cases[] = {
        {"", "no remote settings source"},
        {(data / "absent.json").string(), "no such file"},
        {(data / "folder.json").string(), "no such file"},
        {(data / "array.json").string(), "not a JSON object"},
        {(data / "broken.json").string(), "not a JSON object"},
        {(data / "deep.json").string(), "nested deeper than 64 levels"},
        {"ftp://127.0.0.1/settings.json", "only http and https"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        // Without this, a warning left by the previous case could satisfy the check for this one.
        log.Clear();
        auto settings = Make(c.source);
        EXPECT_EQ(FetchNow(*settings), FetchOutcome::Failed);
        EXPECT_EQ(settings->Status(), FetchStatus::Failed);
        // A failed fetch leaves nothing to activate.
        EXPECT_FALSE(settings->Activate());
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.logged));
    }
}

TEST_F(LocalRemoteSettingsTest, AnHttpFetchReadsTheServersObjectAndLogsNoPathOrQuery)
{
    test::LoopbackHttpServer server(test::LoopbackHttpServer::Reply(200, Settings));
    // The path and the query each carry a marker word, so the log checks below can tell which of
    // the two leaked.
    auto settings = Make(server.Url("/config/secret-path?key=TOPSECRET"));
    EXPECT_EQ(FetchNow(*settings), FetchOutcome::Completed);
    settings->Activate();
    EXPECT_EQ(settings->GetString("androidVersion"), "\"2.0.1\"");
    // The count is the number of top-level members in Settings. The address is logged up to the
    // host, which still tells a maintainer which server answered.
    EXPECT_TRUE(log.Contains("fetched 5 keys from http://127.0.0.1"));
    EXPECT_FALSE(log.Contains("TOPSECRET"));
    EXPECT_FALSE(log.Contains("secret-path"));
}

TEST_F(LocalRemoteSettingsTest, AnHttpErrorStatusFails)
{
    // The body would pass as a settings object, so the status alone must make this fetch fail.
    test::LoopbackHttpServer server(test::LoopbackHttpServer::Reply(404, "{}"));
    auto settings = Make(server.Url("/settings.json?key=TOPSECRET"));
    EXPECT_EQ(FetchNow(*settings), FetchOutcome::Failed);
    EXPECT_TRUE(log.Contains("HTTP status 404"));
    EXPECT_FALSE(log.Contains("TOPSECRET"));
}

TEST_F(LocalRemoteSettingsTest, AServerThatNeverAnswersEndsInFailureAtTheTimeOut)
{
    // The server takes the request, as its counter shows, but sends no reply, so the 0.3 second
    // limit has to end the fetch.
    test::LoopbackHttpServer server("", true);
    auto settings = Make(server.Url("/settings.json"), 0.3);
    EXPECT_EQ(FetchNow(*settings), FetchOutcome::Failed);
    EXPECT_EQ(settings->Status(), FetchStatus::Failed);
    EXPECT_TRUE(log.Contains("timed out"));
    // A single request means that a time-out is reported straight away and not retried.
    EXPECT_EQ(server.Requests(), 1);
}

TEST_F(LocalRemoteSettingsTest, DestroyingTheServiceDuringAFetchCancelsIt)
{
    test::LoopbackHttpServer server("", true);
    int answers = 0;
    {
        // The limit of 60 seconds is far off, so it is the end of this block that stops the fetch.
        auto settings = Make(server.Url("/settings.json"), 60);
        settings->Fetch(0, [&](FetchOutcome) { ++answers; });
        // Waiting for the request to arrive makes sure that the service is destroyed in the middle
        // of a fetch and not before it has begun.
        while (server.Requests() == 0)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Draining gives a stray answer its chance to run. The count must stay at zero, so cancelling
    // does not report a failure to the callback either.
    queue->Drain();
    EXPECT_EQ(answers, 0);
}

TEST_F(LocalRemoteSettingsTest, AZeroCacheAgeFetchesAnewAndAPositiveOneReusesARecentFetch)
{
    test::WriteText(data / "remote-settings.json", R"({"androidVersion":"1"})");
    auto settings = Make((data / "remote-settings.json").string());
    ASSERT_EQ(FetchNow(*settings), FetchOutcome::Completed);
    settings->Activate();

    // The file changes between fetches, so the value read afterwards reveals whether the source
    // was read again.
    test::WriteText(data / "remote-settings.json", R"({"androidVersion":"2"})");
    // The last fetch is well under 3600 seconds old, so this one completes without reading the
    // file and the value stays "1".
    ASSERT_EQ(FetchNow(*settings, 3600), FetchOutcome::Completed);
    settings->Activate();
    EXPECT_EQ(settings->GetString("androidVersion"), "1");

    ASSERT_EQ(FetchNow(*settings, 0), FetchOutcome::Completed);
    settings->Activate();
    EXPECT_EQ(settings->GetString("androidVersion"), "2");
}

TEST(RemoteValues, ReadAsTextAndAsBoolean)
{
    struct Case
    {
        const char* json;
        const char* text;
        bool boolean;
    };
    // Text loses its outer quotes, null becomes empty, and other values keep their JSON form.
    // True, yes and 1 count as true, with "True" accepted despite its capital. The remaining rows
    // read as false, a version number and an array among them.
    const Case cases[] = {
        {R"("2.0.1")", "2.0.1", false},
        {"true", "true", true},
        {"false", "false", false},
        {R"("True")", "True", true},
        {R"("yes")", "yes", true},
        {R"("no")", "no", false},
        {"1", "1", true},
        {"0", "0", false},
        {"null", "", false},
        {R"([{"value":"a"}])", R"([{"value":"a"}])", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        const json::Json value = json::Json::parse(c.json);
        EXPECT_EQ(RemoteValueText(value), c.text);
        EXPECT_EQ(RemoteValueBool(value), c.boolean);
    }
}

TEST(FakeRemoteSettings, HeldAnswersComeWhenTheTestGivesThemAndSetTheStatus)
{
    auto queue = std::make_shared<MainThreadQueue>();
    FakeRemoteSettings settings(queue);
    settings.answerMode = AnswerMode::Manual;
    ASSERT_TRUE(settings.SetRemoteValues(R"({"androidForceToUpdate":true})"));
    std::optional<FetchOutcome> outcome;
    settings.Fetch(0, [&](FetchOutcome answer) { outcome = answer; });
    EXPECT_EQ(settings.Status(), FetchStatus::Fetching);
    // In manual mode the answer is held by the fake and not by the queue, so draining delivers
    // nothing.
    queue->Drain();
    EXPECT_FALSE(outcome);

    // This calls the callback directly, with no drain. The fake keeps the same rule as the local
    // service: the value can be read after Activate().
    settings.AnswerFetch();
    EXPECT_EQ(outcome, FetchOutcome::Completed);
    EXPECT_EQ(settings.Status(), FetchStatus::Fetched);
    EXPECT_FALSE(settings.GetBool("androidForceToUpdate"));
    EXPECT_TRUE(settings.Activate());
    EXPECT_TRUE(settings.GetBool("androidForceToUpdate"));
    EXPECT_EQ(settings.fetchCacheAges, (std::vector<double>{0}));
}
}
