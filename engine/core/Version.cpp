/*
 * Keeps the version constant behind one function, so callers need not name it.
 */
#include "engine/core/Version.h"

namespace pq
{
const char* EngineVersion()
{
    return PENNAQUIL_VERSION;
}
}
