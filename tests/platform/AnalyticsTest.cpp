/*
 * Checks that the local analytics service writes events to a JSON-lines file and that the fake one
 * counts them in memory. The file tests log through the service and then read the same path back
 * from disk, so they judge what was stored and not what the object remembers. A fresh temporary
 * folder per test keeps the line counts exact.
 */
#include "PlatformTestSupport.h"

#include "engine/core/Log.h"
#include "platform/analytics/FakeAnalytics.h"
#include "platform/analytics/LocalAnalytics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace pq::platform
{
namespace
{
std::vector<nlohmann::json> Lines(const std::filesystem::path& file)
{
    std::istringstream text(test::ReadText(file));
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(text, line);)
    {
        // With exceptions turned off, a malformed line becomes a discarded value that still takes
        // its place in the list, so the caller's size and is_discarded checks report it and the
        // parse does not throw.
        lines.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return lines;
}
}

TEST(LocalAnalytics, EachEventIsOneLineOfValidJsonAppendedAcrossRuns)
{
    test::TempFolder data;
    {
        // The inner scope destroys the first instance before the second opens the same path. Two
        // lines come from each, so a total of 4 shows that reopening appends and does not
        // truncate.
        LocalAnalytics analytics(data / "analytics.jsonl");
        analytics.LogEvent(Analytics::LevelEndEvent, {{"Stage", 25}});
        analytics.LogEvent("Progress", {{"Level25", 1}});
    }
    LocalAnalytics reopened(data / "analytics.jsonl");
    reopened.LogEvent("NewInstall");
    // Text that is not UTF-8 must not break the line.
    reopened.LogEvent("Rate", {{"Succes\xff", 1}});

    const std::vector<nlohmann::json> lines = Lines(data / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 4u);
    for (const nlohmann::json& line : lines)
    {
        ASSERT_FALSE(line.is_discarded());
        EXPECT_TRUE(line["time"].is_string());
        EXPECT_TRUE(line["event"].is_string());
        EXPECT_TRUE(line["parameters"].is_object());
    }
    EXPECT_EQ(lines[0]["event"], "level_end");
    EXPECT_EQ(lines[0]["parameters"], (nlohmann::json{{"Stage", 25}}));
    EXPECT_EQ(lines[1]["parameters"]["Level25"], 1);
    EXPECT_EQ(lines[2]["event"], "NewInstall");
    EXPECT_TRUE(lines[2]["parameters"].empty());
}

TEST(LocalAnalytics, AnUnwritableFileIsLoggedOnceAndNeverReachesTheCaller)
{
    test::TempFolder data;
    // A directory standing at the log's path makes the append fail even for a user whom file
    // permissions would not stop.
    std::filesystem::create_directories(data / "analytics.jsonl");
    LogCapture log;
    log.Silence();
    LocalAnalytics analytics(data / "analytics.jsonl");
    analytics.LogEvent("Progress", {{"Level10", 1}});
    analytics.LogEvent("Progress", {{"Level25", 1}});
    // Two events failed but one message is expected, so a lasting failure does not fill the log.
    EXPECT_EQ(log.Count("Analytics: cannot append"), 1u);
}

TEST(LocalAnalytics, AnEventWithoutANameIsDropped)
{
    test::TempFolder data;
    LogCapture log;
    log.Silence();
    LocalAnalytics analytics(data / "analytics.jsonl");
    analytics.LogEvent("");
    EXPECT_FALSE(std::filesystem::exists(data / "analytics.jsonl"));
    EXPECT_TRUE(log.Contains("without a name"));
}

TEST(FakeAnalytics, CountsEventsByNameAndParameter)
{
    FakeAnalytics analytics;
    analytics.LogEvent("Rate", {{"Succes", 1}});
    analytics.LogEvent("Rate", {{"Declined", 1}});
    EXPECT_EQ(analytics.Count("Rate"), 2u);
    // Name, parameter and value must all match: "Rate" alone gives 2, adding "Succes" with 1 gives
    // 1, and the same parameter with 2 gives 0.
    EXPECT_EQ(analytics.Count("Rate", "Succes", 1), 1u);
    EXPECT_EQ(analytics.Count("Rate", "Succes", 2), 0u);
}
}
