/*
 * Sets the image on this node to the flag's normal or grey small picture at start, or leaves it
 * unchanged without a picture holder.
 */
#include "game/campaign/MiniFlagImage.h"

#include "engine/ui/UiImage.h"
#include "game/stage/MiniFlagManager.h"

namespace pq
{
void MiniFlagImage::OnStart()
{
    const MiniFlagManager* miniFlags = MiniFlagManager::Instance();
    auto* image = GetNode().GetComponent<UiImage>();
    if (miniFlags != nullptr && image != nullptr)
    {
        image->sprite = grey ? miniFlags->GetMiniFlagBNSprite(flag) : miniFlags->GetMiniFlagSprite(flag);
    }
}
}
