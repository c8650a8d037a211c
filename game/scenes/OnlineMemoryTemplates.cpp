/*
 * Registers the online memory round's popup, whose builder adds the ORoundMemoryPopup component
 * and leaves the layout to the shared BuildRoundMemoryCard.
 */
#include "game/scenes/OnlineMemoryTemplates.h"

#include "engine/core/Scene.h"
#include "game/online/ORoundMemoryPopup.h"
#include "game/scenes/QuizTemplates.h"

namespace pq
{
namespace
{
void BuildOnlineRoundMemoryPopup(Node& root)
{
    BuildRoundMemoryCard(root, *root.AddComponent<ORoundMemoryPopup>());
}
}

void RegisterOnlineMemoryTemplates()
{
    TemplateRegistry::Register("ORoundMemoryPopup", BuildOnlineRoundMemoryPopup);
}
}
