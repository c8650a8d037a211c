#pragma once

#include "game/data/SaveFile.h"
#include "game/data/Stats.h"

#include <filesystem>

namespace pq
{
// Reader and writer of the statistics save file ("dat3"): the whole statistics record.
class StatDAO
{
public:
    static constexpr const char* dat3FileName = "dat3";

    StatDAO(std::filesystem::path basePath, SaveStoreConfig config);

    const std::filesystem::path& Path() const { return file.Path(); }
    // Replaces the record only when the file (or its backup) reads; an empty list reads as fresh.
    void LoadData(Stats& stats);
    bool SaveData(const Stats& stats);

private:
    SaveFile file;
};
}
