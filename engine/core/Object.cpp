/*
 * Gives each live object a numbered slot in one process-wide table and recycles slots once their
 * objects die. The constructor claims a slot and copies its generation. The destructor advances
 * that generation, so Resolve turns away numbers saved earlier.
 */
#include "engine/core/Object.h"

#include <vector>

namespace pq
{
namespace
{
struct SlotEntry
{
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct SlotTable
{
    std::vector<SlotEntry> entries;
    std::vector<uint32_t> freeSlots;
};

SlotTable& Table()
{
    static SlotTable table;
    return table;
}
}

Object::Object()
{
    SlotTable& table = Table();
    if (table.freeSlots.empty())
    {
        slot = static_cast<uint32_t>(table.entries.size());
        table.entries.push_back({});
    }
    else
    {
        slot = table.freeSlots.back();
        table.freeSlots.pop_back();
    }
    SlotEntry& entry = table.entries[slot];
    entry.object = this;
    generation = entry.generation;
}

// Clears the entry before the slot is offered for reuse. A slot that dies at generation 1 returns
// at 2, so Resolve(slot, 1) gives null even with a new object there.
Object::~Object()
{
    SlotTable& table = Table();
    SlotEntry& entry = table.entries[slot];
    entry.object = nullptr;
    // Generation 0 is reserved for empty handles.
    entry.generation = entry.generation + 1 == 0 ? 1 : entry.generation + 1;
    table.freeSlots.push_back(slot);
}

Object* Object::Resolve(uint32_t slot, uint32_t generation)
{
    SlotTable& table = Table();
    if (slot >= table.entries.size())
    {
        return nullptr;
    }
    const SlotEntry& entry = table.entries[slot];
    return entry.generation == generation ? entry.object : nullptr;
}
}
