/*
 * Decides what an online match plays: it draws the level type, grades each position and attaches
 * the mechanic that runs it. The name, the built check and the attaching all read the same entry,
 * so they agree for any level type. The draw uses a separate table, so a new match type needs both
 * an entry and a place in that table. Nothing is stored between calls.
 */
#include "game/online/OnlineMechanics.h"

#include "engine/app/CommandLine.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "game/data/EnumNames.h"
#include "game/online/ODynamic.h"
#include "game/online/ODynamicMemory.h"
#include "game/online/ODynamicLosedColor.h"
#include "game/online/ODynamicOneByFull.h"
#include "game/online/ODynamicOneByOne.h"
#include "game/online/ODynamicWichFlag.h"

#include <algorithm>

namespace pq
{
namespace
{
using Attacher = ODynamic* (*)(Node&);

// An entry made with {} has an empty name and a null attacher, which is how a level type without
// an online mechanic is shown.
struct Entry
{
    std::string_view mechanic;
    // Null while the mechanic is not built.
    Attacher attach;
};

Entry EntryOf(LEVELTYPE levelType)
{
    switch (levelType)
    {
    case LEVELTYPE::WichFlag:
        // The return type is spelled out so that the lambda converts to Attacher. Left to
        // deduction it would be a pointer to the derived class, and the conversion would not
        // compile.
        return {"ODynamicWichFlag", [](Node& node) -> ODynamic* { return node.AddComponent<ODynamicWichFlag>(); }};
    case LEVELTYPE::LostColor:
        return {"ODynamicLosedColor", [](Node& node) -> ODynamic* { return node.AddComponent<ODynamicLosedColor>(); }};
    case LEVELTYPE::OneByOne:
        return {"ODynamicOneByOne", [](Node& node) -> ODynamic* { return node.AddComponent<ODynamicOneByOne>(); }};
    case LEVELTYPE::OneByFull:
        return {"ODynamicOneByFull", [](Node& node) -> ODynamic* { return node.AddComponent<ODynamicOneByFull>(); }};
    case LEVELTYPE::Memory:
        return {"ODynamicMemory", [](Node& node) -> ODynamic* { return node.AddComponent<ODynamicMemory>(); }};
    default:
        return {};
    }
}
}

bool OnlineMechanics::IsMatchType(LEVELTYPE levelType)
{
    return std::find(drawTable.begin(), drawTable.end(), levelType) != drawTable.end();
}

std::string_view OnlineMechanics::MechanicName(LEVELTYPE levelType)
{
    return EntryOf(levelType).mechanic;
}

bool OnlineMechanics::IsBuilt(LEVELTYPE levelType)
{
    return EntryOf(levelType).attach != nullptr;
}

// Picks the first band whose last position is not below the given one. For OneByOne, position 7 is
// past 1 and 6 but within 9, so it gets band 2. Positions count from 0, so a band ending at -1 is
// passed over, and positions above 11 get VeryHard.
FLAG_DIFICULTY OnlineMechanics::PositionDificulty(LEVELTYPE levelType, int position)
{
    // The last position of each band, Easy to VeryHard; -1 for a band the mechanic never uses.
    std::array<int, 4> lastOf;
    switch (levelType)
    {
    case LEVELTYPE::Memory:
        lastOf = {-1, 3, 8, 11};
        break;
    case LEVELTYPE::OneByOne:
    case LEVELTYPE::OneByFull:
        lastOf = {1, 6, 9, 11};
        break;
    default:
        lastOf = {-1, 3, 7, 11};
        break;
    }
    for (size_t band = 0; band < lastOf.size(); ++band)
    {
        if (position <= lastOf[band])
        {
            // The cast needs the enumeration's values to run from 0 in the same order as the
            // bands.
            return static_cast<FLAG_DIFICULTY>(band);
        }
    }
    return FLAG_DIFICULTY::VeryHard;
}

LEVELTYPE OnlineMechanics::DrawLevelType(Device& device)
{
    if (GameOptions* options = device.Find<GameOptions>())
    {
        if (std::optional<std::string> named = options->Take("match-type"))
        {
            for (LEVELTYPE type : drawTable)
            {
                if (EnumName(type) == *named)
                {
                    return type;
                }
            }
            Log::Warning("--match-type \"", *named, "\" is not an online match type; the match type is drawn");
        }
    }
    // Relies on Range leaving out its upper end, so that five entries give an index from 0 to 4.
    return drawTable[static_cast<size_t>(device.GetRandom().Range(0, static_cast<int>(drawTable.size())))];
}

// A null result means the node was left unchanged, so the caller must be ready for a match without
// a mechanic.
ODynamic* OnlineMechanics::Attach(LEVELTYPE levelType, Node& node)
{
    const Entry entry = EntryOf(levelType);
    if (!entry.attach)
    {
        Log::Warning("online match: no online mechanic for ", EnumName(levelType),
            entry.mechanic.empty() ? std::string() : " (" + std::string(entry.mechanic) + " is not built)");
        return nullptr;
    }
    return entry.attach(node);
}
}
