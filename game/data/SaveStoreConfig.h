#pragma once

#include "engine/json/JsonRecord.h"
#include "game/data/AES.h"

#include <string>

namespace pq
{
class Resources;

// The secrets of the save files, read at start from "Config/SaveStore" in the assets folder so
// that a build can change them without touching code. The defaults are the values every save
// written so far was made with, so old saves stay readable; a value that is missing or unusable
// falls back on its default. The values themselves are never logged.
struct SaveStoreConfig
{
    std::string passPhrase = "Qx7#vTp!2rWz*8nKd";
    std::string saltKey = "Kc2~pMo-6yBd!4hJ";
    std::string viKey = "Rn5*gUe+7tVa^1wZ";
    PQ_RECORD(passPhrase, saltKey, viKey)

    static SaveStoreConfig Load(const Resources& resources);
    // Replaces each unusable value by its default and tells which (by name only).
    static SaveStoreConfig FromText(std::string_view text);

    AesKeys Keys() const { return {saltKey, viKey}; }
};
}
