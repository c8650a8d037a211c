#pragma once

#include "game/data/FlagStorageDO.h"
#include "game/data/ItemStorageDO.h"
#include "game/data/OrderedTable.h"
#include "game/data/SaveDataDO.h"
#include "game/data/SaveFile.h"
#include "game/data/WorldStorageDO.h"

#include <filesystem>
#include <string>

namespace pq
{
// Stage results of one world by stage id, worlds by id, the collection by flag name; each in the
// order of the file.
using StageTable = OrderedTable<StageStorageDO>;
using WorldTable = OrderedTable<StageTable>;
using FlagTable = OrderedTable<FlagStorageDO>;

// Reader and writer of the main save file ("dat"). Each write refreshes only the nested texts of
// its own change and writes the others as they were last read or written, so a write never loses
// what another part saved. Loading fills the store's records; a damaged file or nested text gives
// fresh values for what it held and is kept aside.
class DataDAO
{
public:
    static constexpr const char* dat1FileName = "dat";
    // The key of the file that lists the progress of every world but the one saved last.
    static constexpr const char* otherWorldsKey = "otherWorldsStorageSave";

    DataDAO(std::filesystem::path basePath, SaveStoreConfig config);

    const std::filesystem::path& Path() const { return file.Path(); }

    void LoadData(SaveDataDO& meta, WorldTable& worlds, FlagTable& flags, ItemStorageDO& items);
    bool SaveItemData(SaveDataDO& meta, const ItemStorageDO& items);
    bool SaveFlagData(SaveDataDO& meta, const FlagTable& flags);
    // The world text holds the given world, the list of other worlds every other one.
    bool SaveWorldDataAfterLevel(SaveDataDO& meta, const FlagTable& flags, const WorldTable& worlds,
        const std::string& worldId);

    static std::string CollectionText(const FlagTable& flags);
    static std::string WorldText(const std::string& worldId, const StageTable& stages);
    // Empty text when there is no other world.
    static std::string OtherWorldsText(const WorldTable& worlds, std::string_view exceptWorldId);
    // The record's text, with the list of other worlds after its own keys when there is one, so a
    // save of one world reads exactly as the record.
    static std::string MainText(const SaveDataDO& meta, const std::string& otherWorldsText);

private:
    bool Write(const SaveDataDO& meta);

    SaveFile file;
    std::string otherWorlds;
};
}
