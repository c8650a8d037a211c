#pragma once

namespace pq
{
// The application version shown by --version and sent to the room server.
const char* EngineVersion();
}
