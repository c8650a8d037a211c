/*
 * Checks how save text reaches the disk and comes back. DataReader writes and reads whole files
 * and keeps the previous one as a backup; SaveFile adds encryption and a caller's check, and falls
 * back on that backup when the main file is no good. SaveStoreConfig supplies the encryption
 * values, each with a built-in replacement. Tests damage real files in a temporary folder and then
 * look at the result, the log and the files left behind.
 */
#include "SaveTestSupport.h"

#include "engine/assets/Resources.h"
#include "game/data/DataReader.h"
#include "game/data/SaveFile.h"

namespace pq
{
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

TEST(DataReader, WritesWholeFilesAndKeepsThePreviousOne)
{
    TempDir dir;
    // Neither folder exists yet, so the first save has to create them.
    const auto file = dir.Path() / "missing" / "folder" / "dat.json";
    ASSERT_TRUE(DataReader::SaveData(file, "a much longer first text"));
    // Shorter than the first text, so any remainder of the old content would show in the
    // comparison.
    ASSERT_TRUE(DataReader::SaveData(file, "short"));
    EXPECT_EQ(ReadBytes(file), "short");
    EXPECT_EQ(ReadBytes(DataReader::BackupPath(file)), "a much longer first text");
    EXPECT_EQ(DataReader::GetDataFromFilePath(file), "short");
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
}

TEST(DataReader, ReadsTextInTheEncodingItsMarkNames)
{
    TempDir dir;
    const auto file = dir.Path() / "text";
    struct Case
    {
        const char* name;
        std::string bytes;
        std::string text;
    };
    // Texts with NUL bytes need an explicit length, and "a" is a separate literal because it would
    // be read as part of the hex escape. The UTF-32 LE mark begins with the UTF-16 LE mark, so the
    // longer one has to win. The pair D83C DF0D joins to U+1F30D.
    const Case cases[] = {
        {"no mark", "plain ü", "plain ü"},
        {"UTF-8 mark", "\xEF\xBB\xBFplain", "plain"},
        {"UTF-16 LE", std::string("\xFF\xFE" "a\0\xFC\0", 6), "aü"},
        {"UTF-16 BE", std::string("\xFE\xFF\0a\0\xFC", 6), "aü"},
        {"UTF-16 LE pair", std::string("\xFF\xFE\x3C\xD8\x0D\xDF", 6), "🌍"},
        {"UTF-32 LE", std::string("\xFF\xFE\0\0" "a\0\0\0", 8), "a"},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
    {
        WriteBytes(file, c.bytes);
        EXPECT_EQ(DataReader::GetDataFromFilePath(file), c.text) << c.name;
    }
    // A missing file gives no value, which differs from the empty text of an empty file.
    EXPECT_EQ(DataReader::GetDataFromFilePath(dir.Path() / "none"), std::nullopt);
}

TEST(SaveFile, FallsBackOnTheBackupAndSetsDamageAside)
{
    TempDir dir;
    LogCapture log;
    log.Silence();
    SaveFile file(dir.Path(), "dat", SaveStoreConfig{});
    auto accept = [](std::string_view, std::string&) { return true; };
    ASSERT_TRUE(file.Save("old"));
    // The second save moves "old" into the backup, which the damaged file below relies on.
    ASSERT_TRUE(file.Save("new"));
    EXPECT_EQ(file.Load(accept), "new");

    WriteBytes(file.Path(), "garbage");
    EXPECT_EQ(file.Load(accept), "old");
    EXPECT_TRUE(log.Contains("backup was read instead"));
    // The damaged file is renamed and not copied, so its old place is free for the next save.
    EXPECT_FALSE(std::filesystem::exists(file.Path()));
    EXPECT_EQ(ReadBytes(file.Path().string() + ".damaged1"), "garbage");

    // A text the record check refuses counts as damage too; with the backup refused as well the
    // values start fresh and both files are kept aside.
    ASSERT_TRUE(file.Save("refused"));
    // With no backup left, Load has nothing to fall back on once the check refuses the main file.
    std::filesystem::remove(DataReader::BackupPath(file.Path()));
    auto refuse = [](std::string_view, std::string& problem) {
        problem = "wrong shape";
        return false;
    };
    EXPECT_EQ(file.Load(refuse), std::nullopt);
    EXPECT_TRUE(log.Contains("wrong shape"));
    // The number goes up, so the file set aside earlier is not overwritten.
    EXPECT_TRUE(std::filesystem::exists(file.Path().string() + ".damaged2"));
}

TEST(SaveFile, AnEmptyFolderKeepsEverythingInMemory)
{
    SaveFile file({}, "dat", SaveStoreConfig{});
    EXPECT_TRUE(file.Save("x"));
    // Saving reports success without a folder, but nothing is kept that a later Load could return.
    EXPECT_EQ(file.Load([](std::string_view, std::string&) { return true; }), std::nullopt);
}

TEST(SaveStoreConfig, TheShippedFileHoldsTheValuesOldSavesWereMadeWith)
{
    Resources resources(std::filesystem::path(PENNAQUIL_SOURCE_DIR) / "assets");
    LogCapture log;
    const SaveStoreConfig shipped = SaveStoreConfig::Load(resources);
    const SaveStoreConfig builtIn;
    EXPECT_EQ(shipped.passPhrase, builtIn.passPhrase);
    EXPECT_EQ(shipped.saltKey, builtIn.saltKey);
    EXPECT_EQ(shipped.viKey, builtIn.viKey);
    // A fallback would also make the values equal; the empty log shows that none took place.
    EXPECT_EQ(log.Entries().size(), 0u);
}

TEST(SaveStoreConfig, UnusableValuesFallBackWithoutLoggingAnySecret)
{
    LogCapture log;
    log.Silence();
    const SaveStoreConfig builtIn;
    const SaveStoreConfig config = SaveStoreConfig::FromText(
        R"({"passPhrase":"","saltKey":"too-short-salt","viKey":"Zz9*gUe+7tVa^1wZ"})");
    EXPECT_EQ(config.passPhrase, builtIn.passPhrase);
    EXPECT_EQ(config.saltKey, builtIn.saltKey);
    // Each value is judged by itself, so the usable one is kept beside two that fell back.
    EXPECT_EQ(config.viKey, "Zz9*gUe+7tVa^1wZ");
    EXPECT_TRUE(log.Contains("\"passPhrase\" is unusable"));
    EXPECT_TRUE(log.Contains("\"saltKey\" is unusable"));

    const SaveStoreConfig broken = SaveStoreConfig::FromText(R"({"passPhrase":12})");
    EXPECT_EQ(broken.passPhrase, builtIn.passPhrase);
    for (const LogEntry& entry : log.Entries())
    {
        // The search covers refused values as well as those in use, over the messages of both
        // reads.
        for (const std::string& secret : {builtIn.passPhrase, builtIn.saltKey, builtIn.viKey,
                 std::string("too-short-salt"), std::string("Zz9*gUe+7tVa^1wZ")})
        {
            EXPECT_EQ(entry.message.find(secret), std::string::npos) << entry.message;
        }
    }
}
}
