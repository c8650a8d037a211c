#pragma once

#include "engine/json/JsonRecord.h"

#include <string>

namespace pq
{
// The main save record: the device id and three nested JSON texts (the progress of the world
// saved last, the items, the flag collection). A nested text never set is the empty text.
struct SaveDataDO
{
    std::string deviceId;
    std::string worldStorageSave;
    std::string itemStorageSave;
    std::string flagStorageSave;
    PQ_RECORD(deviceId, worldStorageSave, itemStorageSave, flagStorageSave)
};
}
