#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/store/AtomicFile.h"
#include "engine/store/SettingsStore.h"
#include "tests/engine/core/EngineTestKit.h"

#include <fstream>
#include <gtest/gtest.h>

namespace pq
{
namespace
{
std::string ReadAll(const std::filesystem::path& path)
{
    return AtomicFile::Read(path).value_or("<missing>");
}

void WriteRaw(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}
}

TEST(SettingsStore, ValuesSurviveAReopen)
{
    test::TempFolder data;
    {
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
    EXPECT_EQ(settings.GetFloat("Volume"), 0.25f);
    EXPECT_FALSE(settings.HasKey("Gone"));
    EXPECT_EQ(settings.GetInt("Missing", 7), 7);
}

TEST(SettingsStore, ValuesOfAnotherTypeOrOutOfRangeReadAsTheFallback)
{
    test::TempFolder data;
    WriteRaw(data / "settings.json", R"({"text":"12","big":4294967296,"negative":-5,"fraction":1.5})");
    SettingsStore settings(data / "settings.json");
    EXPECT_EQ(settings.GetInt("text", -1), -1);
    EXPECT_EQ(settings.GetInt("big", -1), -1);
    EXPECT_EQ(settings.GetInt("negative", -1), -5);
    EXPECT_EQ(settings.GetInt("fraction", -1), -1);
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
    std::filesystem::create_directory(data / "settings.json.tmp");
    settings.SetInt("Stars", 5);
    EXPECT_FALSE(settings.Flush());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Settings were not saved"));
    EXPECT_EQ(ReadAll(file), before);
    EXPECT_EQ(SettingsStore(file).GetInt("Stars"), 3);
    EXPECT_EQ(settings.GetInt("Stars"), 5) << "the value stays in memory for the next flush";

    std::filesystem::remove(data / "settings.json.tmp");
    EXPECT_TRUE(settings.Flush());
    EXPECT_EQ(SettingsStore(file).GetInt("Stars"), 5);
}

TEST(SettingsStore, DamagedFileIsMovedAsideAndTheStoreStartsEmpty)
{
    LogCapture log;
    log.Silence();
    test::TempFolder data;
    const std::filesystem::path file = data / "settings.json";
    for (const std::string& damaged : {std::string(R"({"Stars":3,)"), std::string("[1,2]"), std::string("")})
    {
        WriteRaw(file, damaged);
        SettingsStore settings(file);
        EXPECT_FALSE(settings.HasKey("Stars")) << damaged;
        EXPECT_EQ(ReadAll(data / "settings.json.damaged"), damaged);
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "damaged"));
        settings.SetInt("Stars", 1);
        EXPECT_TRUE(settings.Flush());
        EXPECT_EQ(SettingsStore(file).GetInt("Stars"), 1);
    }
}

TEST(SettingsStore, WithoutAFileEverythingStaysInMemory)
{
    SettingsStore settings;
    settings.SetInt("a", 1);
    EXPECT_TRUE(settings.Flush());
    settings.DeleteAll();
    EXPECT_FALSE(settings.HasKey("a"));
}

TEST(AtomicFile, WritesWholeFilesAndCanKeepThePreviousOne)
{
    test::TempFolder data;
    const std::filesystem::path file = data / "dat" / "dat.json";
    ASSERT_TRUE(AtomicFile::Write(file, "first")) << "missing folders are created";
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
    std::filesystem::create_directory(file.string() + ".tmp");
    std::string error;
    EXPECT_FALSE(AtomicFile::Write(file, "lost", AtomicFile::Backup::KeepPrevious, &error));
    EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
    EXPECT_EQ(ReadAll(file), "kept");

    EXPECT_EQ(AtomicFile::Read(data / "none.json"), std::nullopt);
    EXPECT_EQ(AtomicFile::Read(data.Path()), std::nullopt) << "a folder is not a file";
}
}
