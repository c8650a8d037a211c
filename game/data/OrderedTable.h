#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace pq
{
// A table keyed by text that iterates in insertion order, as the save files list their entries.
// Values stay where they are when entries are added, so callers may keep references to them.
template <class V>
class OrderedTable
{
public:
    using Entry = std::pair<const std::string, V>;

    V* Find(std::string_view key)
    {
        auto it = index.find(std::string(key));
        return it == index.end() ? nullptr : &entries[it->second].second;
    }
    const V* Find(std::string_view key) const
    {
        auto it = index.find(std::string(key));
        return it == index.end() ? nullptr : &entries[it->second].second;
    }
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }

    // Adds the entry at the end unless the key is present; returns the value under the key and
    // whether it was added.
    std::pair<V*, bool> Insert(std::string key, V value)
    {
        if (V* existing = Find(key))
        {
            return {existing, false};
        }
        index.emplace(key, entries.size());
        entries.emplace_back(std::move(key), std::move(value));
        return {&entries.back().second, true};
    }

    size_t Size() const { return entries.size(); }
    bool Empty() const { return entries.empty(); }
    void Clear()
    {
        entries.clear();
        index.clear();
    }

    auto begin() { return entries.begin(); }
    auto end() { return entries.end(); }
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

private:
    std::deque<Entry> entries;
    std::unordered_map<std::string, size_t> index;
};
}
