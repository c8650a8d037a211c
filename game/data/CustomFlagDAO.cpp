/*
 * Loads and saves the avatar flag as JSON through SaveFile, and writes a repaired record back when
 * reading had to drop entries.
 */
#include "game/data/CustomFlagDAO.h"

#include "game/data/SaveRecordReader.h"

namespace pq
{
CustomFlagDAO::CustomFlagDAO(std::filesystem::path basePath, SaveStoreConfig config)
    : file(std::move(basePath), dat2FileName, std::move(config))
{
}

void CustomFlagDAO::LoadData(CustomFlagDO& flag)
{
    CustomFlagDO loaded;
    bool repaired = false;
    const bool read = file.Load([&](std::string_view json, std::string& problem) {
        // The reader may run again on the backup, so a repair noted for a refused file must not
        // carry over.
        repaired = false;
        return SaveRecordReader::ReadCustomFlag(json, loaded, problem, &repaired);
    }).has_value();
    if (!read)
    {
        return;
    }
    flag = std::move(loaded);
    if (repaired)
    {
        // The damaged file is kept before the repair is written.
        file.KeepDamagedCopy("entries were dropped");
        file.WriteBackRepair(json::ToText(flag));
    }
}

bool CustomFlagDAO::SaveData(const CustomFlagDO& flag)
{
    return file.Save(json::ToText(flag));
}
}
