#include "tests/app/OnlineEndToEndKit.h"

#include "engine/assets/Image.h"
#include "engine/store/SettingsStore.h"
#include "game/data/EnumNames.h"
#include "game/data/SaveStoreConfig.h"
#include "game/data/StatDAO.h"
#include "game/data/StoredSettings.h"
#include "game/online/OnlineMechanics.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>

// Two games played by the bot meet through pennaquil-roomd and play a whole match, offscreen on
// the wall clock. Each run keeps its script, log, data folder and pictures under
// <build>/e2e-online/, one folder a game.
namespace pq
{
namespace
{
using onlinee2e::GameRun;
using onlinee2e::MatchLine;
using onlinee2e::ReadText;
using onlinee2e::RoomServer;

// Pictures of the versus screen, of play under way and of the result, then the end of the run.
constexpr const char* matchScript =
    "# the bot plays; this script only takes pictures and ends the run at the result\n"
    "wait-for VsPopup/VsText 60\n"
    "wait 1.5\n"
    "screenshot versus.png\n"
    "wait-for OnLinePaths 30\n"
    "# the first flag in play (every run has one, however soon it ends), then after the bot's tap\n"
    "wait-for FlagNameParent/FlagName(Clone) 10\n"
    "wait 0.3\n"
    "screenshot play.png\n"
    "wait 0.45\n"
    "screenshot tapped.png\n"
    "wait-for OResultPopup(Clone) 120\n"
    "wait 3\n"
    "screenshot result.png\n"
    "quit\n";

constexpr std::array<PREFSKEYS, 3> outcomeKeys = {PREFSKEYS::victoryCount, PREFSKEYS::drawCount, PREFSKEYS::defeatCount};

struct Player
{
    std::filesystem::path folder;
    std::unique_ptr<GameRun> run;

    std::filesystem::path Data() const { return folder / "data"; }
    // The outcome counters the result left in the saved settings, in the order of outcomeKeys.
    std::array<int, 3> Outcomes() const
    {
        const SettingsStore settings(Data() / "settings.json");
        std::array<int, 3> counts{};
        for (size_t i = 0; i < outcomeKeys.size(); ++i)
        {
            counts[i] = StoredSettings::GetInt(settings, outcomeKeys[i]);
        }
        return counts;
    }
    std::filesystem::path StatsFile() const { return Data() / "dat" / (std::string(StatDAO::dat3FileName) + ".json"); }
    Stats SavedStats() const
    {
        const SaveStoreConfig config = SaveStoreConfig::FromText(ReadText(BuildFolder() / "assets" / "Config" / "SaveStore.json"));
        Stats stats;
        StatDAO(Data() / "dat", config).LoadData(stats);
        return stats;
    }
    bool WrotePicture(const char* name) const
    {
        const auto image = Image::LoadPng((folder / name).string());
        return image != nullptr && image->Width() > 0;
    }
    std::string Log() const { return ReadText(folder / "out.log"); }
};

// Two players on one room server, each with a fresh data folder of its own; the first is
// started a little ahead, so it makes the room and the second joins it.
class MatchOfTwo
{
public:
    MatchOfTwo(const std::string& name, const std::string& matchType) : root(BuildFolder() / "e2e-online" / name)
    {
        std::filesystem::remove_all(root);
        for (const char* who : {"one", "two"})
        {
            Player& player = players.emplace_back();
            player.folder = root / who;
            std::filesystem::create_directories(player.folder);
        }
        if (server.port <= 0)
        {
            return;
        }
        for (Player& player : players)
        {
            // The bot plays twice a player's pace: the match is the same, in half the time.
            std::vector<std::string> args{"--data-dir", player.Data().string(), "--room-server", server.Address(), "--scene",
                "MultiOnLineScene", "--offscreen", "--realtime", "--autoplay", "--autoplay-speed", "2", "--match-type",
                matchType, "--script", (player.folder / "match.script").string()};
            std::string command = "# replay, with pennaquil-roomd listening on " + server.Address() + " and the other game beside it: " +
                onlinee2e::Game().string();
            for (const std::string& arg : args)
            {
                command += " " + arg;
            }
            std::ofstream(player.folder / "match.script") << command << "\n" << matchScript;
            player.run = std::make_unique<GameRun>(player.folder, std::move(args));
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    }

    RoomServer server;
    std::filesystem::path root;
    std::vector<Player> players;
};

class OnlineAutoPlayEndToEnd : public ::testing::TestWithParam<LEVELTYPE>
{
};

TEST_P(OnlineAutoPlayEndToEnd, TwoBotsPlayTheMatchToOneResultAndBothSaveTheirStatistics)
{
    const LEVELTYPE type = GetParam();
    if (!OnlineMechanics::IsBuilt(type))
    {
        GTEST_SKIP() << OnlineMechanics::MechanicName(type) << " is not attached in this build";
    }
    const std::string name(EnumName(type));
    MatchOfTwo match(name, name);
    ASSERT_GT(match.server.port, 0) << match.server.program.firstLine;
    for (Player& player : match.players)
    {
        EXPECT_EQ(player.run->ExitCode(100), 0) << player.folder << "\n" << player.Log();
    }
    const Player& one = match.players[0];
    const Player& two = match.players[1];

    const std::string line = MatchLine(one.run->log);
    EXPECT_NE(line.find("online match: " + name + " ["), std::string::npos) << line;
    EXPECT_EQ(line, MatchLine(two.run->log)) << "both played the same match";

    // One result each: a victory on one side is a defeat on the other, or both are draws.
    const std::array<int, 3> first = one.Outcomes();
    const std::array<int, 3> second = two.Outcomes();
    EXPECT_EQ(first[0] + first[1] + first[2], 1);
    EXPECT_EQ(second[0] + second[1] + second[2], 1);
    EXPECT_EQ(first[0], second[2]) << "victory against defeat";
    EXPECT_EQ(first[2], second[0]) << "defeat against victory";
    EXPECT_EQ(first[1], second[1]) << "draws on both sides";

    // A fresh data folder has no statistics file: the result wrote it. The winner (or both, in a
    // draw) gained; a defeat from the floor of 1000 stays there.
    for (const Player* player : {&one, &two})
    {
        EXPECT_TRUE(std::filesystem::exists(player->StatsFile())) << player->folder;
        const bool lost = player->Outcomes()[2] == 1;
        int above = 0;
        const Stats saved = player->SavedStats();
        for (const StatDO& stat : saved.StatsData())
        {
            above += stat.Count() > Stats::MinCount ? 1 : 0;
        }
        EXPECT_EQ(above > 0, !lost) << player->folder;
        for (const char* picture : {"versus.png", "play.png", "tapped.png", "result.png"})
        {
            EXPECT_TRUE(player->WrotePicture(picture)) << player->folder / picture;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMatchType, OnlineAutoPlayEndToEnd, ::testing::ValuesIn(OnlineMechanics::drawTable),
    [](const ::testing::TestParamInfo<LEVELTYPE>& type) { return std::string(EnumName(type.param)); });

// A game that dies in the middle of the match leaves the other alone in the room: it wins, but
// the victory is not counted, and its statistics still take the opponent-gone changes.
TEST(OnlineAutoPlayEndToEndKill, KillingOneGameMidMatchGivesTheOtherAnUncountedVictory)
{
    const LEVELTYPE type = LEVELTYPE::WichFlag;
    MatchOfTwo match("kill", std::string(EnumName(type)));
    ASSERT_GT(match.server.port, 0) << match.server.program.firstLine;
    Player& killed = match.players[0];
    Player& survivor = match.players[1];
    ASSERT_TRUE(killed.run->WaitForMatchLine(60)) << killed.Log();
    ASSERT_TRUE(survivor.run->WaitForMatchLine(10)) << survivor.Log();
    // Past the versus screen, a few questions into the run.
    std::this_thread::sleep_for(std::chrono::seconds(9));
    killed.run->Kill();

    EXPECT_EQ(survivor.run->ExitCode(60), 0) << survivor.Log();
    EXPECT_EQ(survivor.Outcomes(), (std::array<int, 3>{0, 0, 0})) << "no counter for a victory by departure";
    EXPECT_EQ(survivor.Log().find("reported achievement"), std::string::npos) << "nor the online-victory achievement";
    EXPECT_NE(survivor.Log().find("the opponent gone"), std::string::npos) << survivor.Log();
    EXPECT_TRUE(survivor.WrotePicture("result.png"));
    ASSERT_TRUE(std::filesystem::exists(survivor.StatsFile()));
    // Opponent gone, from equal statistics: +50 on each of the which-flag mechanic's three, but
    // +10 on its mental agility.
    const Stats saved = survivor.SavedStats();
    const std::pair<STATS, int> expected[] = {{STATS::MentalAgility, 1010}, {STATS::Knowledge, 1050}, {STATS::Endurance, 1050},
        {STATS::Intuition, 1000}, {STATS::Memory, 1000}};
    for (const auto& [stat, count] : expected)
    {
        EXPECT_EQ(saved.StatsData()[static_cast<size_t>(stat)].Count(), count) << EnumName(stat);
    }
    EXPECT_FALSE(std::filesystem::exists(killed.StatsFile())) << "the killed game never reached its result";
}
}
}
