#include "game/mechanics/QuizDraw.h"

#include "game/data/LocalizationManager.h"

namespace pq
{
namespace
{
bool Contains(const std::vector<FLAG_TYPE>& list, FLAG_TYPE flag)
{
    return std::find(list.begin(), list.end(), flag) != list.end();
}
}

std::vector<FLAG_TYPE> QuizDraw::AskableFlags(const LocalizationManager& localization)
{
    std::vector<FLAG_TYPE> flags;
    for (int i = 0; i < EnumSize<FLAG_TYPE>(); ++i)
    {
        const auto flag = static_cast<FLAG_TYPE>(i);
        if (localization.GetFlagData(flag) != nullptr)
        {
            flags.push_back(flag);
        }
    }
    return flags;
}

bool QuizDraw::SamePicture(FLAG_TYPE a, FLAG_TYPE b)
{
    return (a == FLAG_TYPE::Romania && b == FLAG_TYPE::Chad) || (a == FLAG_TYPE::Chad && b == FLAG_TYPE::Romania);
}

std::vector<FLAG_TYPE> QuizDraw::OtherFlags(FLAG_TYPE shown, const std::vector<FLAG_TYPE>& excluded,
    const LocalizationManager& localization)
{
    std::vector<FLAG_TYPE> flags = AskableFlags(localization);
    std::erase_if(flags, [&](FLAG_TYPE flag) { return flag == shown || SamePicture(flag, shown) || Contains(excluded, flag); });
    return flags;
}

std::vector<FLAG_TYPE> QuizDraw::WrongFlags(const FlagDO& shown, bool capital, const LocalizationManager& localization)
{
    const std::vector<FLAG_TYPE>& shared = capital ? shown.CapitalSharedWith() : shown.NameSharedWith();
    const std::string& right = capital ? shown.CapitalCity() : shown.Name();
    std::vector<FLAG_TYPE> flags = AskableFlags(localization);
    std::erase_if(flags, [&](FLAG_TYPE flag) {
        if (flag == shown.Flag() || SamePicture(flag, shown.Flag()) || Contains(shared, flag))
        {
            return true;
        }
        const std::shared_ptr<const FlagDO> data = localization.GetFlagData(flag);
        return data == nullptr || (capital ? data->CapitalCity() : data->Name()) == right;
    });
    return flags;
}

std::vector<FLAG_CONTINENT> QuizDraw::WrongContinents(const FlagDO& shown)
{
    std::vector<FLAG_CONTINENT> continents;
    for (FLAG_CONTINENT continent :
        {FLAG_CONTINENT::Africa, FLAG_CONTINENT::America, FLAG_CONTINENT::Asia, FLAG_CONTINENT::Europe, FLAG_CONTINENT::Oceania})
    {
        const auto& others = shown.OtherContinents();
        const bool twinsContinent = (shown.Flag() == FLAG_TYPE::Romania && continent == FLAG_CONTINENT::Africa) ||
            (shown.Flag() == FLAG_TYPE::Chad && continent == FLAG_CONTINENT::Europe);
        if (continent != shown.FlagGroup() && !twinsContinent && std::find(others.begin(), others.end(), continent) == others.end())
        {
            continents.push_back(continent);
        }
    }
    return continents;
}
}
