/*
 * Kills a writing process at random moments and checks that what it leaves on disk still loads and
 * never goes back. The parent saves a known state, then in each round forks a child that runs
 * SaveForever over the same folder, waits for its ready byte, sleeps for a random time and sends
 * SIGKILL. A new StoreFixture then loads the folder, and the score, collection size and statistic
 * it finds become the lowest values the next round accepts.
 */
#include "SaveTestSupport.h"

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace pq
{
namespace
{
using testing::StoreFixture;
using testing::TempDir;

const StageStorageDO* StoredStage(StorageManager& store)
{
    const StageTable* stages = store.WorldStorage().Find("w1");
    return stages == nullptr ? nullptr : stages->Find("w1s1");
}

PaintedFlag Avatar(int shade)
{
    // Wraps the shade into one byte: a score of 300 gives channel 44.
    const auto channel = static_cast<uint8_t>(shade % 256);
    return {FLAG_TYPE::Belgium, {{"Image0", {channel, 0, 0, 255}}, {"Image1", {0, channel, 0, 255}}, {"Image2", {0, 0, 0, 255}}}};
}

// Saves every file over and over with rising progress until it is killed; tells the parent
// through the pipe once it has loaded, so that the kills fall among the writes.
[[noreturn]] void SaveForever(const std::filesystem::path& dataDir, int readyPipe)
{
    LogCapture log;
    log.Silence();
    StoreFixture game(dataDir);
    StorageManager& store = game.Store();
    const char ready = 1;
    (void)!::write(readyPipe, &ready, 1);
    const StageStorageDO* stage = StoredStage(store);
    // Carries on from the stored score, so that progress keeps rising from one child to the next.
    int score = stage == nullptr ? 0 : stage->maxScore;
    for (int i = 0; i < 1000000; ++i)
    {
        ++score;
        const auto flag = static_cast<FLAG_TYPE>(score % EnumSize<FLAG_TYPE>());
        store.PrepareAdquiredFlagsForSave({flag});
        // Stars cycle through 1, 2 and 3: score 5 gives 1 + 5 % 3 = 3.
        store.SaveWorldData("w1", "w1s1", 1 + score % 3, score, {flag}, {flag});
        store.userStats.AddPlayerStats({{STATS::Endurance, 1}});
        store.SavePlayerStats();
        store.SaveCustomFlag(Avatar(score));
    }
    // Leaves without running destructors, since this process holds a copy of the parent's TempDir,
    // which would delete the folder.
    std::_Exit(0);
}
}

TEST(StorageManagerCrash, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewProgress)
{
    TempDir dir;
    {
        StoreFixture game(dir.Path());
        game.Store().SaveWorldData("w1", "w1s1", 1, 1, {FLAG_TYPE::Spain}, {FLAG_TYPE::Spain});
        game.Store().userStats.AddPlayerStats({{STATS::Endurance, 1}});
        game.Store().SavePlayerStats();
        game.Store().SaveCustomFlag(Avatar(1));
    }
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicroseconds(1000, 40000);
    int lastScore = 1;
    // A fresh statistic starts at 1000 and the setup above added 1.
    int lastEndurance = 1001;
    size_t lastCollection = 0;
    for (int round = 0; round < 30; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::close(ready[0]);
            SaveForever(dir.Path(), ready[1]);
        }
        ::close(ready[1]);
        // The parent has closed its write end, so a child that dies early makes this read return 0
        // instead of blocking.
        char byte = 0;
        EXPECT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        // Waiting for the killed child means no writer is left when the folder is loaded below.
        int status = 0;
        ::waitpid(child, &status, 0);

        LogCapture log;
        log.Silence();
        StoreFixture game(dir.Path());
        StorageManager& store = game.Store();
        EXPECT_FALSE(log.Contains("damaged"));
        const StageStorageDO* stage = StoredStage(store);
        ASSERT_NE(stage, nullptr);
        EXPECT_GE(stage->maxScore, lastScore);
        EXPECT_GE(store.FlagsStorage().Size(), lastCollection);
        EXPECT_GE(store.userStats.StatsData()[0].Count(), lastEndurance);
        EXPECT_EQ(store.CustomFlag().FlagType(), FLAG_TYPE::Belgium);
        EXPECT_EQ(store.CustomFlag().FlagPaths().size(), 3u);
        lastScore = stage->maxScore;
        lastCollection = store.FlagsStorage().Size();
        lastEndurance = store.userStats.StatsData()[0].Count();
    }
    // The children did get some saving done between the kills.
    EXPECT_GT(lastScore, 1);
}
}
