/*
 * Checks that settings and files written through SettingsStore and AtomicFile survive a reopen, a
 * failed write, a damaged file and a run that stopped midway. Each test works in its own temporary
 * folder. Most checks open a second store on the same path, so they see what reached the disk and
 * not what the first store holds in memory. The helpers plant raw text, as a crash or an edit
 * might leave it, and make writes fail on demand. Steps within a test build on the files left by
 * earlier steps, so their order matters.
 */
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/store/AtomicFile.h"
#include "engine/store/SettingsStore.h"
#include "tests/engine/core/EngineTestKit.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace pq
{
namespace
{
// A file that cannot be read becomes a marker text, so a comparison fails with a readable message
// instead of an exception from an empty optional.
std::string ReadAll(const std::filesystem::path& path)
{
    return AtomicFile::Read(path).value_or("<missing>");
}

void WriteRaw(const std::filesystem::path& path, const std::string& text)
{
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // caller's next line reads it. Binary mode keeps the bytes exactly as given, and an existing
    // file is replaced.
    std::ofstream(path, std::ios::binary) << text;
}

// Makes every file write past a few bytes fail with "File too large" while it lives (a stand-in
// for a full disk that works for any user).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // Crossing the limit raises SIGXFSZ, whose default action ends the process. With the
        // signal ignored, the write call returns an error that the code under test can handle.
        previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        // Only the soft limit goes down. The hard limit stays as it was, which is what allows an
        // ordinary user to raise the soft one again in the destructor.
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    // The limit is lifted before the old signal handling returns, so no write can meet the low
    // limit while the signal is deadly again.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousSignal);
    }
    // The limit belongs to the whole process. A copy would put the old one back as soon as it
    // died, while the first object still counted on the low one.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved{};
    void (*previousSignal)(int) = nullptr;
};
}

TEST(SettingsStore, ValuesSurviveAReopen)
{
    test::TempFolder data;
    {
        // This device lives in an inner block so that it is gone before the second one opens the
        // same folder. The values read below can then come only from the file.
        Device device(DeviceOptions{.dataDir = data.Path(), .seed = 1});
        SettingsStore& settings = device.Settings();
        settings.SetInt("ColorPoints", 120);
        settings.SetString("Language", "Español ✓");
        settings.SetFloat("Volume", 0.25f);
        settings.SetInt("Gone", 1);
        settings.DeleteKey("Gone");
        ASSERT_TRUE(settings.Flush());
    }
    Device device(DeviceOptions{.dataDir = data.Path(), .seed = 1});
    const SettingsStore& settings = device.Settings();
    EXPECT_EQ(settings.File(), data / "settings.json");
    EXPECT_EQ(settings.GetInt("ColorPoints"), 120);
    EXPECT_EQ(settings.GetString("Language"), "Español ✓");
    // 0.25 has an exact binary form, so an exact comparison is fine here.
    EXPECT_EQ(settings.GetFloat("Volume"), 0.25f);
    EXPECT_FALSE(settings.HasKey("Gone"));
    EXPECT_EQ(settings.GetInt("Missing", 7), 7);
}

TEST(SettingsStore, ValuesOfAnotherTypeOrOutOfRangeReadAsTheFallback)
{
    test::TempFolder data;
    // 4294967296 is 2^32, too big for a 32-bit int; plain truncation would turn it into 0. The
    // fallback of -1 differs from every stored value, so -5 below proves that a real negative
    // number was read.
    WriteRaw(data / "settings.json", R"({"text":"12","big":4294967296,"negative":-5,"fraction":1.5})");
    SettingsStore settings(data / "settings.json");
    EXPECT_EQ(settings.GetInt("text", -1), -1);
    EXPECT_EQ(settings.GetInt("big", -1), -1);
    EXPECT_EQ(settings.GetInt("negative", -1), -5);
    EXPECT_EQ(settings.GetInt("fraction", -1), -1);
    // A whole number is accepted as a float, while a fraction is not accepted as an int.
    EXPECT_EQ(settings.GetFloat("negative"), -5.0f);
    EXPECT_EQ(settings.GetString("big", "none"), "none");
}

TEST(SettingsStore, AnInterruptedFlushLeavesThePreviousValuesReadable)
{
    test::TempFolder data;
    const std::filesystem::path file = data / "settings.json";
    {
        SettingsStore settings(file);
        settings.SetInt("Stars", 3);
        ASSERT_TRUE(settings.Flush());
    }
    // A crash after writing part of the temporary file, before the rename.
    WriteRaw(data / "settings.json.tmp", R"({"Stars":99,"Tru)");
    {
        // The cut temporary file names 99 stars, so reading 3 shows that it was neither used nor
        // mixed in.
        SettingsStore settings(file);
        EXPECT_EQ(settings.GetInt("Stars"), 3);
        settings.SetInt("Stars", 4);
        ASSERT_TRUE(settings.Flush()) << "a leftover temporary file does not block the next flush";
    }
    EXPECT_FALSE(std::filesystem::exists(data / "settings.json.tmp"));
    EXPECT_EQ(SettingsStore(file).GetInt("Stars"), 4);
}

TEST(SettingsStore, AFailedFlushIsReportedAndKeepsTheFileAsItWas)
{
    LogCapture log;
    log.Silence();
    test::TempFolder data;
    const std::filesystem::path file = data / "settings.json";
    SettingsStore settings(file);
    settings.SetInt("Stars", 3);
    ASSERT_TRUE(settings.Flush());
    const std::string before = ReadAll(file);

    // The temporary file cannot be written: the flush stops before anything is replaced.
    settings.SetInt("Stars", 5);
    // The padding makes the new text far longer than the 8 bytes allowed below, so the write has
    // to fail partway.
    settings.SetString("Padding", std::string(64, 'x'));
    {
        // The limit ends with this block, because the checks and the second flush after it need
        // normal writes.
        FileSizeLimit full(8);
        EXPECT_FALSE(settings.Flush());
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Settings were not saved"));
    EXPECT_EQ(ReadAll(file), before);
    EXPECT_EQ(SettingsStore(file).GetInt("Stars"), 3);
    EXPECT_EQ(settings.GetInt("Stars"), 5) << "the value stays in memory for the next flush";

    // An empty folder would let the loop below pass without checking anything.
    EXPECT_TRUE(std::filesystem::directory_iterator(data.Path()) != std::filesystem::directory_iterator());
    for (const auto& entry : std::filesystem::directory_iterator(data.Path()))
    {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "the failed write cleans up";
    }
    // Nothing is set again before this retry, so the value 5 in the file shows that the failed
    // flush did not mark the changes as saved.
    EXPECT_TRUE(settings.Flush());
    EXPECT_EQ(SettingsStore(file).GetInt("Stars"), 5);
}

TEST(SettingsStore, DamagedFileIsMovedAsideAndTheStoreStartsEmpty)
{
    LogCapture log;
    log.Silence();
    test::TempFolder data;
    const std::filesystem::path file = data / "settings.json";
    // Each damage gets its own numbered copy; a nesting too deep to read safely is damage too.
    int copy = 0;
    for (const std::string& damaged : {std::string(R"({"Stars":3,)"), std::string("[1,2]"), std::string(""),
             R"({"Stars":)" + std::string(100000, '[') + std::string(100000, ']') + "}"})
    {
        WriteRaw(file, damaged);
        SettingsStore settings(file);
        // The first text does contain a readable "Stars" before it breaks off, yet nothing of it
        // may be kept. The message is cut to 20 characters because the last text is over 200,000
        // long.
        EXPECT_FALSE(settings.HasKey("Stars")) << damaged.substr(0, 20);
        // The counter rises to 1 in the first round and 4 in the last, so an earlier damaged copy
        // must not be overwritten or its number reused.
        EXPECT_EQ(ReadAll(data / ("settings.json.damaged" + std::to_string(++copy))), damaged);
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "damaged"));
        settings.SetInt("Stars", 1);
        EXPECT_TRUE(settings.Flush());
        EXPECT_EQ(SettingsStore(file).GetInt("Stars"), 1);
        // A damaged file falls back to its backup. One left from this round would give the next
        // round a "Stars" value where an empty store is expected.
        std::filesystem::remove(AtomicFile::BackupPath(file));
    }
}

TEST(SettingsStore, ADamagedFileGivesWayToThePreviousVersion)
{
    LogCapture log;
    log.Silence();
    test::TempFolder data;
    const std::filesystem::path file = data / "settings.json";
    {
        SettingsStore settings(file);
        settings.SetInt("ColorPoints", 40);
        ASSERT_TRUE(settings.Flush());
        // The second flush turns the file with 40 into the backup and writes 55 to the main file,
        // so the two versions can be told apart below.
        settings.SetInt("ColorPoints", 55);
        ASSERT_TRUE(settings.Flush());
    }
    EXPECT_EQ(SettingsStore(AtomicFile::BackupPath(file)).GetInt("ColorPoints"), 40);
    WriteRaw(file, R"({"ColorPoints":5)");
    {
        SettingsStore settings(file);
        EXPECT_EQ(settings.GetInt("ColorPoints"), 40);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "previous version was read instead"));
        EXPECT_EQ(ReadAll(data / "settings.json.damaged1"), R"({"ColorPoints":5)");
        // The next flush writes the main file without replacing the previous version that was read.
        settings.SetInt("ColorPoints", 41);
        ASSERT_TRUE(settings.Flush());
    }
    EXPECT_EQ(SettingsStore(file).GetInt("ColorPoints"), 41);
    EXPECT_EQ(SettingsStore(AtomicFile::BackupPath(file)).GetInt("ColorPoints"), 40);
}

TEST(SettingsStore, TemporaryFilesLeftByAKilledRunAreRecoveredOrRemoved)
{
    LogCapture log;
    log.Silence();
    test::TempFolder data;
    const std::filesystem::path file = data / "settings.json";
    WriteRaw(file, R"({"Stars":3})");
    struct Case
    {
        const char* name;
        std::string leftover;
        int stars;
    };
    // The cases share one folder and run in order. The first raises the file from 3 to 4 stars,
    // which is why the two rejected leftovers also expect 4.
    const Case cases[] = {
        {"complete newer text is recovered", R"({"Stars":4})", 4},
        {"cut text is removed", R"({"Stars":9,"Tr)", 4},
        {"a deep text is removed", std::string(5000, '['), 4},
    };
    for (const Case& c : cases)
    {
        WriteRaw(data / "settings.json.tmp.123.1", c.leftover);
        SettingsStore settings(file);
        EXPECT_EQ(settings.GetInt("Stars"), c.stars) << c.name;
        EXPECT_FALSE(std::filesystem::exists(data / "settings.json.tmp.123.1")) << c.name;
    }
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "was recovered from settings.json.tmp.123.1"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Unfinished temporary file"));
    // Only the recovery replaced the main file, so the backup still holds the 3 stars from before
    // it. Removing the other two leftovers changed neither file.
    EXPECT_EQ(SettingsStore(AtomicFile::BackupPath(file)).GetInt("Stars"), 3) << "the replaced file is kept";

    // A damaged file does not take the place of a good previous version.
    WriteRaw(file, R"({"Stars":)");
    // Three sources now compete: a damaged main file, a backup with 3 stars and a complete
    // leftover with 6. The leftover wins, and the backup keeps its 3.
    WriteRaw(data / "settings.json.tmp.123.2", R"({"Stars":6})");
    EXPECT_EQ(SettingsStore(file).GetInt("Stars"), 6);
    EXPECT_EQ(SettingsStore(AtomicFile::BackupPath(file)).GetInt("Stars"), 3);
}

TEST(SettingsStore, WithoutAFileEverythingStaysInMemory)
{
    SettingsStore settings;
    settings.SetInt("a", 1);
    // With no file to write to, a flush counts as success, so callers need no special case.
    EXPECT_TRUE(settings.Flush());
    settings.DeleteAll();
    EXPECT_FALSE(settings.HasKey("a"));
}

TEST(AtomicFile, WritesWholeFilesAndCanKeepThePreviousOne)
{
    test::TempFolder data;
    const std::filesystem::path file = data / "dat" / "dat.json";
    ASSERT_TRUE(AtomicFile::Write(file, "first")) << "missing folders are created";
    // Each write with KeepPrevious moves the versions on by one: "first" becomes the backup here,
    // and "second" takes its place at the next such write.
    ASSERT_TRUE(AtomicFile::Write(file, "second", AtomicFile::Backup::KeepPrevious));
    EXPECT_EQ(ReadAll(file), "second");
    EXPECT_EQ(ReadAll(AtomicFile::BackupPath(file)), "first");
    ASSERT_TRUE(AtomicFile::Write(file, "third", AtomicFile::Backup::KeepPrevious));
    EXPECT_EQ(ReadAll(AtomicFile::BackupPath(file)), "second");
    EXPECT_EQ(ReadAll(file), "third");
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));

    // The backup is a copy that stays when the main file changes again without one.
    ASSERT_TRUE(AtomicFile::Write(file, "fourth"));
    EXPECT_EQ(ReadAll(AtomicFile::BackupPath(file)), "second");
}

TEST(AtomicFile, FailureNamesTheCauseAndLeavesTheFile)
{
    test::TempFolder data;
    const std::filesystem::path file = data / "save.json";
    ASSERT_TRUE(AtomicFile::Write(file, "kept"));
    std::string error;
    {
        FileSizeLimit full(2);
        // The limit of 2 bytes is below the 4 of "lost", so the write breaks off midway. The cause
        // comes back through the last argument.
        EXPECT_FALSE(AtomicFile::Write(file, "lost", AtomicFile::Backup::KeepPrevious, &error));
    }
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    EXPECT_EQ(ReadAll(file), "kept");

    EXPECT_EQ(AtomicFile::Read(data / "none.json"), std::nullopt);
    EXPECT_EQ(AtomicFile::Read(data.Path()), std::nullopt) << "a folder is not a file";
}
}
