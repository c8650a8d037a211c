/*
 * Picks the random pictures of the stage background in one pass at start and then destroys the
 * component. Every choice goes through Pick, which gives null for an empty list, so an unfilled
 * list leaves its part of the scene as it was. The second flag is drawn against the first through
 * PickOther.
 */
#include "game/stage/GameBgController.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/ui/UiImage.h"

#include <algorithm>

namespace pq
{
namespace
{
template <class T>
const T* Pick(Random& random, const std::vector<T>& items)
{
    if (items.empty())
    {
        return nullptr;
    }
    // The upper bound is exclusive: 3 items give an index from 0 to 2.
    return &items[static_cast<size_t>(random.Range(0, static_cast<int>(items.size())))];
}

// A sprite of the list other than `first`: a few fresh draws, then the first different one in
// the list; `first` itself when the list holds no other picture.
std::shared_ptr<const Image> PickOther(Random& random, const std::vector<std::shared_ptr<const Image>>& sprites,
                                       const std::shared_ptr<const Image>& first)
{
    if (sprites.size() < 2)
    {
        Log::Warning("GameBgController: fewer than two flag sprites; both flags show the same one");
        return first;
    }
    for (int draw = 0; draw < GameBgController::maxRedraws; ++draw)
    {
        const auto* drawn = Pick(random, sprites);
        if (drawn == nullptr)
        {
            return nullptr;
        }
        // Pointers are compared, so two entries sharing one image count as the same picture. With
        // two different sprites and even draws, all eight draws miss about once in 256 times, and
        // the search below settles that case.
        if (*drawn != first)
        {
            return *drawn;
        }
    }
    const auto other = std::find_if(sprites.begin(), sprites.end(), [&](const auto& sprite) { return sprite != first; });
    if (other != sprites.end())
    {
        return *other;
    }
    Log::Warning("GameBgController: no two different flag sprites; both flags show the same one");
    return first;
}
}

void GameBgController::OnStart()
{
    Random& random = GetDevice().GetRandom();
    if (const auto* buildings = Pick(random, buildingsBg))
    {
        if (Node* node = buildings->Get())
        {
            // The other skylines are not switched off here, so they have to start inactive for
            // just one to show.
            node->SetActive(true);
        }
    }
    if (const auto* icon = Pick(random, flagIconsSprites); icon != nullptr && flagIcon0.Get() != nullptr)
    {
        flagIcon0->sprite = *icon;
    }
    std::shared_ptr<const Image> first;
    if (const auto* drawn = Pick(random, flagsSprites))
    {
        first = *drawn;
        if (UiImage* image = flagImage0.Get())
        {
            image->sprite = first;
        }
        if (UiImage* image = flagImage1.Get())
        {
            image->sprite = PickOther(random, flagsSprites, first);
        }
    }
    GetDevice().Destroy(this);
}
}
