/*
 * Moves the statistics between memory and their save file, replacing the caller's record only
 * after a successful read.
 */
#include "game/data/StatDAO.h"

#include "game/data/SaveRecordReader.h"

namespace pq
{
StatDAO::StatDAO(std::filesystem::path basePath, SaveStoreConfig config)
    : file(std::move(basePath), dat3FileName, std::move(config))
{
}

void StatDAO::LoadData(Stats& stats)
{
    Stats loaded;
    bool repaired = false;
    const bool read = file.Load([&](std::string_view json, std::string& problem) {
        // The reader may run again for the backup, so a repair noted in a rejected text must not
        // carry over.
        repaired = false;
        return SaveRecordReader::ReadStats(json, loaded, problem, &repaired);
    }).has_value();
    if (!read)
    {
        return;
    }
    stats = std::move(loaded);
    if (repaired)
    {
        file.KeepDamagedCopy("entries were dropped or corrected");
        file.WriteBackRepair(json::ToText(stats));
    }
}

bool StatDAO::SaveData(const Stats& stats)
{
    return file.Save(json::ToText(stats));
}
}
