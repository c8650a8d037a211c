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

    DataDAO(std::filesystem::path basePath, SaveStoreConfig config);

    const std::filesystem::path& Path() const { return file.Path(); }

    void LoadData(SaveDataDO& meta, WorldTable& worlds, FlagTable& flags, ItemStorageDO& items);
    bool SaveItemData(SaveDataDO& meta, const ItemStorageDO& items);
    bool SaveFlagData(SaveDataDO& meta, const FlagTable& flags);
    // The world text holds only the given world.
    bool SaveWorldDataAfterLevel(SaveDataDO& meta, const FlagTable& flags, const std::string& worldId,
        const StageTable& stages);

    static std::string CollectionText(const FlagTable& flags);
    static std::string WorldText(const std::string& worldId, const StageTable& stages);

private:
    bool Write(const SaveDataDO& meta);

    SaveFile file;
};
}
