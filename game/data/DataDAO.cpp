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

void DataDAO::LoadData(SaveDataDO& meta, WorldTable& worlds, FlagTable& flags, ItemStorageDO& items)
{
    SaveDataDO loaded;
    std::optional<std::string> text = file.Load([&](std::string_view json, std::string& problem) {
        return SaveRecordReader::ReadSaveData(json, loaded, problem);
    });
    if (!text)
    {
        return;
    }
    meta = std::move(loaded);

    std::vector<std::string> damagedParts;
    bool repaired = false;
    std::string problem;
    if (!meta.worldStorageSave.empty())
    {
        WorldStorageDO world;
        if (SaveRecordReader::ReadWorld(meta.worldStorageSave, world, problem, &repaired))
        {
            StageTable stages;
            for (StageStorageDO& stage : world.levelsStorage)
            {
                std::string id = stage.id;
                stages.Insert(std::move(id), std::move(stage));
            }
            worlds.Insert(world.id, std::move(stages));
        }
        else
        {
            Log::Error("World progress in ", file.Path().string(), " is damaged (", problem, "); it starts empty");
            meta.worldStorageSave.clear();
            damagedParts.push_back("world progress");
        }
    }
    if (!meta.flagStorageSave.empty())
    {
        std::vector<FlagStorageDO> collection;
        if (SaveRecordReader::ReadFlagCollection(meta.flagStorageSave, collection, problem, &repaired))
        {
            for (const FlagStorageDO& flag : collection)
            {
                flags.Insert(std::string(EnumName(flag.flag)), flag);
            }
        }
        else
        {
            Log::Error("Flag collection in ", file.Path().string(), " is damaged (", problem, "); it starts empty");
            meta.flagStorageSave.clear();
            damagedParts.push_back("flag collection");
        }
    }
    if (!meta.itemStorageSave.empty())
    {
        if (!SaveRecordReader::ReadItems(meta.itemStorageSave, items, problem))
        {
            Log::Error("Items in ", file.Path().string(), " are damaged (", problem, "); they start fresh");
            items = ItemStorageDO();
            meta.itemStorageSave.clear();
            damagedParts.push_back("items");
        }
    }
    if (!damagedParts.empty() || repaired)
    {
        std::string what = damagedParts.empty() ? "entries were dropped" : "damaged:";
        for (const std::string& part : damagedParts)
        {
            what += " " + part;
        }
        file.KeepDamagedCopy(what);
    }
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
