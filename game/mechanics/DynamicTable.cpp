/*
 * Translates a level type into a mechanic's name and a function that adds that mechanic to a node.
 * A single switch yields both, and the name query, the built query and the attach call read it
 * afresh each time, so their answers agree and no state is kept between calls. An entry has a name
 * and a function, a name alone, or neither; Attach adds a component in the first case and returns
 * null in the other two. Install passes the three functions on as plain pointers.
 */
#include "game/mechanics/DynamicTable.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "game/mechanics/DynamicComboPoints.h"
#include "game/mechanics/DynamicLosedColor.h"
#include "game/mechanics/DynamicMultiFlags.h"
#include "game/mechanics/DynamicOneByFull.h"
#include "game/mechanics/DynamicOneByOne.h"
#include "game/mechanics/DynamicWichColorIncorrect.h"
#include "game/stage/LevelMechanics.h"

namespace pq
{
namespace
{
using Attacher = Dynamic* (*)(Node&);

// Each instantiation has the same signature whatever component it adds, which lets one function
// pointer type stand for different mechanics.
template <class T>
Dynamic* AttachAs(Node& node)
{
    return node.AddComponent<T>();
}

struct Entry
{
    // Views a string literal, so the name stays valid after the entry, which is returned by value,
    // is gone.
    std::string_view mechanic;
    // Null while the mechanic is not built.
    Attacher attach;
};

// Thirteen level types name one of the eleven mechanics (capital, country and continent share
// one); Basic, GraphicHints, BadColor, MultiPalette and Random name none.
Entry EntryOf(LEVELTYPE levelType)
{
    switch (levelType)
    {
    case LEVELTYPE::LostColor:
        return {"DynamicLosedColor", &AttachAs<DynamicLosedColor>};
    case LEVELTYPE::Memory:
        return {"DynamicMemory", nullptr};
    case LEVELTYPE::Question:
        return {"DynamicQuestion", nullptr};
    case LEVELTYPE::CapitalOf:
    case LEVELTYPE::CountryOf:
    case LEVELTYPE::ContinentOf:
        return {"DynamicDataButton", nullptr};
    case LEVELTYPE::WichCorrect:
        return {"DynamicWichCorrect", nullptr};
    case LEVELTYPE::OneByOne:
        return {"DynamicOneByOne", &AttachAs<DynamicOneByOne>};
    case LEVELTYPE::ComboPoints:
        return {"DynamicComboPoints", &AttachAs<DynamicComboPoints>};
    case LEVELTYPE::WichColorIncorrect:
        return {"DynamicWichColorIncorrect", &AttachAs<DynamicWichColorIncorrect>};
    case LEVELTYPE::MultiFlags:
        return {"DynamicMultiFlags", &AttachAs<DynamicMultiFlags>};
    case LEVELTYPE::OneByFull:
        return {"DynamicOneByFull", &AttachAs<DynamicOneByFull>};
    case LEVELTYPE::WichFlag:
        return {"DynamicWichFlag", nullptr};
    // Spelled out instead of left to a default, so a compiler that warns about unhandled
    // enumerators can point at a newly added level type.
    case LEVELTYPE::Basic:
    case LEVELTYPE::GraphicHints:
    case LEVELTYPE::BadColor:
    case LEVELTYPE::MultiPalette:
    case LEVELTYPE::Random:
        break;
    }
    return {{}, nullptr};
}
}

std::string_view DynamicTable::MechanicName(LEVELTYPE levelType)
{
    return EntryOf(levelType).mechanic;
}

bool DynamicTable::IsBuilt(LEVELTYPE levelType)
{
    return EntryOf(levelType).attach != nullptr;
}

Dynamic* DynamicTable::Attach(LEVELTYPE levelType, Node& node)
{
    const Entry entry = EntryOf(levelType);
    // Tested before the function pointer: a type without a mechanic has a null function too, and
    // would otherwise be logged as a mechanic that is not built yet, with an empty name.
    if (entry.mechanic.empty())
    {
        Log::Info("Level type ", EnumName(levelType), " names no mechanic; the stage idles");
        return nullptr;
    }
    if (entry.attach == nullptr)
    {
        Log::Warning("The mechanic ", entry.mechanic, " of level type ", EnumName(levelType),
            " is not built yet; nothing is attached and the stage idles");
        return nullptr;
    }
    return entry.attach(node);
}

void DynamicTable::Install()
{
    LevelMechanics::Install({&DynamicTable::MechanicName, &DynamicTable::IsBuilt, &DynamicTable::Attach});
}
}
