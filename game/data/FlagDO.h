#pragma once

#include "engine/json/JsonRecord.h"
#include "game/data/GameEnumerations.h"

#include <string>
#include <utility>
#include <vector>

namespace pq
{
// A flag's data in one language: the country's name, its capital and its continent. The last
// three lists name what would also be a right answer to a question about the flag: the flags
// whose capital or name reads the same in this language, and the other continents it lies on.
struct FlagDO
{
    FLAG_TYPE flag = FLAG_TYPE::Abkhazia;
    std::string name;
    std::string capitalCity;
    FLAG_CONTINENT flagGroup = FLAG_CONTINENT::None;
    std::vector<FLAG_TYPE> capitalSharedWith;
    std::vector<FLAG_TYPE> nameSharedWith;
    std::vector<FLAG_CONTINENT> otherContinents;
    PQ_RECORD(flag, name, capitalCity, flagGroup, capitalSharedWith, nameSharedWith, otherContinents)

    FlagDO() = default;
    FlagDO(FLAG_TYPE flagType, std::string flagName, std::string capital, FLAG_CONTINENT group)
        : flag(flagType), name(std::move(flagName)), capitalCity(std::move(capital)), flagGroup(group)
    {
    }

    FLAG_TYPE Flag() const { return flag; }
    const std::string& Name() const { return name; }
    const std::string& CapitalCity() const { return capitalCity; }
    FLAG_CONTINENT FlagGroup() const { return flagGroup; }
    const std::vector<FLAG_TYPE>& CapitalSharedWith() const { return capitalSharedWith; }
    const std::vector<FLAG_TYPE>& NameSharedWith() const { return nameSharedWith; }
    const std::vector<FLAG_CONTINENT>& OtherContinents() const { return otherContinents; }
};

// A flag-data file "Languages/flagsData_<id>": one entry per flag, in file order.
struct FlagsData
{
    std::vector<FlagDO> flags;
    PQ_RECORD(flags)
};
}
