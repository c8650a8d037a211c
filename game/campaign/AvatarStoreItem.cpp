/*
 * Makes an owned row inert and switches off the cost label's whole node; a missing part is
 * skipped.
 */
#include "game/campaign/AvatarStoreItem.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace pq
{
void AvatarStoreItem::MarkOwned()
{
    if (Button* row = button.Get())
    {
        row->SetInteractable(false);
    }
    if (Text* label = cost.Get())
    {
        label->GetNode().SetActive(false);
    }
}
}
