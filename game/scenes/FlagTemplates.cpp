#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "game/stage/FlagTemplateBuilder.h"

#include <string>

// The "Flags/<name>" templates: one family builder serves all 229 compiled flags.
namespace pq
{
void RegisterFlagTemplates()
{
    TemplateRegistry::RegisterFamily(std::string(FlagTemplateBuilder::family),
        [](Node& root, std::string_view name) { FlagTemplateBuilder::Build(root, name); });
}
}
