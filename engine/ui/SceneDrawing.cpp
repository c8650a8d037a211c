#include "engine/render/DrawList.h"

namespace pq
{
void CollectSceneDrawList(Device&, DrawList& out)
{
    out.commands.clear();
}
}
