#pragma once

#include "game/data/CustomFlagDO.h"
#include "game/data/SaveFile.h"

#include <filesystem>

namespace pq
{
// Reader and writer of the avatar save file ("dat1"): the whole avatar flag record.
class CustomFlagDAO
{
public:
    static constexpr const char* dat2FileName = "dat1";

    CustomFlagDAO(std::filesystem::path basePath, SaveStoreConfig config);

    const std::filesystem::path& Path() const { return file.Path(); }
    // Replaces the record only when the file (or its backup) reads.
    void LoadData(CustomFlagDO& flag);
    bool SaveData(const CustomFlagDO& flag);

private:
    SaveFile file;
};
}
