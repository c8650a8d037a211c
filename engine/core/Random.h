#pragma once

#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace pq
{
struct Guid
{
    std::array<uint8_t, 16> bytes{};
    std::string ToString() const;
    friend auto operator<=>(const Guid&, const Guid&) = default;
};

// The device's one random source. Seeded by tests and by --seed; the game seeds it from the
// system otherwise. Integer ranges exclude the upper bound.
class Random
{
public:
    explicit Random(uint64_t seed = 0);
    void Seed(uint64_t seed);
    static uint64_t SystemSeed();

    uint64_t Next();
    // Uniform in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    float Range(float minInclusive, float maxInclusive);
    double Value01();
    Guid NewGuid();

    // Orders the list on fresh GUIDs, as the game's shuffles do.
    template <class T>
    void Shuffle(std::vector<T>& items)
    {
        std::vector<std::pair<Guid, size_t>> keys;
        keys.reserve(items.size());
        for (size_t i = 0; i < items.size(); ++i)
        {
            keys.emplace_back(NewGuid(), i);
        }
        std::sort(keys.begin(), keys.end());
        std::vector<T> shuffled;
        shuffled.reserve(items.size());
        for (const auto& key : keys)
        {
            shuffled.push_back(std::move(items[key.second]));
        }
        items = std::move(shuffled);
    }

private:
    uint64_t state[4];
};
}
