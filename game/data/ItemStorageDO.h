#pragma once

#include "engine/json/JsonRecord.h"

namespace pq
{
// The player's coins (three at the start) and the mark that the one-time share reward was given.
struct ItemStorageDO
{
    int coins = 3;
    bool gameShared = false;
    PQ_RECORD(coins, gameShared)

    int Coins() const { return coins; }
};
}
