/*
 * Reads each command's image version in list order, with 0 entered for a quad without an image.
 */
#include "engine/render/DrawList.h"

namespace pq
{
std::vector<uint64_t> DrawListSignature(const DrawList& list)
{
    std::vector<uint64_t> versions;
    versions.reserve(list.commands.size());
    for (const DrawCommand& command : list.commands)
    {
        versions.push_back(command.image ? command.image->Version() : 0);
    }
    return versions;
}
}
