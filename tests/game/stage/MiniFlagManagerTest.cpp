/*
 * Checks how the mini flag tables are filled and read, with and without picture folders. A helper
 * object writes small one-colour pictures to a temporary folder, the harness is pointed at it, and
 * a manager is created on the device. Pictures are decoded on first request, so the folder has to
 * outlive the lookups; it is declared before the harness and therefore removed after it.
 */
#include "game/stage/MiniFlagManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace pq
{
namespace
{
// An assets folder holding the coloured and grey mini flags of a few flags.
class MiniFlagAssets
{
public:
    MiniFlagAssets()
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and
        // `pattern` holds the real folder name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "pennaquil-minis-XXXXXX").string();
        root = ::mkdtemp(pattern.data()) != nullptr ? std::filesystem::path(pattern) : std::filesystem::path();
        std::filesystem::create_directories(root / "MiniFlags/Color");
        std::filesystem::create_directories(root / "MiniFlags/BN");
        Write("MiniFlags/Color/Italy.png", {0, 146, 70, 255});
        Write("MiniFlags/BN/Italy.png", {120, 120, 120, 255});
        Write("MiniFlags/Color/Japan.png", {255, 255, 255, 255});
        Write("MiniFlags/BN/Japan.png", {200, 200, 200, 255});
        // A text file among the pictures: the expected count of 2 shows that it is left out.
        std::ofstream(root / "MiniFlags/Color/notes.txt") << "not a picture";
    }
    ~MiniFlagAssets()
    {
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, as suits a
        // destructor.
        std::filesystem::remove_all(root, ec);
    }

    std::filesystem::path root;

private:
    // One colour per file lets pixel (0, 0) tell which picture was loaded.
    void Write(const char* path, Color color) { Image::Solid(6, 4, color)->SavePng((root / path).string()); }
};

MiniFlagManager* CreateManager(Device& device, const char* name)
{
    device.BeginCreationBatch();
    auto* manager = device.CreateNode(name)->AddComponent<MiniFlagManager>();
    // The tables can be read as soon as the batch is closed; callers take no step in between.
    device.EndCreationBatch();
    return manager;
}

TEST(MiniFlagManager, EveryPictureOfBothFoldersIsLoadedOnceAndLookedUpByFlagType)
{
    MiniFlagAssets assets;
    GameHarness game{HarnessOptions{.assetsDir = assets.root}};
    MiniFlagManager* manager = CreateManager(game.GetDevice(), "MiniFlagManager");

    EXPECT_EQ(manager->ColorCount(), 2u);
    EXPECT_EQ(manager->GreyCount(), 2u);
    auto colour = manager->GetMiniFlagSprite(FLAG_TYPE::Italy);
    auto grey = manager->GetMiniFlagBNSprite(FLAG_TYPE::Italy);
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(grey, nullptr);
    EXPECT_NE(colour, grey);
    EXPECT_EQ(colour->PixelAt(0, 0), (Color{0, 146, 70, 255}));
    EXPECT_EQ(grey->PixelAt(0, 0), (Color{120, 120, 120, 255}));

    EXPECT_EQ(manager->GetMiniFlagSprite(FLAG_TYPE::Spain), nullptr);
    // 400 is cast to an enum value with no flag behind it: the answer is null, and an error must
    // appear in the log.
    EXPECT_EQ(manager->GetMiniFlagBNSprite(static_cast<FLAG_TYPE>(400)), nullptr);
    EXPECT_TRUE(game.Log().Contains(LogLevel::Error, "flag type 400 is no flag"));
}

TEST(MiniFlagManager, APictureIsDecodedWhenFirstAskedForAndThenKept)
{
    MiniFlagAssets assets;
    GameHarness game{HarnessOptions{.assetsDir = assets.root}};
    MiniFlagManager* manager = CreateManager(game.GetDevice(), "MiniFlagManager");
    // Changed on disk after the start: the start read no picture.
    Image::Solid(6, 4, {1, 2, 3, 255})->SavePng((assets.root / "MiniFlags/Color/Italy.png").string());
    auto italy = manager->GetMiniFlagSprite(FLAG_TYPE::Italy);
    ASSERT_NE(italy, nullptr);
    EXPECT_EQ(italy->PixelAt(0, 0), (Color{1, 2, 3, 255}));
    std::filesystem::remove(assets.root / "MiniFlags/Color/Italy.png");
    // The file is gone by now, so the same pointer can only come from the kept picture.
    EXPECT_EQ(manager->GetMiniFlagSprite(FLAG_TYPE::Italy), italy);
}

TEST(MiniFlagManager, ASecondManagerRemovesItselfAndLeavesTheFirstTables)
{
    MiniFlagAssets assets;
    GameHarness game{HarnessOptions{.assetsDir = assets.root}};
    MiniFlagManager* first = CreateManager(game.GetDevice(), "MiniFlagManager");
    auto italy = first->GetMiniFlagSprite(FLAG_TYPE::Italy);
    // With Japan gone from disk, tables filled again by the second manager would hold one coloured
    // picture; the count of 2 below shows there was no refill.
    std::filesystem::remove(assets.root / "MiniFlags/Color/Japan.png");

    CreateManager(game.GetDevice(), "LaterMiniFlagManager");
    game.Step();
    EXPECT_EQ(MiniFlagManager::Instance(), first);
    EXPECT_EQ(game.Find("LaterMiniFlagManager"), nullptr);
    EXPECT_EQ(first->ColorCount(), 2u);
    EXPECT_EQ(first->GetMiniFlagSprite(FLAG_TYPE::Italy), italy);
}

TEST(MiniFlagManager, MissingFoldersAreLoggedAndLeaveEmptyTables)
{
    GameHarness game{HarnessOptions{.assetsDir = {}}};
    MiniFlagManager* manager = CreateManager(game.GetDevice(), "MiniFlagManager");
    EXPECT_EQ(manager->ColorCount(), 0u);
    EXPECT_EQ(manager->GetMiniFlagSprite(FLAG_TYPE::Italy), nullptr);
    EXPECT_TRUE(game.Log().Contains("folder \"MiniFlags/BN\" not found"));
}
}
}
