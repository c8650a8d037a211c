/*
 * Reads and writes the main save file, a JSON record whose worlds, flags and items are themselves
 * JSON texts inside it. Loading parses those texts into tables, strictly or keeping what can be
 * read, and writes the file back if something had to be repaired. Saving turns the changed table
 * into text, stores it in the caller's record and writes the whole file. The text of the other
 * worlds is held in this object between calls, so LoadData should run before the first item or
 * flag save, which would otherwise write the file without them.
 */
#include "game/data/DataDAO.h"

#include "engine/core/Log.h"
#include "game/data/JsonClassParser.h"
#include "game/data/SaveRecordReader.h"

#include <vector>

namespace pq
{
DataDAO::DataDAO(std::filesystem::path basePath, SaveStoreConfig config)
    : file(std::move(basePath), dat1FileName, std::move(config))
{
}

namespace
{
// What the main file holds once its nested texts are read. Strict reading refuses the whole file
// at the first damaged nested text (so the backup is tried); salvage keeps the parts that read.
struct MainRecord
{
    SaveDataDO meta;
    WorldTable worlds;
    FlagTable flags;
    ItemStorageDO items;
    std::vector<std::string> damagedParts;
    // Set by the readers when a text was readable but some entries had to be dropped or corrected;
    // damagedParts lists the texts that could not be read at all.
    bool repaired = false;
    // The world of "worldStorageSave", the one saved last.
    std::string lastWorldId;
    // Kept as text, so that an item or flag save can put it back without building it again.
    std::string otherWorlds;
};

// Moves the stages out of the world, so the caller keeps only its id.
void AddWorld(WorldTable& worlds, WorldStorageDO& world)
{
    StageTable stages;
    for (StageStorageDO& stage : world.levelsStorage)
    {
        // Copied out first, because the stage is moved in the same call and the order in which
        // arguments are built is not fixed.
        std::string id = stage.id;
        stages.Insert(std::move(id), std::move(stage));
    }
    worlds.Insert(world.id, std::move(stages));
}

bool ReadMainRecord(std::string_view json, MainRecord& out, bool strict, std::string& problem)
{
    // Everything is gathered in a local record and handed over at the end, so a refused file
    // leaves nothing of itself in `out`.
    MainRecord record;
    if (!SaveRecordReader::ReadSaveData(json, record.meta, problem))
    {
        return false;
    }
    SaveDataDO& meta = record.meta;
    // Decides what a damaged part means. In strict mode it names the part in the problem and
    // returns false, which ends the read. In salvage mode it logs, clears the text, notes the part
    // and returns true, so reading goes on with the next one.
    auto damaged = [&](std::string& text, const char* part) {
        if (strict)
        {
            problem = std::string(part) + ": " + problem;
            return false;
        }
        Log::Error("The ", part, " of the save is damaged (", problem, "); it starts fresh");
        text.clear();
        record.damagedParts.push_back(part);
        return true;
    };
    if (!meta.worldStorageSave.empty())
    {
        WorldStorageDO world;
        if (SaveRecordReader::ReadWorld(meta.worldStorageSave, world, problem, &record.repaired))
        {
            record.lastWorldId = world.id;
            AddWorld(record.worlds, world);
        }
        else if (!damaged(meta.worldStorageSave, "world progress"))
        {
            return false;
        }
    }
    // The other worlds are a key of the file beside the record's own.
    if (std::optional<json::Json> tree = json::ParseOutsideText(json); tree && tree->is_object())
    {
        // A missing key, or one that is not a string, means no other worlds and is not treated as
        // damage.
        if (auto others = tree->find(DataDAO::otherWorldsKey); others != tree->end() && others->is_string())
        {
            record.otherWorlds = others->get<std::string>();
        }
    }
    if (!record.otherWorlds.empty())
    {
        std::vector<WorldStorageDO> others;
        if (SaveRecordReader::ReadOtherWorlds(record.otherWorlds, others, problem, &record.repaired))
        {
            // A world stored twice keeps the entry saved last.
            for (WorldStorageDO& world : others)
            {
                AddWorld(record.worlds, world);
            }
        }
        else if (!damaged(record.otherWorlds, "other worlds"))
        {
            return false;
        }
    }
    if (!meta.flagStorageSave.empty())
    {
        std::vector<FlagStorageDO> collection;
        if (SaveRecordReader::ReadFlagCollection(meta.flagStorageSave, collection, problem, &record.repaired))
        {
            for (const FlagStorageDO& flag : collection)
            {
                // The key is the name of the flag's enum value, which is why the collection can be
                // saved as a plain list.
                record.flags.Insert(std::string(EnumName(flag.flag)), flag);
            }
        }
        else if (!damaged(meta.flagStorageSave, "flag collection"))
        {
            return false;
        }
    }
    if (!meta.itemStorageSave.empty() && !SaveRecordReader::ReadItems(meta.itemStorageSave, record.items, problem))
    {
        // Throws away whatever the failed read had filled in, so that salvage starts from default
        // items and not from half of them.
        record.items = ItemStorageDO();
        if (!damaged(meta.itemStorageSave, "items"))
        {
            return false;
        }
    }
    out = std::move(record);
    return true;
}
}

void DataDAO::LoadData(SaveDataDO& meta, WorldTable& worlds, FlagTable& flags, ItemStorageDO& items)
{
    MainRecord loaded;
    // The first reader is strict and the second salvages. Both fill `loaded`, and each success
    // replaces it whole.
    std::optional<std::string> text = file.Load(
        [&](std::string_view json, std::string& problem) { return ReadMainRecord(json, loaded, true, problem); },
        [&](std::string_view json, std::string& problem) { return ReadMainRecord(json, loaded, false, problem); });
    // Nothing could be read, so the caller's tables keep what they held.
    if (!text)
    {
        return;
    }
    meta = std::move(loaded.meta);
    worlds = std::move(loaded.worlds);
    flags = std::move(loaded.flags);
    items = loaded.items;
    otherWorlds = loaded.otherWorlds;
    // A sound file is not written again on loading.
    if (loaded.damagedParts.empty() && !loaded.repaired)
    {
        return;
    }
    std::string what = loaded.damagedParts.empty() ? "entries were dropped or corrected" : "damaged:";
    for (const std::string& part : loaded.damagedParts)
    {
        what += " " + part;
    }
    // Must come before the write below, which replaces the damaged file.
    file.KeepDamagedCopy(what);
    // The nested texts are written anew from what was kept, so the repair reaches the file.
    if (!meta.flagStorageSave.empty())
    {
        // A collection that could not be read was cleared during salvage and stays empty here.
        meta.flagStorageSave = CollectionText(flags);
    }
    // If the last world was damaged, no id was recorded for it and its text is already cleared.
    if (const StageTable* last = worlds.Find(loaded.lastWorldId))
    {
        meta.worldStorageSave = WorldText(loaded.lastWorldId, *last);
    }
    otherWorlds = OtherWorldsText(worlds, loaded.lastWorldId);
    file.WriteBackRepair(MainText(meta, otherWorlds));
}

std::string DataDAO::CollectionText(const FlagTable& flags)
{
    // The table's keys are not written, since each flag record holds the value its key is made
    // from.
    std::vector<FlagStorageDO> list;
    list.reserve(flags.Size());
    for (const auto& [name, flag] : flags)
    {
        list.push_back(flag);
    }
    return json::Dump(JsonClassParser::SaveDataFromString(list));
}

std::string DataDAO::WorldText(const std::string& worldId, const StageTable& stages)
{
    WorldStorageDO world;
    world.id = worldId;
    world.levelsStorage.reserve(stages.Size());
    for (const auto& [id, stage] : stages)
    {
        world.levelsStorage.push_back(stage);
    }
    return json::ToText(world);
}

bool DataDAO::SaveItemData(SaveDataDO& meta, const ItemStorageDO& items)
{
    // Only the items are made into text here. The flags and worlds go out as the texts last
    // stored, so changes in their tables are not saved by this call.
    meta.itemStorageSave = json::ToText(items);
    return Write(meta);
}

bool DataDAO::SaveFlagData(SaveDataDO& meta, const FlagTable& flags)
{
    meta.flagStorageSave = CollectionText(flags);
    return Write(meta);
}

std::string DataDAO::OtherWorldsText(const WorldTable& worlds, std::string_view exceptWorldId)
{
    json::Json list = json::Json::array();
    for (const auto& [id, stages] : worlds)
    {
        if (id != exceptWorldId)
        {
            // The world's text is parsed back so that the list holds objects and not strings with
            // JSON in them.
            list.push_back(json::Json::parse(WorldText(id, stages)));
        }
    }
    // Empty text tells MainText to leave the key out of the file.
    return list.empty() ? std::string() : json::Dump(list);
}

std::string DataDAO::MainText(const SaveDataDO& meta, const std::string& otherWorldsText)
{
    json::Json record = json::ToJson(meta);
    if (!otherWorldsText.empty())
    {
        record[otherWorldsKey] = otherWorldsText;
    }
    return json::Dump(record);
}

bool DataDAO::SaveWorldDataAfterLevel(SaveDataDO& meta, const FlagTable& flags, const WorldTable& worlds,
    const std::string& worldId)
{
    meta.flagStorageSave = CollectionText(flags);
    const StageTable* stages = worlds.Find(worldId);
    // The world just played gets the record's own field and the rest go to the other worlds: with
    // A, B and C in the table and B played, the field holds B and the list A and C. An unknown id
    // leaves the field empty and puts all three in the list.
    meta.worldStorageSave = stages == nullptr ? std::string() : WorldText(worldId, *stages);
    otherWorlds = OtherWorldsText(worlds, worldId);
    Log::Debug("Saving Data at ", file.Path().string());
    return Write(meta);
}

bool DataDAO::Write(const SaveDataDO& meta)
{
    // The file is written whole on every save, so the record passed in must hold the current text
    // of each part, not only the changed one.
    return file.Save(MainText(meta, otherWorlds));
}
}
