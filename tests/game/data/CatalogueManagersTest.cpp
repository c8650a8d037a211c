/*
 * Builds small games from JSON texts and checks how the managers turn them into catalogues of
 * worlds, stages, missions and difficulty buckets. CatalogueGame supplies the device, the captured
 * log and an optional save store, while Stage and Buckets write the texts. Order matters: resource
 * texts, the current world and the owned flags must be in place before a manager is created,
 * because it reads them at that moment and not again. Entries that cannot be used are expected to
 * be left out and logged while the rest still loads. The last test does the same with the shipped
 * assets.
 */
#include "SaveTestSupport.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/data/StageDAO.h"
#include "game/data/StageDataManager.h"
#include "game/data/StageMultiLocalDataManager.h"
#include "game/data/StageOnLineDataManager.h"
#include "game/data/StorageManager.h"
#include "game/data/WorldDataManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pq
{
namespace
{
using enum FLAG_TYPE;

// A device over a fresh data folder whose resources hold only the texts a test adds, with the
// save store of the first scene unless a test asks for none.
class CatalogueGame
{
public:
    explicit CatalogueGame(bool withStore = true) : device(DeviceOptions{.dataDir = dir.Path(), .seed = 7})
    {
        Device::Use(device);
        log.Silence();
        if (withStore)
        {
            // Created in the constructor, so the store is there before any manager a test adds
            // afterwards.
            store = Create<StorageManager>("StorageManager");
        }
    }

    // Creates a manager on a root node as a scene builder does: fields first, then OnCreate.
    template <class T>
    T* Create(const std::string& name, const std::function<void(T&)>& setup = {})
    {
        // The open batch holds OnCreate back until EndCreationBatch. Without it the manager would
        // load before setup had filled its text fields. When Create returns, the manager has
        // already read its data.
        device.BeginCreationBatch();
        T* manager = device.CreateNode(name)->AddComponent<T>();
        // Calling an empty std::function throws, and the default argument is an empty one.
        if (setup)
        {
            setup(*manager);
        }
        device.EndCreationBatch();
        return manager;
    }

    void AddText(std::string path, std::string text) { device.GetResources().AddText(std::move(path), std::move(text)); }
    void Step() { device.Step(1.0f / 60); }

    // Members are built in this order and destroyed in reverse. The device takes its data folder
    // from dir, so dir has to come first and outlive it. The store is a plain pointer that this
    // class never deletes.
    testing::TempDir dir;
    LogCapture log;
    Device device;
    StorageManager* store = nullptr;
};

// Writes one stage record. Stage("w1s1", 1, "One") gives
// {"id":"w1s1","number":1,"name":"One","flagsRounds":[]}. Nothing is escaped, so id and name must
// not contain quotes or backslashes, and rounds must itself be a JSON array.
std::string Stage(const std::string& id, int number, const std::string& name, const std::string& rounds = "[]")
{
    return R"({"id":")" + id + R"(","number":)" + std::to_string(number) + R"(,"name":")" + name
        + R"(","flagsRounds":)" + rounds + "}";
}

// Writes a difficulty list in which the position of a bucket is also its difficulty number.
// Buckets({{7}, {25}}) gives [{"flagDificulty":0,"flags":[7]},{"flagDificulty":1,"flags":[25]}],
// and no buckets at all give "[]".
std::string Buckets(const std::vector<std::vector<int>>& buckets)
{
    std::string text = "[";
    for (size_t i = 0; i < buckets.size(); ++i)
    {
        text += (i == 0 ? "" : ",") + std::string(R"({"flagDificulty":)") + std::to_string(i) + R"(,"flags":[)";
        for (size_t k = 0; k < buckets[i].size(); ++k)
        {
            text += (k == 0 ? "" : ",") + std::to_string(buckets[i][k]);
        }
        text += "]}";
    }
    return text + "]";
}

// Gives a braced list a type, as a bare one cannot be an operand of EXPECT_EQ.
std::vector<FLAG_TYPE> Flags(std::initializer_list<FLAG_TYPE> flags)
{
    return flags;
}

TEST(CatalogueStageLoader, ReadsEveryRecordOfTheWorldAndSkipsWhatCannotBeRead)
{
    CatalogueGame game(false);
    // Of these eight texts two become records of w1. The second w1s1 loses to the first, c is not
    // JSON, d has a level type out of range, e has no id, g lies in a subfolder and h belongs to
    // another world. That leaves a and f.
    game.AddText("Levels/w1/a", Stage("w1s1", 1, "First"));
    game.AddText("Levels/w1/b", Stage("w1s1", 2, "Second"));
    game.AddText("Levels/w1/c", "{not json");
    game.AddText("Levels/w1/d", R"({"id":"w1s9","levelType":99})");
    game.AddText("Levels/w1/e", Stage("", 5, "NoId"));
    game.AddText("Levels/w1/f", Stage("w1s2", 2, "Third"));
    game.AddText("Levels/w1/sub/g", Stage("w1s3", 3, "Nested"));
    game.AddText("Levels/w2/h", Stage("w2s1", 1, "Other world"));

    StageRecordTable table;
    StageDAO().LoadData(game.device.GetResources(), "w1", table);

    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.at("w1s1").Name(), "First");
    EXPECT_EQ(table.at("w1s2").Name(), "Third");
    // The message about the repeated id carries the number and name of the record that stays, 1
    // and First, not those of the one left out.
    EXPECT_TRUE(game.log.Contains("Contains jet 1 First"));
    EXPECT_TRUE(game.log.Contains(LogLevel::Error, "World w1: stage text \"Levels/w1/c\" is not a stage record"));
    EXPECT_TRUE(game.log.Contains(LogLevel::Error, "World w1: stage text \"Levels/w1/d\" is not a stage record (levelType"));
    EXPECT_TRUE(game.log.Contains(LogLevel::Error, "World w1: stage text \"Levels/w1/e\" has an empty id"));

    StageRecordTable none;
    StageDAO().LoadData(game.device.GetResources(), "w9", none);
    // A world without any text is reported as an error and leaves the table empty.
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(game.log.Contains(LogLevel::Error, "World w9 has no stage records"));
}

TEST(CatalogueStageLoader, GetFlagsAtStageJoinsTheRoundsInOrder)
{
    StageDO stage;
    // The empty round in the middle must neither end the join nor leave a gap between France and
    // Italy.
    stage.flagsRounds = {RoundDO{"r1", {Spain, France}}, RoundDO{"r2", {}}, RoundDO{"r3", {Italy}}};
    EXPECT_EQ(StageDAO().GetFlagsAtStage(stage), Flags({Spain, France, Italy}));
    EXPECT_TRUE(StageDAO().GetFlagsAtStage(StageDO{}).empty());
}

TEST(CatalogueStageDataManager, LoadsTheWorldCurrentAtItsCreation)
{
    struct Case
    {
        const char* label;
        bool withWorlds;
        std::string worldId;
        std::vector<std::string> expected;
    };
    // Without a world manager the stages of w1 are loaded, although w2 has texts too. An existing
    // manager with an empty id is different: nothing is loaded and an error is logged.
    const Case cases[] = {
        {"no world manager", false, "", {"w1s1"}},
        {"world w2 chosen", true, "w2", {"w2s1", "w2s2"}},
        {"empty world id", true, "", {}},
    };
    for (const Case& c : cases)
    {
        // A game of its own for each case, so neither the log nor a world manager is carried over
        // from the case before.
        CatalogueGame game;
        game.AddText("Levels/w1/w1s1", Stage("w1s1", 1, "One"));
        game.AddText("Levels/w2/w2s1", Stage("w2s1", 1, "One"));
        game.AddText("Levels/w2/w2s2", Stage("w2s2", 2, "Two"));
        WorldDataManager* worlds = nullptr;
        if (c.withWorlds)
        {
            // Has to exist before the stage manager, which asks for the current world while it is
            // being created.
            worlds = game.Create<WorldDataManager>("WorldDataManager", [&](WorldDataManager& m) {
                m.worldsDataTextAsset = R"([{"id":"w1"},{"id":"w2"}])";
                m.currentWorldId = c.worldId;
            });
        }
        auto* stages = game.Create<StageDataManager>("StageDataManager");
        std::vector<std::string> loaded;
        for (const auto& [id, record] : stages->StagesData())
        {
            EXPECT_EQ(id, record.Id());
            loaded.push_back(id);
        }
        // Compares the order as well: walking the table has to give w2s1 before w2s2.
        EXPECT_EQ(loaded, c.expected) << c.label;
        // The first case has an empty worldId too, but no manager to read it from, so the error is
        // expected only when both conditions hold.
        EXPECT_EQ(game.log.Contains(LogLevel::Error, "Cant Load World, Id is null or empty"), c.worldId.empty() && c.withWorlds)
            << c.label;
        EXPECT_EQ(stages->CurrentLevelId(), "003") << c.label;

        // The world id is read once: choosing another world later changes nothing.
        if (worlds != nullptr)
        {
            worlds->SetCurrentWorldId("w1");
            EXPECT_EQ(stages->StagesData().size(), c.expected.size()) << c.label;
        }
    }
}

TEST(CatalogueStageDataManager, GetFlagsAtStageOfAnUnknownIdIsEmptyAndLogged)
{
    CatalogueGame game;
    game.AddText("Levels/w1/w1s1", Stage("w1s1", 1, "One", R"([{"flags":[171,63]},{"flags":[84]}])"));
    auto* stages = game.Create<StageDataManager>("StageDataManager");

    EXPECT_EQ(stages->GetFlagsAtStage("w1s1"), Flags({Spain, France, Italy}));
    // One line is logged per round, and w1s1 has two. The count is taken before the lookup of the
    // unknown id.
    EXPECT_EQ(game.log.Count("Flags in round: "), 2u);
    EXPECT_TRUE(stages->GetFlagsAtStage("w1s404").empty());
    EXPECT_TRUE(game.log.Contains(LogLevel::Error, "Stage w1s404 is not in the catalogue of world w1"));
    EXPECT_EQ(stages->FindStage("w1s404"), nullptr);
    // Everyone is handed the catalogue's own record.
    EXPECT_EQ(stages->FindStage("w1s1"), &stages->StagesData().at("w1s1"));
}

TEST(CatalogueStageDataManager, MissionListKeepsTheFirstOfEachIdAndLoadsOnce)
{
    CatalogueGame game;
    auto* stages = game.Create<StageDataManager>("StageDataManager", [](StageDataManager& m) {
        // Five entries, two of which stay. The second has an empty id, the fourth repeats ConoSur
        // and must not replace its w1s11 with w1s99, and the fifth has a number where a text
        // belongs. The entries around them are kept in their order.
        m.specialMissionTextAsset = R"([{"levelId":"ConoSur","previousLevels":["w1s11"]},
            {"levelId":"","previousLevels":["w1s12"]},
            {"levelId":"Andes","previousMissionLevel":"ConoSur"},
            {"levelId":"ConoSur","previousLevels":["w1s99"]},
            {"levelId":7}])";
    });
    const auto& missions = stages->SpecialMissionMapData();
    ASSERT_EQ(missions.size(), 2u);
    EXPECT_EQ(missions[0].LevelId(), "ConoSur");
    EXPECT_EQ(missions[0].PreviousLevels(), std::vector<std::string>{"w1s11"});
    EXPECT_EQ(missions[1].PreviousMissionLevel(), "ConoSur");
    EXPECT_TRUE(game.log.Contains(LogLevel::Error, "Special mission list cannot be read completely"));
    EXPECT_TRUE(game.log.Contains(LogLevel::Error, "an entry has an empty levelId"));
    EXPECT_TRUE(game.log.Contains("ConoSur is listed again"));

    // A list that is already loaded is neither replaced nor extended: the size stays 2, where
    // replacing would give 1 and appending 3.
    stages->LoadData(R"([{"levelId":"Other"}])");
    EXPECT_EQ(stages->SpecialMissionMapData().size(), 2u);
}

TEST(CatalogueStageDataManager, HasCompletePreviousMission)
{
    CatalogueGame game;
    // Four flags in the first round and three in the second make the seven that the mission needs
    // to be complete.
    game.AddText("Levels/w1/ConoSur", Stage("ConoSur", 1, "Cono Sur",
        R"([{"flags":[7,36,196,141]},{"flags":[22,142,54]}])"));
    game.AddText("Levels/w1/Andes", Stage("Andes", 2, "Andes", R"([{"flags":[7]}])"));
    auto* stages = game.Create<StageDataManager>("StageDataManager", [](StageDataManager& m) {
        m.specialMissionTextAsset = R"([{"levelId":"ConoSur","previousMissionLevel":""},
            {"levelId":"Andes","previousMissionLevel":"ConoSur"},
            {"levelId":"Darwin","previousMissionLevel":"Galapagos"}])";
    });
    game.Step();
    const std::vector<FLAG_TYPE> seven = {Argentina, Chile, Uruguay, Paraguay, Bolivia, Peru, Ecuador};

    // A world without stored progress has no previous mission completed.
    EXPECT_TRUE(stages->HasCompletePreviousMission("ConoSur"));
    EXPECT_FALSE(stages->HasCompletePreviousMission("Andes"));

    // The range stops one short of the end, so Ecuador is missing. Six flags out of seven do not
    // complete ConoSur, and Andes stays closed until the next save brings the seventh.
    game.store->SaveWorldData("w1", "ConoSur", 1, 6, {seven.begin(), seven.end() - 1}, seven);
    EXPECT_FALSE(stages->HasCompletePreviousMission("Andes"));
    game.store->SaveWorldData("w1", "ConoSur", 1, 7, seven, seven);
    EXPECT_TRUE(stages->HasCompletePreviousMission("Andes"));

    // Two ways to get false: Polinesia is not in the mission list, while Darwin is listed but
    // follows a mission without a stage record. The second case is also logged as an error.
    EXPECT_FALSE(stages->HasCompletePreviousMission("Polinesia"));
    EXPECT_FALSE(stages->HasCompletePreviousMission("Darwin"));
    EXPECT_TRUE(game.log.Contains(LogLevel::Error, "Mission Darwin follows mission Galapagos, which is not in the catalogue"));
}

TEST(CatalogueStageDataManager, WorksWithoutASaveStore)
{
    CatalogueGame game(false);
    game.AddText("Levels/w1/ConoSur", Stage("ConoSur", 1, "Cono Sur", R"([{"flags":[7]}])"));
    auto* stages = game.Create<StageDataManager>("StageDataManager", [](StageDataManager& m) {
        m.specialMissionTextAsset = R"([{"levelId":"ConoSur"},{"levelId":"Andes","previousMissionLevel":"ConoSur"}])";
    });
    game.Step();
    // With no store to ask, a mission without a predecessor stays open and one with a predecessor
    // stays closed.
    EXPECT_TRUE(stages->HasCompletePreviousMission("ConoSur"));
    EXPECT_FALSE(stages->HasCompletePreviousMission("Andes"));
}

TEST(CatalogueStageDataManager, HandsItselfToTheSaveStoreForTheOpeningTests)
{
    CatalogueGame game;
    game.AddText("Levels/w1/w1s1", Stage("w1s1", 1, "One"));
    game.AddText("Levels/w1/w1s2", R"({"id":"w1s2","number":2,"stars":[{"targetStar":2},{"targetStar":3},{"targetStar":4}]})");
    // The returned manager is not kept, because the questions below go to the store, which needs
    // the star targets from this catalogue to answer them.
    game.Create<StageDataManager>("StageDataManager");
    game.Step();
    game.store->SaveWorldData("w1", "w1s1", 0, 0, {}, {});
    game.store->SaveWorldData("w1", "w1s2", 1, 1, {Spain}, {Spain});
    // w1s1 has no star targets, so a stored result completes it; w1s2 needs two flags.
    EXPECT_TRUE(game.store->HasCompleteLevel("w1", "w1s1"));
    EXPECT_FALSE(game.store->HasCompleteLevel("w1", "w1s2"));
}

TEST(CatalogueWorldDataManager, ReadsTheWorldListAndHoldsTheHandOverFields)
{
    CatalogueGame game(false);
    auto* worlds = game.Create<WorldDataManager>("WorldDataManager", [](WorldDataManager& m) {
        // Two of the five entries stay. One has no id, one repeats w1, and w2 has a text where the
        // star count belongs. The error calls that last one element 3 because elements are counted
        // from 0.
        m.worldsDataTextAsset = R"([{"id":"w1","name":"World Tour","totalStages":160,"stars":516},
            {"id":""},{"id":"w1","name":"Again"},{"id":"w2","stars":"many"},{"id":"w3","name":"Third"}])";
    });
    ASSERT_EQ(worlds->WorldsData().size(), 2u);
    EXPECT_EQ(worlds->WorldsData()[0].Name(), "World Tour");
    EXPECT_EQ(worlds->WorldsData()[0].Stars(), 516);
    EXPECT_EQ(worlds->WorldsData()[1].Id(), "w3");
    EXPECT_TRUE(game.log.Contains(LogLevel::Error, "World list cannot be read completely (element 3: stars"));
    EXPECT_TRUE(game.log.Contains("w1 is listed again"));

    // The setup left the current world alone, so this is the field's default and not something
    // taken from the list.
    EXPECT_EQ(worlds->CurrentWorldId(), "w1");
    EXPECT_EQ(worlds->PreviousAvatarScene(), "WorldSelectionScene");
    worlds->SetPreviousAvatarScene("StageSelectionScene");
    // Read through Instance to show that the value set on the pointer above is seen by whoever
    // asks for the manager.
    EXPECT_EQ(WorldDataManager::Instance()->PreviousAvatarScene(), "StageSelectionScene");

    // A second device becomes the current one here, so the checks on the first game have to come
    // before it.
    CatalogueGame unset(false);
    auto* empty = unset.Create<WorldDataManager>("WorldDataManager");
    EXPECT_TRUE(empty->WorldsData().empty());
    EXPECT_TRUE(unset.log.Contains(LogLevel::Error, "The world list is not set"));
}

// Both match managers must behave alike, so one body serves them; only the type and the world
// whose folder is read differ. Any type used here needs a static Instance, a dificultyMapTextAsset
// field, StagesData and dificultMap.
template <class Manager>
void ExpectMatchCatalogue(const char* world)
{
    struct Case
    {
        const char* label;
        std::vector<FLAG_TYPE> owned;
        std::vector<std::vector<FLAG_TYPE>> added;
    };
    // The added flags follow a fixed order within each bucket, not the order in which they are
    // owned: Sakha is owned first in the last case but comes last in its bucket. Spain is owned as
    // well, yet joins no bucket because it is not an extra flag. The 23 extra flags split into 4,
    // 5, 5 and 9.
    const Case cases[] = {
        {"no extra flag", {Spain}, {{}, {}, {}, {}}},
        {"Tibet and England", {Tibet, Spain, England}, {{England}, {}, {}, {Tibet}}},
        {"every extra flag", {Sakha, Tatarstan, Crimea, Altai, England, Christmas, Wallis, AmericanSamoa, Macau, Tibet,
                                 Guam, EuropeanUnion28, Tokelau, Antarctica, Bermuda, Anguila, FrenchPolynesia, Cocos,
                                 HongKong, Aruba, Burma, VirginUK, Greenland},
            {{VirginUK, Anguila, Bermuda, England}, {Greenland, HongKong, Antarctica, EuropeanUnion28, Guam},
                {Burma, FrenchPolynesia, Macau, AmericanSamoa, Altai},
                {Aruba, Cocos, Tokelau, Tibet, Wallis, Christmas, Crimea, Tatarstan, Sakha}}},
    };
    // The same flags as the numbers given to Buckets below, so the two have to be changed
    // together.
    const std::vector<std::vector<FLAG_TYPE>> shipped = {{Argentina}, {Brazil, Chile}, {Bhutan}, {Nauru}};
    for (const Case& c : cases)
    {
        CatalogueGame game;
        // Saved before the manager is created, because the buckets are completed from the owned
        // flags at that moment.
        game.store->SaveUserFlagsData(c.owned);
        game.AddText(std::string("Levels/") + world + "/Memory", R"({"id":"Memory","levelType":1})");
        game.AddText(std::string("Levels/") + world + "/WichFlag", R"({"id":"WichFlag","levelType":16})");
        auto* catalogue = game.Create<Manager>("MatchCatalogue", [](Manager& m) { m.dificultyMapTextAsset = Buckets({{7}, {25, 36}, {21}, {125}}); });

        EXPECT_EQ(Manager::Instance(), catalogue);
        EXPECT_TRUE(game.log.Contains(std::string("Loading World: ") + world));
        ASSERT_EQ(catalogue->StagesData().size(), 2u);
        EXPECT_EQ(catalogue->StagesData().at("Memory").LevelType(), LEVELTYPE::Memory);
        // The loop below indexes four buckets, so a wrong size has to stop here. In a helper,
        // ASSERT leaves only the helper and not the calling test.
        ASSERT_EQ(catalogue->dificultMap().size(), 4u);
        for (size_t d = 0; d < 4; ++d)
        {
            std::vector<FLAG_TYPE> expected = shipped[d];
            // Extra flags go behind the shipped ones. For Tibet and England, bucket 0 becomes
            // Argentina, England and bucket 3 becomes Nauru, Tibet.
            expected.insert(expected.end(), c.added[d].begin(), c.added[d].end());
            EXPECT_EQ(catalogue->dificultMap()[d].Flags(), expected) << c.label << ", bucket " << d;
        }

        // Flags won later join the buckets only in the next run.
        game.store->SaveUserFlagsData({Guam});
        EXPECT_EQ(catalogue->dificultMap()[1].Flags().size(), shipped[1].size() + c.added[1].size()) << c.label;
    }
}

TEST(CatalogueMatchManagers, LocalCatalogueAddsTheOwnedExtraFlagsToItsBuckets)
{
    ExpectMatchCatalogue<StageMultiLocalDataManager>("LocalMultiplayer");
}

TEST(CatalogueMatchManagers, OnlineCatalogueAddsTheOwnedExtraFlagsToItsBuckets)
{
    ExpectMatchCatalogue<StageOnLineDataManager>("OnLineMultiplayer");
}

TEST(CatalogueMatchManagers, WorkWithoutASaveStoreAndAlwaysHoldFourBuckets)
{
    CatalogueGame game(false);
    auto* online = game.Create<StageOnLineDataManager>("StageOnLineDataManager",
        [](StageOnLineDataManager& m) { m.dificultyMapTextAsset = Buckets({{7}, {25}}); });
    // The text holds two buckets, and the missing ones are added empty with the difficulty of
    // their position, so bucket 3 is VeryHard. Code that indexes by difficulty can therefore rely
    // on four entries.
    ASSERT_EQ(online->dificultMap().size(), 4u);
    EXPECT_EQ(online->dificultMap()[1].Flags(), Flags({Brazil}));
    EXPECT_TRUE(online->dificultMap()[3].Flags().empty());
    EXPECT_EQ(online->dificultMap()[3].FlagDificulty(), FLAG_DIFICULTY::VeryHard);
    EXPECT_TRUE(game.log.Contains(LogLevel::Error, "holds 2 buckets instead of 4"));
    EXPECT_TRUE(game.log.Contains("No save store at the creation of the OnLineMultiplayer catalogue"));

    // Even a text that breaks off in the middle leaves four buckets behind, along with an error.
    auto* local = game.Create<StageMultiLocalDataManager>("StageMultiLocalDataManager",
        [](StageMultiLocalDataManager& m) { m.dificultyMapTextAsset = "[{\"flags\":"; });
    EXPECT_EQ(local->dificultMap().size(), 4u);
    EXPECT_TRUE(game.log.Contains(LogLevel::Error, "Flag difficulty list cannot be read (not valid JSON)"));
}

TEST(CatalogueManagers, TheFirstInstanceStaysAndSurvivesSceneChanges)
{
    // A scene that builds nothing, so any manager found after the load has survived the change and
    // was not created again by the new scene.
    SceneRegistry::Register("CatalogueTestScene", [](Device&) {});
    CatalogueGame game;
    auto check = [&]<class T>(const char* name) {
        T* first = game.Create<T>(std::string(name) + "1");
        T* second = game.Create<T>(std::string(name) + "2");
        EXPECT_EQ(T::Instance(), first) << name;
        // The second node lasts until the next step, so its pointer is used before that step and
        // never after it.
        EXPECT_NE(T::Instance(), second) << name;
        game.Step();
        EXPECT_EQ(game.device.Find(std::string(name) + "2"), nullptr) << name;
        game.device.LoadScene("CatalogueTestScene");
        game.Step();
        EXPECT_EQ(T::Instance(), first) << name;
        EXPECT_NE(game.device.Find(std::string(name) + "1"), nullptr) << name;
    };
    // The type cannot be deduced from the name argument, hence the explicit call of the operator.
    // All four managers share one game, so their node names have to differ.
    check.operator()<WorldDataManager>("Worlds");
    check.operator()<StageDataManager>("Stages");
    check.operator()<StageMultiLocalDataManager>("Local");
    check.operator()<StageOnLineDataManager>("Online");
}

TEST(CatalogueManagers, TheShippedCatalogueLoadsWithoutAnError)
{
    testing::TempDir dir;
    // Set up by hand because CatalogueGame names no asset folder. The macro has to expand to a
    // string literal, since it is joined with "/assets" at compile time.
    Device device(DeviceOptions{.dataDir = dir.Path(), .assetsDir = PENNAQUIL_SOURCE_DIR "/assets", .seed = 7});
    Device::Use(device);
    LogCapture log;
    log.Silence();
    Resources& resources = device.GetResources();
    device.BeginCreationBatch();
    device.CreateNode("StorageManager")->AddComponent<StorageManager>();
    auto* worlds = device.CreateNode("WorldDataManager")->AddComponent<WorldDataManager>();
    worlds->worldsDataTextAsset = resources.LoadText("Scenes/Worlds");
    device.EndCreationBatch();
    // The first batch has ended by now, so the save store and the world list are ready when the
    // stage and match managers are created in this one.
    device.BeginCreationBatch();
    auto* stages = device.CreateNode("StageDataManager")->AddComponent<StageDataManager>();
    stages->specialMissionTextAsset = resources.LoadText("Scenes/SpecialMissions");
    auto* local = device.CreateNode("StageMultiLocalDataManager")->AddComponent<StageMultiLocalDataManager>();
    local->dificultyMapTextAsset = resources.LoadText("Scenes/LocalMultiplayerDificulty");
    auto* online = device.CreateNode("StageOnLineDataManager")->AddComponent<StageOnLineDataManager>();
    online->dificultyMapTextAsset = resources.LoadText("Scenes/OnLineMultiplayerDificulty");
    device.EndCreationBatch();
    device.Step(1.0f / 60);

    for (const LogEntry& entry : log.Entries())
    {
        // Levels are ordered by severity, so this fails on warnings as well as on errors and
        // prints the message that caused it.
        EXPECT_LT(entry.level, LogLevel::Warning) << entry.message;
    }
    ASSERT_FALSE(worlds->WorldsData().empty());
    EXPECT_EQ(worlds->WorldsData()[0].Id(), "w1");
    // The exact counts tie this test to the assets: adding or removing a stage or a mission means
    // changing the number here.
    EXPECT_EQ(stages->StagesData().size(), 211u);
    EXPECT_EQ(stages->SpecialMissionMapData().size(), 50u);
    for (const SpecialMissionsMapDO& mission : stages->SpecialMissionMapData())
    {
        // A mission refers to its stage by id alone, so an id without a stage record would
        // otherwise go unnoticed.
        EXPECT_NE(stages->FindStage(mission.LevelId()), nullptr) << mission.LevelId();
    }
    for (const char* type : {"WichFlag", "LostColor", "OneByOne", "OneByFull", "Memory"})
    {
        EXPECT_TRUE(online->StagesData().contains(type)) << type;
    }
    EXPECT_EQ(local->StagesData().size(), 9u);
    // The casts to the common base give both elements one type, which the braced list needs.
    for (const MatchStageDataManager* match : {static_cast<MatchStageDataManager*>(local), static_cast<MatchStageDataManager*>(online)})
    {
        ASSERT_EQ(match->dificultMap().size(), 4u);
        for (const DificultMapData& bucket : match->dificultMap())
        {
            // The size alone proves little, since missing buckets are filled up with empty ones. A
            // list that is too short shows up here.
            EXPECT_FALSE(bucket.Flags().empty());
        }
    }
}
}
}
