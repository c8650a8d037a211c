/*
 * Builds a small tree of files in a temporary folder and reads it back through the resource
 * loader, by single path and by whole folder. Texts added from memory share the same path space as
 * the files, and the tests fix which one wins. Failed lookups must return an empty result and also
 * leave a log entry, so those tests capture the log before they ask.
 */
#include "engine/assets/Resources.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "tests/engine/core/EngineTestKit.h"

#include <fstream>
#include <gtest/gtest.h>

namespace pq
{
namespace
{
void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    // An ofstream does not create missing folders, so they have to exist before the file is
    // opened.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// <temp>/assets/Levels/w1/{w1s1.json, w1s2.json, w1s10.txt, notes.md, deeper/w1s9.json}
// <temp>/secret.json, outside the assets folder.
struct AssetsFolder
{
    test::TempFolder temp;
    // Initialised from temp, so it must stay declared after it.
    std::filesystem::path root = temp / "assets";
    AssetsFolder()
    {
        WriteFile(root / "Levels/w1/w1s1.json", R"({"id":"w1s1"})");
        WriteFile(root / "Levels/w1/w1s2.json", R"({"id":"w1s2"})");
        WriteFile(root / "Levels/w1/w1s10.txt", "ten");
        WriteFile(root / "Levels/w1/notes.md", "not a text asset");
        WriteFile(root / "Levels/w1/deeper/w1s9.json", "{}");
        WriteFile(temp / "secret.json", "secret");
    }
};
}

TEST(Resources, TextByPathWithoutExtension)
{
    AssetsFolder assets;
    Device device(DeviceOptions{.assetsDir = assets.root, .seed = 1});
    Resources& resources = device.GetResources();
    // Neither request names an extension, yet one file is .json and the other .txt.
    EXPECT_EQ(resources.LoadText("Levels/w1/w1s1"), R"({"id":"w1s1"})");
    EXPECT_EQ(resources.LoadText("Levels/w1/w1s10"), "ten");
    EXPECT_TRUE(resources.Exists("Levels/w1/w1s2"));
    EXPECT_FALSE(resources.Exists("Levels/w1/w1s3"));
}

TEST(Resources, AllTextsOfAFolderInNameOrderWithoutSubfolders)
{
    AssetsFolder assets;
    Resources resources(assets.root);
    // This path also exists as a file, while "extra" exists only in memory, so the listing has to
    // merge both sources and drop the duplicate.
    resources.AddText("Levels/w1/w1s2", "from memory");
    resources.AddText("Levels/w1/extra", "added");
    std::vector<std::string> names;
    for (const TextAsset& text : resources.LoadAllTexts("Levels/w1/"))
    {
        names.push_back(text.name);
    }
    // The order is by characters, not by number: "w1s10" comes before "w1s2" because '1' sorts
    // before '2'. The .md file and the one in the subfolder are left out.
    EXPECT_EQ(names, (std::vector<std::string>{"extra", "w1s1", "w1s10", "w1s2"}));
    EXPECT_EQ(resources.LoadAllTexts("Levels/w1")[3].text, "from memory") << "memory hides the file";
}

TEST(Resources, MissingResourceIsLoggedAndNone)
{
    LogCapture log;
    log.Silence();
    AssetsFolder assets;
    Resources resources(assets.root);
    EXPECT_EQ(resources.LoadText("Levels/w1/w1s99"), std::nullopt);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Levels/w1/w1s99"));
    EXPECT_TRUE(resources.LoadAllTexts("Levels/w9").empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Levels/w9"));
    EXPECT_EQ(resources.LoadImage("Sprites/None"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sprites/None"));
    EXPECT_EQ(Resources().LoadText("Levels/w1/w1s1"), std::nullopt) << "no assets folder";
}

TEST(Resources, PathsCannotLeaveTheAssetsFolder)
{
    LogCapture log;
    log.Silence();
    AssetsFolder assets;
    Resources resources(assets.root);
    // The file exists as secret.json and loading needs no extension, so an empty result cannot be
    // put down to a missing file. This entry tries an absolute path, the two before it climb with
    // "..".
    const std::string outside = (assets.temp / "secret").string();
    for (const std::string& path : {std::string("../secret"), std::string("Levels/../../secret"), outside,
             std::string("")})
    {
        EXPECT_EQ(resources.LoadText(path), std::nullopt) << path;
        EXPECT_FALSE(resources.Exists(path)) << path;
    }
    EXPECT_TRUE(resources.LoadAllTexts("..").empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "must stay inside the assets folder"));
}
}
