/*
 * Checks what StorageManager loads, repairs, saves and answers, by way of encrypted files in a
 * temporary folder. A test either plants files before it builds a StoreFixture, whose constructor
 * brings the store up and loads them, or saves through one fixture and loads through another. The
 * main record in dat.json holds worlds, coins and collection, dat1.json holds the avatar and
 * dat3.json the statistics. Parts of the main record are JSON texts inside JSON strings, so the
 * helpers build it in two layers. A LogCapture has to exist before the fixture whose loading
 * messages it is to catch.
 */
#include "SaveTestSupport.h"

#include "engine/core/Scene.h"
#include "game/data/Base64.h"
#include "game/data/DataReader.h"
#include "game/data/SaveFile.h"
#include "game/data/SaveRecordReader.h"

#include <regex>

namespace pq
{
namespace
{
using testing::DecryptSave;
using testing::EncryptForSave;
using testing::ReadBytes;
using testing::SaveFolder;
using testing::StoreFixture;
using testing::TempDir;
using testing::WriteBytes;

using Flags = std::vector<FLAG_TYPE>;
using enum FLAG_TYPE;

std::filesystem::path MainFile(const TempDir& dir)
{
    return SaveFolder(dir.Path()) / "dat.json";
}
std::filesystem::path AvatarFile(const TempDir& dir)
{
    return SaveFolder(dir.Path()) / "dat1.json";
}
std::filesystem::path StatsFile(const TempDir& dir)
{
    return SaveFolder(dir.Path()) / "dat3.json";
}

// Dumping the text as a JSON string value adds the outer quotes and escapes the inner ones, so
// {"coins":7} becomes "{\"coins\":7}" and an empty text becomes a pair of quotes.
std::string Escaped(const std::string& json)
{
    return json::Dump(json::Json(json));
}

// A main record with the given nested texts, as the game writes it.
std::string MainRecord(const std::string& world, const std::string& items, const std::string& flags,
    const std::string& deviceId = "DEVICE")
{
    // The device id goes in without escaping, so it must hold no quote or backslash. Key order and
    // the absence of spaces matter, because several tests compare a decrypted file with this text
    // character by character.
    return R"({"deviceId":")" + deviceId + R"(","worldStorageSave":)" + Escaped(world) + R"(,"itemStorageSave":)"
        + Escaped(items) + R"(,"flagStorageSave":)" + Escaped(flags) + "}";
}

// Flags are stored as numbers: 171 is Spain, 63 France, 84 Italy and 18 Belgium. The key
// "succeddedFlags" is spelled this way in the files, so correcting it here would make the store
// miss the list.
const std::string worldText = R"({"id":"w1","levelsStorage":[{"id":"w1s1","stars":3,"maxScore":5,)"
                              R"("succeddedFlags":[171,63],"failedFlags":[84]},{"id":"w1s2","stars":1,"maxScore":2,)"
                              R"("succeddedFlags":[18],"failedFlags":[]}]})";
// Both values differ from the fresh ones, 3 coins and not shared, so a fallback cannot pass for a
// successful read.
const std::string itemsText = R"({"coins":7,"gameShared":true})";
const std::string flagsText = R"([{"flag":171},{"flag":63},{"flag":18}])";
// The four colour channels all differ, so a mix-up between them would show.
const std::string avatarText = R"({"flagType":18,"flagPaths":[{"imagePath":"Image0","color":{"r":1,"g":2,"b":3,"a":4}}]})";
// The counts differ from one another and from the fresh 1000, which shows up both swapped entries
// and a fallback.
const std::string statsText = R"({"statsData":[{"stat":0,"count":1100},{"stat":1,"count":1200},{"stat":2,"count":1300},)"
                              R"({"stat":3,"count":1400},{"stat":4,"count":1500}]})";

// Plants the three files directly, without a store, so no backup lies beside them. A test that
// damages one of them afterwards gets a fresh start for that part instead of an older record.
void WriteGoodSave(const TempDir& dir)
{
    WriteBytes(MainFile(dir), EncryptForSave(MainRecord(worldText, itemsText, flagsText)));
    WriteBytes(AvatarFile(dir), EncryptForSave(avatarText));
    WriteBytes(StatsFile(dir), EncryptForSave(statsText));
}

void ExpectGoodMain(StorageManager& store)
{
    EXPECT_EQ(store.GetStageStars("w1", "w1s1"), 3);
    EXPECT_EQ(store.GetCompletedFlagsAtLevel("w1", "w1s1"), (Flags{Spain, France}));
    EXPECT_EQ(store.ItemStorage().Coins(), 7);
    EXPECT_TRUE(store.GameShared());
    EXPECT_EQ(store.FlagsStorage().Size(), 3u);
    EXPECT_EQ(store.SaveMetaData().deviceId, "DEVICE");
}

// These are the values of a store that read no main record. The device id is left out, as a store
// without one makes up its own.
void ExpectFreshMain(StorageManager& store)
{
    EXPECT_TRUE(store.WorldStorage().Empty());
    EXPECT_TRUE(store.FlagsStorage().Empty());
    EXPECT_EQ(store.ItemStorage().Coins(), 3);
    EXPECT_FALSE(store.GameShared());
}

void ExpectGoodAvatar(StorageManager& store)
{
    EXPECT_EQ(store.CustomFlag().FlagType(), Belgium);
    // ASSERT returns from this helper and not from the calling test. It keeps the index below from
    // reaching into an empty list.
    ASSERT_EQ(store.CustomFlag().FlagPaths().size(), 1u);
    EXPECT_EQ(store.CustomFlag().FlagPaths()[0].ImageColor(), (Color{1, 2, 3, 4}));
}

void ExpectFreshAvatar(StorageManager& store)
{
    EXPECT_EQ(store.CustomFlag().FlagType(), Abkhazia);
    EXPECT_TRUE(store.CustomFlag().FlagPaths().empty());
}

void ExpectStats(StorageManager& store, int first)
{
    // All five statistics must be there even when the file lists fewer; those left out are filled
    // in.
    ASSERT_EQ(store.userStats.StatsData().size(), 5u);
    EXPECT_EQ(store.userStats.StatsData()[0].Count(), first);
}

PaintedFlag Painted(FLAG_TYPE type, std::vector<Color> colours)
{
    PaintedFlag flag{type, {}};
    for (size_t i = 0; i < colours.size(); ++i)
    {
        // Regions are named by position, so two colours give Image0 and Image1, the same naming
        // the planted avatar uses.
        flag.regions.push_back({"Image" + std::to_string(i), colours[i]});
    }
    return flag;
}

// A stage catalogue of a few records, as the catalogue manager offers it.
class FakeCatalogue : public Component, public StageCatalogue
{
public:
    // The transparent comparison lets FindStage search with a string_view without building a
    // string first.
    std::map<std::string, StageDO, std::less<>> stages;

    void Add(std::string id, std::vector<int> targets)
    {
        StageDO stage;
        stage.id = id;
        for (int target : targets)
        {
            stage.stars.push_back({target});
        }
        // Adding an id a second time replaces its record. An empty target list is kept as a stage
        // without star targets, which the opening tests rely on.
        stages[id] = stage;
    }

    // Gives null for an unknown id. Otherwise the pointer leads into the map, which keeps a record
    // in place when others are added, so it holds while the catalogue lives.
    const StageDO* FindStage(std::string_view id) const override
    {
        auto it = stages.find(id);
        return it == stages.end() ? nullptr : &it->second;
    }
};
}

TEST(StorageManagerLoad, FirstLaunchReadsAndWritesNothingUntilTheFirstSave)
{
    TempDir dir;
    {
        StoreFixture game(dir.Path());
        StorageManager& store = game.Store();
        EXPECT_TRUE(std::filesystem::is_directory(SaveFolder(dir.Path())));
        // Starting the store creates the folder but no file in it. Without this check, a default
        // record written at start would go unnoticed.
        EXPECT_TRUE(std::filesystem::is_empty(SaveFolder(dir.Path())));
        ExpectFreshMain(store);
        ExpectFreshAvatar(store);
        ExpectStats(store, 1000);
        EXPECT_TRUE(std::regex_match(store.SaveMetaData().deviceId,
            std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
        EXPECT_TRUE(store.WorldBoosters());
        EXPECT_TRUE(store.MultiBoosters());

        // The first-run avatar: the drawn flag becomes the avatar and enters the collection.
        store.SaveCustomFlag(Painted(Italy, {{0, 146, 70, 255}, {255, 255, 255, 255}, {206, 43, 55, 255}}));
        store.SaveUserFlagsData({Italy});
        // Coins and worlds have not changed yet, so their nested texts are written empty and not
        // as defaults. Reading such an empty item text gives 3 coins again, as the second fixture
        // confirms below.
        EXPECT_EQ(DecryptSave(MainFile(dir)), MainRecord("", "", R"([{"flag":84}])", store.SaveMetaData().deviceId));
        // The statistics have a file and a save call of their own, so saving the avatar and the
        // collection must not create it.
        EXPECT_FALSE(std::filesystem::exists(StatsFile(dir)));
    }
    StoreFixture again(dir.Path());
    EXPECT_EQ(again.Store().CustomFlag().FlagType(), Italy);
    EXPECT_EQ(again.Store().CustomFlag().FlagPaths()[2].ImageColor(), (Color{206, 43, 55, 255}));
    EXPECT_TRUE(again.Store().FlagsStorage().Contains("Italy"));
    EXPECT_EQ(again.Store().ItemStorage().Coins(), 3);
}

TEST(StorageManagerLoad, ReadsEveryFileAndNestedText)
{
    TempDir dir;
    WriteGoodSave(dir);
    StoreFixture game(dir.Path());
    StorageManager& store = game.Store();
    ExpectGoodMain(store);
    ExpectGoodAvatar(store);
    ExpectStats(store, 1100);
    EXPECT_EQ(store.userStats.StatsData()[4].Count(), 1500);
    // Stages and flags keep the order of the file.
    std::vector<std::string> stageOrder;
    for (const auto& [id, stage] : *store.WorldStorage().Find("w1"))
    {
        stageOrder.push_back(id);
    }
    EXPECT_EQ(stageOrder, (std::vector<std::string>{"w1s1", "w1s2"}));
    std::vector<std::string> flagOrder;
    for (const auto& [name, flag] : store.FlagsStorage())
    {
        flagOrder.push_back(name);
    }
    EXPECT_EQ(flagOrder, (std::vector<std::string>{"Spain", "France", "Belgium"}));
}

TEST(StorageManagerLoad, EmptyAndPartialTextsGiveFreshValues)
{
    struct Case
    {
        const char* name;
        std::string main;
        std::string stats;
        int coins;
        bool shared;
        size_t flags;
        int firstStat;
    };
    // An empty nested text, a null item text and an empty statistics list each stand for nothing
    // stored and give the fresh values of that part alone. In the second case the unknown key
    // "extra" is passed over, and the 9 coins and the share flag around it still count.
    const Case cases[] = {
        {"empty nested texts", MainRecord("", "", ""), statsText, 3, false, 0, 1100},
        {"item text with unknown keys", MainRecord("", R"({"coins":9,"extra":[1],"gameShared":true})", ""), statsText, 9,
            true, 0, 1100},
        {"item text that is null", MainRecord("", "null", flagsText), statsText, 3, false, 3, 1100},
        {"empty statistics list", MainRecord("", "", flagsText), R"({"statsData":[]})", 3, false, 3, 1000},
    };
    for (const Case& c : cases)
    {
        TempDir dir;
        WriteBytes(MainFile(dir), EncryptForSave(c.main));
        WriteBytes(StatsFile(dir), EncryptForSave(c.stats));
        StoreFixture game(dir.Path());
        StorageManager& store = game.Store();
        EXPECT_TRUE(store.WorldStorage().Empty()) << c.name;
        EXPECT_EQ(store.ItemStorage().Coins(), c.coins) << c.name;
        EXPECT_EQ(store.GameShared(), c.shared) << c.name;
        EXPECT_EQ(store.FlagsStorage().Size(), c.flags) << c.name;
        ExpectStats(store, c.firstStat);
        ExpectFreshAvatar(store);
        // A store that had thrown the main record away would have made up a new id, so this shows
        // that the record itself was read.
        EXPECT_EQ(store.SaveMetaData().deviceId, "DEVICE") << c.name;
    }
}

TEST(StorageManagerLoad, AMainRecordReadAndWrittenAgainIsUnchanged)
{
    TempDir dir;
    WriteGoodSave(dir);
    StoreFixture game(dir.Path());
    // Saving an empty list adds no flag but still writes the main record. The file must then equal
    // the planted text exactly, which ties down key order, number format and the order of stages
    // and flags.
    game.Store().SaveUserFlagsData({});
    EXPECT_EQ(DecryptSave(MainFile(dir)), MainRecord(worldText, itemsText, flagsText));
}

TEST(StorageManagerLoad, ADamagedFileIsSetAsideAndStartsFreshWhileTheOthersLoad)
{
    const SaveStoreConfig config;
    // Takes one byte off the encrypted data and encodes the rest again. The text stays valid
    // Base64, so the decoder accepts it and the wrong length has to be noticed afterwards.
    auto cut = [](const std::string& json) {
        std::vector<uint8_t> bytes = *Base64::Decode(EncryptForSave(json));
        bytes.pop_back();
        return Base64::Encode(bytes);
    };
    struct Damage
    {
        const char* name;
        // The second argument is used by the wrong-type damage alone; the others start from the
        // good JSON of the file.
        std::function<std::string(const std::string& json, const std::string& wrongTypes)> make;
    };
    // The damages go from the outer layer inwards: Base64, length, decryption, text encoding, JSON
    // syntax and last the types of the values. Each leaves the layers before it intact, so every
    // check has to catch its own case. The byte 0xFF cannot occur in UTF-8, and half of a JSON
    // object lacks its closing brace.
    const Damage damages[] = {
        {"bad Base64", [](const std::string& json, const std::string&) { return "#" + EncryptForSave(json).substr(1); }},
        {"wrong length", [&](const std::string& json, const std::string&) { return cut(json); }},
        {"bad padding",
            [&](const std::string& json, const std::string&) {
                return *AES::Encrypt(json, "another pass phrase", config.Keys());
            }},
        {"invalid UTF-8", [](const std::string& json, const std::string&) { return EncryptForSave("\xFF" + json); }},
        {"JSON that does not parse", [](const std::string& json, const std::string&) {
             return EncryptForSave(json.substr(0, json.size() / 2)); }},
        {"wrong types", [](const std::string&, const std::string& wrongTypes) { return EncryptForSave(wrongTypes); }},
    };
    enum Which
    {
        Main,
        Avatar,
        Statistics
    };
    for (const Damage& damage : damages)
    {
        for (Which which : {Main, Avatar, Statistics})
        {
            // The number in the trace follows the enum: 0 is the main file, 1 the avatar and 2 the
            // statistics.
            SCOPED_TRACE(std::string(damage.name) + " in file " + std::to_string(which));
            TempDir dir;
            WriteGoodSave(dir);
            const std::filesystem::path file = which == Main ? MainFile(dir) : which == Avatar ? AvatarFile(dir) : StatsFile(dir);
            const std::string good = which == Main ? MainRecord(worldText, itemsText, flagsText)
                : which == Avatar                  ? avatarText
                                                   : statsText;
            // Each of these parses and uses a known key with a value of the wrong kind: a number
            // for a text, a text for a number, and an object for a list.
            const std::string wrongTypes = which == Main ? R"({"deviceId":5})"
                : which == Avatar                        ? R"({"flagType":"Belgium"})"
                                                         : R"({"statsData":{"stat":0}})";
            const std::string damaged = damage.make(good, wrongTypes);
            WriteBytes(file, damaged);

            LogCapture log;
            log.Silence();
            StoreFixture game(dir.Path());
            StorageManager& store = game.Store();
            EXPECT_TRUE(log.Contains(LogLevel::Error, "is damaged"));
            EXPECT_FALSE(std::filesystem::exists(file));
            // The damaged file no longer stands under its own name and is found whole, byte for
            // byte, under the numbered one. The number lets a later damage be kept beside it.
            EXPECT_EQ(ReadBytes(file.string() + ".damaged1"), damaged);
            if (which == Main)
            {
                ExpectFreshMain(store);
            }
            else
            {
                ExpectGoodMain(store);
            }
            if (which == Avatar)
            {
                ExpectFreshAvatar(store);
            }
            else
            {
                ExpectGoodAvatar(store);
            }
            // Only damage to the statistics file brings the count back to 1000; otherwise the
            // planted 1100 must come through.
            ExpectStats(store, which == Statistics ? 1000 : 1100);
        }
    }
}

TEST(StorageManagerLoad, TheBackupIsReadWhenTheMainFileIsMissingOrDamaged)
{
    for (bool remove : {true, false})
    {
        TempDir dir;
        {
            StoreFixture game(dir.Path());
            game.Store().SaveWorldData("w1", "w1s1", 2, 4, {Spain}, {Spain});
            // The second save turns the record of the first into the backup. The backup therefore
            // knows w1s1 with 2 stars but not w1s2, and the checks below use that to tell which of
            // the two files was read.
            game.Store().SaveWorldData("w1", "w1s2", 1, 1, {France}, {France});
        }
        if (remove)
        {
            std::filesystem::remove(MainFile(dir));
        }
        else
        {
            WriteBytes(MainFile(dir), "damaged");
        }
        LogCapture log;
        log.Silence();
        StoreFixture game(dir.Path());
        EXPECT_TRUE(log.Contains("its backup was read instead")) << remove;
        EXPECT_EQ(game.Store().GetStageStars("w1", "w1s1"), 2) << remove;
        EXPECT_FALSE(game.Store().WorldStorage().Find("w1")->Contains("w1s2")) << remove;
    }
}

TEST(StorageManagerLoad, EachNestedTextFallsBackOnItsOwn)
{
    struct Case
    {
        const char* name;
        std::string main;
        bool world;
        int coins;
        size_t flags;
    };
    // Each case spoils one nested text: an object where the stage list belongs, a boolean for the
    // coins, and a list that is cut off. Only that part may fall back, to no world, 3 coins or 0
    // flags, while the other two keep their planted values.
    const Case cases[] = {
        {"world", MainRecord(R"({"id":"w1","levelsStorage":{}})", itemsText, flagsText), false, 7, 3},
        {"items", MainRecord(worldText, R"({"coins":true})", flagsText), true, 3, 3},
        {"collection", MainRecord(worldText, itemsText, "[{"), true, 7, 0},
    };
    for (const Case& c : cases)
    {
        TempDir dir;
        // No backup is planted, so the store has nothing older to turn to and must keep those
        // parts of this file that do read.
        WriteBytes(MainFile(dir), EncryptForSave(c.main));
        LogCapture log;
        log.Silence();
        StoreFixture game(dir.Path());
        StorageManager& store = game.Store();
        EXPECT_EQ(store.WorldStorage().Contains("w1"), c.world) << c.name;
        EXPECT_EQ(store.ItemStorage().Coins(), c.coins) << c.name;
        EXPECT_EQ(store.FlagsStorage().Size(), c.flags) << c.name;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "damaged")) << c.name;
        // A copy of the file as it was is kept aside, and the parts that did read are written
        // back, so the next start reads clean and sets nothing aside again.
        EXPECT_EQ(DecryptSave(MainFile(dir).string() + ".damaged1"), c.main) << c.name;
        EXPECT_TRUE(log.Contains("written again with the repair")) << c.name;
        StoreFixture again(dir.Path());
        EXPECT_EQ(again.Store().WorldStorage().Contains("w1"), c.world) << c.name;
        EXPECT_EQ(again.Store().FlagsStorage().Size(), c.flags) << c.name;
        EXPECT_FALSE(std::filesystem::exists(MainFile(dir).string() + ".damaged2")) << c.name;
    }
}

TEST(StorageManagerLoad, ARepairedAvatarOrStatisticsFileIsWrittenBackOnce)
{
    struct Case
    {
        const char* name;
        std::filesystem::path (*file)(const TempDir&);
        std::string text;
    };
    // The count 999999 is brought down to Stats::MaxCount. The second avatar region has no image
    // path and a number for its colour, so it is dropped and the first region stays. Both files
    // are changed by loading, and so both are written back.
    const Case cases[] = {
        {"statistics out of range", StatsFile, R"({"statsData":[{"stat":0,"count":999999}]})"},
        {"avatar region that does not read", AvatarFile,
            R"({"flagType":18,"flagPaths":[{"imagePath":"Image0","color":{"r":1,"g":2,"b":3,"a":4}},{"color":7}]})"},
    };
    for (const Case& c : cases)
    {
        TempDir dir;
        WriteGoodSave(dir);
        WriteBytes(c.file(dir), EncryptForSave(c.text));
        LogCapture log;
        log.Silence();
        // The first start repairs the file, and the next two must find nothing more to do. If the
        // repair were not written back, each of them would set the file aside again and a
        // .damaged2 would appear.
        for (int start = 0; start < 3; ++start)
        {
            StoreFixture game(dir.Path());
            // Comparing the path functions tells which case is running: in the statistics case the
            // count is the upper limit, in the avatar case the planted 1100.
            ExpectStats(game.Store(), c.file == StatsFile ? Stats::MaxCount : 1100);
            ExpectGoodAvatar(game.Store());
        }
        EXPECT_EQ(DecryptSave(c.file(dir).string() + ".damaged1"), c.text) << c.name;
        EXPECT_FALSE(std::filesystem::exists(c.file(dir).string() + ".damaged2")) << c.name;
    }
}

TEST(StorageManagerLoad, ADamagedNestedTextFallsBackOnTheIntactBackup)
{
    TempDir dir;
    {
        StoreFixture game(dir.Path());
        game.Store().SaveWorldData("w1", "w1s1", 2, 4, {Spain}, {Spain});
        game.Store().SaveWorldData("w1", "w1s2", 1, 1, {France}, {France});
    }
    // After two saves the backup holds the record of the first one, with w1s1 alone. Its bytes are
    // kept to prove later that a save did not replace it.
    const std::string intactBackup = ReadBytes(DataReader::BackupPath(MainFile(dir)));
    // The main file decrypts and parses, but its world progress does not read.
    WriteBytes(MainFile(dir), EncryptForSave(MainRecord(R"({"id":"w1","levelsStorage":{}})", itemsText, flagsText)));
    LogCapture log;
    log.Silence();
    {
        StoreFixture game(dir.Path());
        // Items and flags of the main file would read, yet the whole backup is preferred to a main
        // record of which a part is lost.
        EXPECT_TRUE(log.Contains("its backup was read instead"));
        EXPECT_EQ(game.Store().GetStageStars("w1", "w1s1"), 2);
        EXPECT_TRUE(std::filesystem::exists(MainFile(dir).string() + ".damaged1"));
        // The next save writes the main file and leaves the backup that was read in place.
        game.Store().SaveWorldData("w1", "w1s3", 1, 1, {Italy}, {Italy});
        EXPECT_EQ(ReadBytes(DataReader::BackupPath(MainFile(dir))), intactBackup);
    }
    // This start reads the main file just written. It holds w1s1, which came from the backup,
    // together with w1s3, which was won after the recovery.
    StoreFixture game(dir.Path());
    EXPECT_EQ(game.Store().GetStageStars("w1", "w1s1"), 2);
    EXPECT_EQ(game.Store().GetStageStars("w1", "w1s3"), 1);
}

TEST(StorageManagerLoad, OutsideTextThatCouldHurtTheGameIsRefusedAsDamage)
{
    // Brackets nested 100000 deep and properly closed are valid JSON, but a reader that calls
    // itself for each level could run out of stack on them.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string manyStages = [] {
        std::string world = R"({"id":"w1","levelsStorage":[)";
        // Runs from w1s0 to w1s1000, which makes 1001 stages with distinct ids. The count must
        // cause the refusal, as no entry is a repeat.
        for (int i = 0; i < 1001; ++i)
        {
            world += (i == 0 ? "" : ",") + std::string(R"({"id":"w1s)") + std::to_string(i) + R"("})";
        }
        return world + "]}";
    }();
    struct Case
    {
        const char* name;
        std::filesystem::path (*file)(const TempDir&);
        std::string bytes;
        // True when the damage lies in the main file, after which world w1 must be gone. Damage to
        // the avatar or the statistics must leave it in place.
        bool mainDamaged;
    };
    // The deep texts stand once as the whole record and then inside each kind of nested value,
    // since these are parsed separately. The last case is not encrypted at all: it is one byte
    // longer than SaveFile::MaxFileBytes and made of a character that Base64 allows, so its size
    // is what sets it apart.
    const Case cases[] = {
        {"deep main record", MainFile, EncryptForSave(deep), true},
        {"deep world text", MainFile, EncryptForSave(MainRecord(deep, itemsText, flagsText)), true},
        {"deep avatar", AvatarFile, EncryptForSave(R"({"flagPaths":)" + deep + "}"), false},
        {"deep statistics", StatsFile, EncryptForSave(R"({"statsData":)" + deep + "}"), false},
        {"more stages than a world holds", MainFile, EncryptForSave(MainRecord(manyStages, itemsText, flagsText)), true},
        {"larger than any save", MainFile, std::string(SaveFile::MaxFileBytes + 1, 'A'), true},
    };
    for (const Case& c : cases)
    {
        TempDir dir;
        WriteGoodSave(dir);
        WriteBytes(c.file(dir), c.bytes);
        LogCapture log;
        log.Silence();
        StoreFixture game(dir.Path());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "damaged")) << c.name;
        EXPECT_TRUE(std::filesystem::exists(c.file(dir).string() + ".damaged1")) << c.name;
        EXPECT_EQ(game.Store().WorldStorage().Contains("w1"), !c.mainDamaged) << c.name;
    }
}

TEST(StorageManagerLoad, SurroundingWhitespaceOfAnEditedFileIsAccepted)
{
    const std::string cipher = EncryptForSave(MainRecord(worldText, itemsText, flagsText));
    struct Case
    {
        const char* name;
        std::string bytes;
        bool reads;
    };
    // Whitespace is accepted around the text but not within it. The inner line break comes after 8
    // characters, between two whole Base64 groups of four, and must still count as damage.
    const Case cases[] = {
        {"trailing newline", cipher + "\n", true},
        {"CRLF", cipher + "\r\n", true},
        {"spaces and tabs around", " \t" + cipher + " \n\n", true},
        {"a line break inside", cipher.substr(0, 8) + "\n" + cipher.substr(8), false},
    };
    for (const Case& c : cases)
    {
        TempDir dir;
        WriteBytes(MainFile(dir), c.bytes);
        LogCapture log;
        log.Silence();
        StoreFixture game(dir.Path());
        // A stage that is not stored has 0 stars, so 0 here means the file was refused, while 3 is
        // the planted value.
        EXPECT_EQ(game.Store().GetStageStars("w1", "w1s1"), c.reads ? 3 : 0) << c.name;
        EXPECT_EQ(log.Contains(LogLevel::Error, "damaged"), !c.reads) << c.name;
    }
}

TEST(StorageManagerLoad, StarsAndScoresOutOfRangeAreHeldInRange)
{
    TempDir dir;
    // Every out-of-range value must be pulled to the nearest limit: stars of 2147483647 become 3
    // and stars of -2 become 0, a score of -4 becomes 0 and one of 2147483647 becomes
    // SaveRecordReader::MaxStageScore. The stage itself is kept in each case.
    const std::string world = R"({"id":"w1","levelsStorage":[{"id":"w1s1","stars":2147483647,"maxScore":-4},)"
                              R"({"id":"w1s2","stars":2147483647,"maxScore":2147483647},{"id":"w1s3","stars":-2}]})";
    WriteBytes(MainFile(dir), EncryptForSave(MainRecord(world, itemsText, flagsText)));
    LogCapture log;
    log.Silence();
    StoreFixture game(dir.Path());
    StorageManager& store = game.Store();
    EXPECT_EQ(store.GetStageStars("w1", "w1s1"), 3);
    EXPECT_EQ(store.GetStageStars("w1", "w1s3"), 0);
    EXPECT_EQ(store.WorldStorage().Find("w1")->Find("w1s1")->maxScore, 0);
    EXPECT_EQ(store.WorldStorage().Find("w1")->Find("w1s2")->maxScore, SaveRecordReader::MaxStageScore);
    // The three stages count 3 + 3 + 0 stars. Adding the stored numbers as they were would have
    // overflowed an int.
    EXPECT_EQ(store.GetWorldStars("w1"), 6);
    // The next win adds to a total that cannot overflow.
    store.SaveWorldData("w1", "w1s4", 2147483647, 3, {Spain}, {Spain});
    // Stars handed to SaveWorldData are limited to 3 as well, so the total goes from 6 to 9.
    EXPECT_EQ(store.GetWorldStars("w1"), 9);
    EXPECT_TRUE(log.Contains("outside 0..3"));
}

TEST(StorageManagerLoad, ACompleteSaveLeftUnrenamedIsRecovered)
{
    TempDir dir;
    WriteGoodSave(dir);
    const std::string newer = MainRecord(worldText, R"({"coins":9,"gameShared":true})", flagsText);
    // Stands for a save that was written in full but stopped before it took the place of dat.json.
    // Its 9 coins tell it from the 7 in the main file.
    WriteBytes(MainFile(dir).string() + ".tmp.4242.7", EncryptForSave(newer));
    // Ten characters are no whole number of Base64 groups of four, so this one is plainly cut
    // short. It must be dropped, leaving the 1100 of the good statistics file in force.
    WriteBytes(StatsFile(dir).string() + ".tmp.4242.8", EncryptForSave(statsText).substr(0, 10));
    LogCapture log;
    log.Silence();
    StoreFixture game(dir.Path());
    EXPECT_EQ(game.Store().ItemStorage().Coins(), 9);
    ExpectStats(game.Store(), 1100);
    EXPECT_TRUE(log.Contains("was recovered from dat.json.tmp.4242.7"));
    EXPECT_TRUE(log.Contains("Unfinished temporary file"));
    // Neither the recovered nor the rejected temporary file may stay behind, or the next start
    // would come across it again.
    for (const auto& entry : std::filesystem::directory_iterator(SaveFolder(dir.Path())))
    {
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

TEST(StorageManagerLoad, RepeatedFlagsAndStagesKeepTheirFirstEntry)
{
    TempDir dir;
    // The later entry has more stars, yet the first one counts: repeats are neither merged nor
    // compared. The same holds for the second 171 in the collection, so three entries give two
    // flags.
    const std::string world = R"({"id":"w1","levelsStorage":[{"id":"w1s1","stars":1},{"id":"w1s1","stars":3}]})";
    WriteBytes(MainFile(dir), EncryptForSave(MainRecord(world, "", R"([{"flag":171},{"flag":63},{"flag":171}])")));
    LogCapture log;
    log.Silence();
    StoreFixture game(dir.Path());
    EXPECT_EQ(game.Store().GetStageStars("w1", "w1s1"), 1);
    EXPECT_EQ(game.Store().FlagsStorage().Size(), 2u);
    EXPECT_TRUE(log.Contains("\"w1s1\" is stored twice"));
    EXPECT_TRUE(log.Contains("Spain is stored twice"));
    // A repeat is reported in the log but does not make the file damaged.
    EXPECT_FALSE(log.Contains(LogLevel::Error, "damaged"));
}

TEST(StorageManagerSave, TheMainRecordAfterOneWonStageAndOneCoinSpent)
{
    TempDir dir;
    StoreFixture game(dir.Path());
    StorageManager& store = game.Store();
    LogCapture log;
    store.SetSavingGame(true);
    // Holds the two flags back without writing; the SaveWorldData call below carries them into the
    // collection and the file.
    store.PrepareAdquiredFlagsForSave({Spain, France});
    // Italy was viewed but not completed, so it ends up as 84 in "failedFlags". The call also
    // clears the saving flag set above.
    store.SaveWorldData("w1", "w1s1", 1, 2, {Spain, France}, {Spain, France, Italy});
    EXPECT_FALSE(store.SavingGame());
    // Takes the coins from 3 to 2 and writes the main record again, so the file below has to show
    // the won stage and the spent coin together.
    store.RemoveCoin();
    EXPECT_TRUE(log.Contains("Contains False"));
    EXPECT_TRUE(log.Contains("Saving Data at " + MainFile(dir).string()));
    const std::string expected = R"({"deviceId":"DEVICE-ID","worldStorageSave":"{\"id\":\"w1\",\"levelsStorage\":[{\"id\":)"
                                 R"(\"w1s1\",\"stars\":1,\"maxScore\":2,\"succeddedFlags\":[171,63],\"failedFlags\":[84]}]}",)"
                                 R"("itemStorageSave":"{\"coins\":2,\"gameShared\":false}","flagStorageSave":)"
                                 R"("[{\"flag\":171},{\"flag\":63}]"})";
    std::string actual = DecryptSave(MainFile(dir));
    const std::string id = store.SaveMetaData().deviceId;
    // The id is made up for each new store, so a fixed word takes its place before the texts are
    // compared.
    actual.replace(actual.find(id), id.size(), "DEVICE-ID");
    EXPECT_EQ(actual, expected);
}

TEST(StorageManagerSave, MergingAttemptsNeverLosesProgress)
{
    struct Attempt
    {
        const char* name;
        int stars;
        int score;
        Flags completed;
        Flags viewed;
        int expectStars;
        int expectScore;
        Flags expectSucceeded;
        Flags expectFailed;
    };
    // The attempts follow one another on the same stage, so each expectation builds on the one
    // before. Completing a flag moves it from the failed to the succeeded list, as with Spain and
    // France in the second attempt. It never moves back: in the fourth, Spain is viewed without
    // being completed and stays succeeded, while Greece is new and fails. Stars and score rise
    // separately, so that lost attempt lifts the score to 5 and leaves the 2 stars. The last one
    // brings 3 stars, but its score of 4 does not replace the 5.
    const Attempt attempts[] = {
        {"lost first attempt", 0, 2, {}, {Spain, France, Italy}, 0, 2, {}, {Spain, France, Italy}},
        {"won with 2 stars", 2, 3, {Spain, France}, {Spain, France, Italy}, 2, 3, {Spain, France}, {Italy}},
        {"won with 1 star and a lower score", 1, 1, {Italy}, {Italy, Germany}, 2, 3, {Spain, France, Italy}, {Germany}},
        {"lost with a higher score", 0, 5, {}, {Spain, Greece}, 2, 5, {Spain, France, Italy}, {Germany, Greece}},
        {"won with 3 stars", 3, 4, {Greece, Spain}, {Greece}, 3, 5, {Spain, France, Italy, Greece}, {Germany}},
    };
    TempDir dir;
    StoreFixture game(dir.Path());
    StorageManager& store = game.Store();
    for (const Attempt& a : attempts)
    {
        Flags completed = a.completed;
        store.SaveWorldData("w1", "w1s7", a.stars, a.score, completed, a.viewed);
        // The record holds its own lists: the caller's are free to change.
        completed.clear();
        EXPECT_EQ(store.GetStageStars("w1", "w1s7"), a.expectStars) << a.name;
        EXPECT_EQ(store.WorldStorage().Find("w1")->Find("w1s7")->maxScore, a.expectScore) << a.name;
        EXPECT_EQ(store.GetCompletedFlagsAtLevel("w1", "w1s7"), a.expectSucceeded) << a.name;
        EXPECT_EQ(store.GetFailedFlagsAtLevel("w1", "w1s7"), a.expectFailed) << a.name;
    }
    // Loads the merged lists from disk, so the result must have been written and not just held in
    // memory.
    StoreFixture reloaded(dir.Path());
    EXPECT_EQ(reloaded.Store().GetCompletedFlagsAtLevel("w1", "w1s7"), (Flags{Spain, France, Italy, Greece}));
    EXPECT_EQ(reloaded.Store().WorldStorage().Find("w1")->Find("w1s7")->maxScore, 5);
}

TEST(StorageManagerSave, SavingOneWorldKeepsEveryOtherWorld)
{
    TempDir dir;
    {
        StoreFixture game(dir.Path());
        game.Store().SaveWorldData("w1", "w1s1", 3, 3, {Spain}, {Spain});
        LogCapture log;
        game.Store().SaveWorldData("w2", "w2s1", 1, 1, {France}, {France});
        EXPECT_TRUE(log.Contains("Contains False"));
        EXPECT_EQ(game.Store().GetWorldStars("w1"), 3);
    }
    // The world saved last stays in "worldStorageSave", so a reader that knows only that text
    // reads it as before.
    const std::string text = DecryptSave(MainFile(dir));
    // Looks for the opening of the nested text alone, quotes escaped as in the file, so the check
    // does not depend on the stages that follow.
    EXPECT_NE(text.find(R"("worldStorageSave":"{\"id\":\"w2\")"), std::string::npos) << text;
    {
        StoreFixture game(dir.Path());
        EXPECT_EQ(game.Store().GetWorldStars("w1"), 3);
        EXPECT_EQ(game.Store().GetWorldStars("w2"), 1);
        // Now w1 becomes the world saved last, and w2 has to move to the list of the others. Its
        // star and its flag are checked after the next load, and w1 then counts 3 + 2 stars.
        game.Store().SaveWorldData("w1", "w1s2", 2, 2, {Italy}, {Italy});
    }
    StoreFixture game(dir.Path());
    EXPECT_EQ(game.Store().GetWorldStars("w1"), 5);
    EXPECT_EQ(game.Store().GetWorldStars("w2"), 1);
    EXPECT_EQ(game.Store().GetCompletedFlagsAtLevel("w2", "w2s1"), (Flags{France}));
    // A save that holds one world has no list of other worlds.
    TempDir single;
    StoreFixture one(single.Path());
    one.Store().SaveWorldData("w1", "w1s1", 1, 1, {Spain}, {Spain});
    EXPECT_EQ(DecryptSave(MainFile(single)).find("otherWorldsStorageSave"), std::string::npos);
}

TEST(StorageManagerSave, TheSavingFlagIsClearedOnEveryPathFailuresIncluded)
{
    TempDir dir;
    StoreFixture game(dir.Path());
    StorageManager& store = game.Store();
    LogCapture log;
    log.Silence();
    // Every write fails while the save folder is a plain file.
    std::filesystem::remove_all(SaveFolder(dir.Path()));
    WriteBytes(SaveFolder(dir.Path()), "not a folder");

    // The operations run in this order on one store, and their changes add up in memory although
    // no write succeeds. RemoveCoin takes the coins from 3 to 2, Spain joins the collection and
    // w1s1 gets its star.
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"RemoveCoin", [&] { store.RemoveCoin(); }},
        {"SetupGameShared", [&] { store.SetupGameShared(); }},
        {"AddFlagAndSave", [&] { store.AddFlagAndSave(Spain); }},
        {"SaveWorldData", [&] { store.SaveWorldData("w1", "w1s1", 1, 1, {France}, {France}); }},
    };
    for (const auto& [name, operation] : operations)
    {
        // Set anew for each operation, since the one before has cleared it; without this the check
        // below would prove nothing after the first.
        store.SetSavingGame(true);
        operation();
        EXPECT_FALSE(store.SavingGame()) << name;
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "was not written"));
    // A share reward asked for while a save is announced changes nothing.
    EXPECT_EQ(store.ItemStorage().Coins(), 2);
    EXPECT_FALSE(store.GameShared());

    // The next write that succeeds carries every change made meanwhile.
    std::filesystem::remove(SaveFolder(dir.Path()));
    store.AddFlagAndSave(Italy);
    StoreFixture reloaded(dir.Path());
    EXPECT_EQ(reloaded.Store().ItemStorage().Coins(), 2);
    // These are Spain, from a save that failed, and Italy. France was completed in a stage but
    // never prepared for the collection, so SaveWorldData did not add it.
    EXPECT_EQ(reloaded.Store().FlagsStorage().Size(), 2u);
    EXPECT_EQ(reloaded.Store().GetStageStars("w1", "w1s1"), 1);
}

TEST(StorageManagerSave, CoinsShareRewardAndCollection)
{
    TempDir dir;
    StoreFixture game(dir.Path());
    StorageManager& store = game.Store();
    LogCapture log;
    store.SetupGameShared();
    EXPECT_TRUE(log.Contains("Saving Game False"));
    // The reward of 8 coins is given once: the first call goes from 3 to 11, and the second finds
    // the share flag set and adds nothing.
    store.SetupGameShared();
    EXPECT_EQ(store.ItemStorage().Coins(), 11);
    EXPECT_TRUE(store.GameShared());

    store.AddFlagAndSave(Spain);
    std::filesystem::remove(MainFile(dir));
    // The flag is already in the collection, yet the call must still write. The file was removed
    // just before, so its return proves that.
    store.AddFlagAndSave(Spain);
    EXPECT_EQ(store.FlagsStorage().Size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(MainFile(dir)));

    // Flags held back for the stage result reach the file with it.
    store.PrepareAdquiredFlagsForSave({France, Spain, Italy});
    // Loads from disk while the first store still holds the prepared flags in memory, and must
    // find Spain alone.
    StoreFixture before(dir.Path());
    EXPECT_EQ(before.Store().FlagsStorage().Size(), 1u);
    // Building the fixture above made its device the current one, so the first device is put back
    // before its store saves.
    Device::Use(game.device);
    store.SaveWorldData("w1", "w1s3", 1, 2, {France}, {France});
    StoreFixture after(dir.Path());
    // Of the three prepared flags Spain was already collected, so the size goes from 1 to 3.
    EXPECT_EQ(after.Store().FlagsStorage().Size(), 3u);
    EXPECT_EQ(after.Store().ItemStorage().Coins(), 11);
}

TEST(StorageManagerSave, StatisticsAreWrittenWhenAsked)
{
    TempDir dir;
    {
        StoreFixture game(dir.Path());
        LogCapture log;
        // Changes the statistic in memory; SavePlayerStats on the next line is what brings it to
        // the file.
        game.Store().userStats.AddPlayerStats({{STATS::Knowledge, 120}});
        game.Store().SavePlayerStats();
        EXPECT_TRUE(log.Contains("Saving Stats 5"));
    }
    StoreFixture game(dir.Path());
    // Knowledge sits at index 2 and started at 1000, so the reloaded count is 1000 + 120.
    EXPECT_EQ(game.Store().userStats.StatsData()[2].Count(), 1120);
}

TEST(StorageManagerQueries, OpeningTestsReadTheCatalogue)
{
    TempDir dir;
    StoreFixture game(dir.Path());
    StorageManager& store = game.Store();
    Node* catalogueNode = game.device.CreateNode("StageDataManager");
    auto* catalogue = catalogueNode->AddComponent<FakeCatalogue>();
    // Three kinds of stage are needed: two with targets 3, 5 and 7, one without targets, and
    // w1s99, which is left out of the catalogue on purpose.
    catalogue->Add("w1s3", {3, 5, 7});
    catalogue->Add("w1s4", {3, 5, 7});
    catalogue->Add("w1s5", {});
    store.SetStageCatalogue(catalogue);

    // World w1 has no record yet, so the answer is no even without any stage to wait for. The
    // first case of the table below asks the same once w1 is stored and gets yes.
    EXPECT_FALSE(store.HasCompletePreviousLevel("w1", {}));
    EXPECT_FALSE(store.HasCompleteLevel("w1", "w1s3"));
    // Its score of 2 stays below the lowest target, 3, so the stage is stored but not complete.
    store.SaveWorldData("w1", "w1s3", 0, 2, {}, {Spain, France});
    store.SaveWorldData("w1", "w1s5", 0, 1, {}, {Spain});
    store.SaveWorldData("w1", "w1s99", 0, 1, {}, {Spain});

    LogCapture log;
    log.Silence();
    struct Case
    {
        std::vector<std::string> previous;
        bool open;
    };
    // A stage without targets, w1s5, counts as complete once it is stored, although it has 0
    // stars. An id unknown to the catalogue keeps the next stage closed, whether it is stored like
    // w1s99 or not like w1s1. With w1s3 and w1s4 together neither is complete yet.
    const Case cases[] = {
        {{}, true},
        {{"w1s3"}, false},
        {{"w1s5"}, true},
        {{"w1s99"}, false},
        {{"w1s3", "w1s4"}, false},
        {{"w1s1"}, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(store.HasCompletePreviousLevel("w1", c.previous), c.open) << ::testing::PrintToString(c.previous);
    }
    store.SaveWorldData("w1", "w1s4", 1, 3, {Spain, France, Italy}, {Spain, France, Italy});
    // The score of 3 has just completed w1s4, while w1s3 is still short of its target. One
    // complete stage among those listed is therefore enough here.
    EXPECT_TRUE(store.HasCompletePreviousLevel("w1", {"w1s3", "w1s4"}));
    EXPECT_FALSE(store.HasCompletePreviousLevel("w2", {}));

    EXPECT_FALSE(store.HasCompleteLevel("w1", "w1s3"));
    EXPECT_TRUE(store.HasCompleteLevel("w1", "w1s4"));
    EXPECT_TRUE(store.HasCompleteLevel("w1", "w1s5"));
    EXPECT_FALSE(store.HasCompleteLevel("w1", "w1s99"));
    EXPECT_FALSE(store.HasCompleteLevel("w2", "w1s4"));
    // Four stages are stored by now, but only w1s4 earned a star.
    EXPECT_EQ(store.GetWorldStars("w1"), 1);

    // Once the catalogue is gone the store answers without it.
    game.device.Destroy(catalogueNode);
    game.device.Step(1.0f / 60);
    // Both questions about w1s5 were answered with yes above, so a no shows that the store holds
    // on to no record from the destroyed catalogue.
    EXPECT_FALSE(store.HasCompletePreviousLevel("w1", {"w1s5"}));
    EXPECT_FALSE(store.HasCompleteLevel("w1", "w1s5"));
}

TEST(StorageManagerQueries, LeagueKeysAndBestScores)
{
    // The first five ids have a league of their own. An id that is not one of them falls to the
    // first league, among them the empty one and "W1S25", which differs from w1s25 in case alone.
    const std::pair<const char*, const char*> keys[] = {{"w1s10", "ligue1"}, {"w1s25", "ligue2"}, {"w1s50", "ligue3"},
        {"w1s100", "ligue4"}, {"w1s152", "ligue5"}, {"w1s11", "ligue1"}, {"", "ligue1"}, {"W1S25", "ligue1"}};
    for (const auto& [stage, key] : keys)
    {
        EXPECT_EQ(StoredSettings::Key(StorageManager::LeagueKey(stage)), key) << stage;
    }
    TempDir dir;
    {
        StoreFixture game(dir.Path());
        StorageManager& store = game.Store();
        EXPECT_EQ(store.GetLeaderboardScore("w1s25"), 0);
        // A score of 0 does not beat the 0 that a missing entry gives, so no key may be created
        // for it.
        store.SaveLeaderboardScore("w1s25", 0);
        EXPECT_FALSE(game.device.Settings().HasKey("ligue2"));
        store.SaveLeaderboardScore("w1s25", 40);
        store.SaveLeaderboardScore("w1s25", 40);
        // The lower score must not replace the 40, and repeating the 40 above changes nothing
        // either.
        store.SaveLeaderboardScore("w1s25", 12);
        // This stage has no league of its own and lands in the first one, which is why w1s10 reads
        // 7 below.
        store.SaveLeaderboardScore("w1s99", 7);
        EXPECT_EQ(store.GetLeaderboardScore("w1s25"), 40);
        EXPECT_EQ(store.GetLeaderboardScore("w1s10"), 7);
    }
    // Each write was flushed at once.
    SettingsStore settings(dir.Path() / "settings.json");
    EXPECT_EQ(settings.GetInt("ligue2"), 40);
    EXPECT_EQ(settings.GetInt("ligue1"), 7);
}

TEST(StorageManagerRepair, StageW1s43IsCorrectedAtStart)
{
    struct Case
    {
        std::string stage;
        Flags expectSucceeded;
        Flags expectFailed;
    };
    // The number 202 is Yemen and stands in both lists. In the first case it leaves both of them;
    // in the second it leaves the failed list and stays succeeded. The other flags keep their
    // place and order.
    const Case cases[] = {
        {R"({"id":"w1s43","stars":2,"maxScore":3,"succeddedFlags":[202,171,84],"failedFlags":[202,63]})",
            {Spain, Italy}, {France}},
        {R"({"id":"w1s43","stars":2,"maxScore":3,"succeddedFlags":[202,84],"failedFlags":[202]})", {Yemen, Italy}, {}},
    };
    for (const Case& c : cases)
    {
        TempDir dir;
        const std::string world = R"({"id":"w1","levelsStorage":[)" + c.stage + "]}";
        const std::string original = MainRecord(world, "", "");
        WriteBytes(MainFile(dir), EncryptForSave(original));
        {
            StoreFixture game(dir.Path());
            EXPECT_EQ(game.Store().GetCompletedFlagsAtLevel("w1", "w1s43"), c.expectSucceeded);
            EXPECT_EQ(game.Store().GetFailedFlagsAtLevel("w1", "w1s43"), c.expectFailed);
            // Not written until the world progress is written again.
            EXPECT_EQ(DecryptSave(MainFile(dir)), original);
            // Saves a different stage, yet the whole world is written, and the corrected w1s43
            // goes to disk with it.
            game.Store().SaveWorldData("w1", "w1s1", 1, 1, {}, {});
        }
        const std::string written = DecryptSave(MainFile(dir));
        // The nested text has its quotes escaped in the file, so the search text needs a backslash
        // before each quote. It finds a failed list that begins with 202, as both planted ones do.
        EXPECT_EQ(written.find("\\\"failedFlags\\\":[202"), std::string::npos) << written;
    }
}

TEST(StorageManagerAvatar, IsEqualFlagComparesTheTemplateAndEveryRegion)
{
    TempDir dir;
    StoreFixture game(dir.Path());
    StorageManager& store = game.Store();
    const Color red{206, 17, 38, 255};
    const Color white{255, 255, 255, 255};
    const Color blue{0, 35, 149, 255};
    store.SaveCustomFlag(Painted(France, {blue, white, red}));

    // The stored avatar is a France, but it is compared as a Belgium, so the flags whose regions
    // are to count are painted on that template.
    const PaintedFlag same = Painted(Belgium, {blue, white, red});
    const PaintedFlag otherTemplate = Painted(France, {red, red, red});
    const PaintedFlag oneChanged = Painted(Belgium, {blue, red, red});
    const PaintedFlag alphaChanged = Painted(Belgium, {blue, white, red.WithAlpha(254)});
    const PaintedFlag fewer = Painted(Belgium, {blue, white});
    const PaintedFlag more = Painted(Belgium, {blue, white, red, red});
    // True does not mean equal in every case: null and a flag of another template also give true,
    // whatever their colours. On the same template each stored region must match, alpha included,
    // so 254 against 255 gives false. A missing region gives false too, while an extra one beyond
    // the stored three is not looked at.
    const std::pair<const PaintedFlag*, bool> cases[] = {{nullptr, true}, {&same, true}, {&otherTemplate, true},
        {&oneChanged, false}, {&alphaChanged, false}, {&fewer, false}, {&more, true}};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(store.IsEqualFlag(cases[i].first), cases[i].second) << "case " << i;
    }
    EXPECT_EQ(StorageManager::GetConvertedFlagType(Yemen), Armenia);
    EXPECT_EQ(StorageManager::GetConvertedFlagType(Madagascar), Benin);
    // Benin is what Madagascar converts to and maps to itself, so converting that result again
    // changes nothing.
    EXPECT_EQ(StorageManager::GetConvertedFlagType(Benin), Benin);
    EXPECT_EQ(StorageManager::GetConvertedFlagType(Spain), Spain);
}

TEST(StorageManagerCreation, OneStorePerDeviceSurvivingSceneChanges)
{
    TempDir dir;
    StoreFixture game(dir.Path());
    StorageManager* first = StorageManager::Instance();
    // The scene makes a second store on a node of its own when it is loaded, as happens when a
    // scene that holds the store is entered again.
    SceneRegistry::Register("StorageManagerTestScene", [](Device& device) {
        Node* copy = device.CreateNode("StorageManagerCopy");
        copy->AddComponent<StorageManager>();
    });
    game.device.LoadScene("StorageManagerTestScene");
    game.device.Step(1.0f / 60);
    game.device.Step(1.0f / 60);
    // The newcomer gives way: its node is gone along with the component, and the first node has
    // come through the scene change.
    EXPECT_EQ(StorageManager::Instance(), first);
    EXPECT_EQ(game.device.Find("StorageManagerCopy"), nullptr);
    EXPECT_NE(game.device.Find("StorageManager"), nullptr);

    Handle<Node> node(game.node);
    game.device.Destroy(game.node);
    game.device.Step(1.0f / 60);
    // The instance becomes null when its node is destroyed, so callers find no store instead of a
    // pointer to a dead one.
    EXPECT_EQ(StorageManager::Instance(), nullptr);
}

TEST(StorageManagerCreation, WithoutADataFolderEverythingStaysInMemory)
{
    // A default path means there is no data folder. The save calls must still take effect in
    // memory, giving the stage its star and leaving 3 - 1 = 2 coins.
    StoreFixture game({});
    game.Store().SaveWorldData("w1", "w1s1", 1, 1, {Spain}, {Spain});
    game.Store().RemoveCoin();
    EXPECT_EQ(game.Store().GetStageStars("w1", "w1s1"), 1);
    EXPECT_EQ(game.Store().ItemStorage().Coins(), 2);
}
}
