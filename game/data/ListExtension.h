#pragma once

#include "engine/core/Device.h"
#include "engine/core/Random.h"

#include <vector>

namespace pq
{
// The game's list shuffle: a new list holding the same elements ordered on fresh random GUIDs.
// The list passed in is left as it is. Without a random source it draws from the current device.
class ListExtension
{
public:
    template <class T>
    static std::vector<T> RandomizeList(const std::vector<T>& list, Random& random)
    {
        std::vector<T> shuffled = list;
        random.Shuffle(shuffled);
        return shuffled;
    }

    template <class T>
    static std::vector<T> RandomizeList(const std::vector<T>& list)
    {
        return RandomizeList(list, Device::Current().GetRandom());
    }
};
}
