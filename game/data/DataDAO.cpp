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
    bool repaired = false;
};

bool ReadMainRecord(std::string_view json, MainRecord& out, bool strict, std::string& problem)
{
    MainRecord record;
    if (!SaveRecordReader::ReadSaveData(json, record.meta, problem))
    {
        return false;
    }
    SaveDataDO& meta = record.meta;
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
            StageTable stages;
            for (StageStorageDO& stage : world.levelsStorage)
            {
                std::string id = stage.id;
                stages.Insert(std::move(id), std::move(stage));
            }
            record.worlds.Insert(world.id, std::move(stages));
        }
        else if (!damaged(meta.worldStorageSave, "world progress"))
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
    std::optional<std::string> text = file.Load(
        [&](std::string_view json, std::string& problem) { return ReadMainRecord(json, loaded, true, problem); },
        [&](std::string_view json, std::string& problem) { return ReadMainRecord(json, loaded, false, problem); });
    if (!text)
    {
        return;
    }
    meta = std::move(loaded.meta);
    worlds = std::move(loaded.worlds);
    flags = std::move(loaded.flags);
    items = loaded.items;
    if (loaded.damagedParts.empty() && !loaded.repaired)
    {
        return;
    }
    std::string what = loaded.damagedParts.empty() ? "entries were dropped or corrected" : "damaged:";
    for (const std::string& part : loaded.damagedParts)
    {
        what += " " + part;
    }
    file.KeepDamagedCopy(what);
    // The nested texts are written anew from what was kept, so the repair reaches the file.
    if (!meta.flagStorageSave.empty())
    {
        meta.flagStorageSave = CollectionText(flags);
    }
    for (const auto& [worldId, stages] : worlds)
    {
        meta.worldStorageSave = WorldText(worldId, stages);
    }
    file.WriteBackRepair(json::ToText(meta));
}

std::string DataDAO::CollectionText(const FlagTable& flags)
{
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
    meta.itemStorageSave = json::ToText(items);
    return Write(meta);
}

bool DataDAO::SaveFlagData(SaveDataDO& meta, const FlagTable& flags)
{
    meta.flagStorageSave = CollectionText(flags);
    return Write(meta);
}

bool DataDAO::SaveWorldDataAfterLevel(SaveDataDO& meta, const FlagTable& flags, const std::string& worldId,
    const StageTable& stages)
{
    meta.flagStorageSave = CollectionText(flags);
    meta.worldStorageSave = WorldText(worldId, stages);
    Log::Debug("Saving Data at ", file.Path().string());
    return Write(meta);
}

bool DataDAO::Write(const SaveDataDO& meta)
{
    return file.Save(json::ToText(meta));
}
}
