/*
 * Builds the lists of eligible answers by filtering, before anything is drawn. AskableFlags lists
 * the flag types that have data; OtherFlags and WrongFlags start from that list and remove
 * whatever could pass for the right answer, while WrongContinents filters a fixed set of five. No
 * state is kept between calls. A list can come back short or even empty, which DrawDistinct
 * answers with fewer draws.
 */
#include "game/mechanics/QuizDraw.h"

#include "game/data/LocalizationManager.h"
#include "game/data/LookAlikeFlags.h"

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

std::vector<FLAG_TYPE> QuizDraw::OtherFlags(FLAG_TYPE shown, const std::vector<FLAG_TYPE>& excluded,
    const LocalizationManager& localization)
{
    const LookAlikeFlags& lookAlikes = LookAlikeFlags::Current();
    std::vector<FLAG_TYPE> flags = AskableFlags(localization);
    std::erase_if(flags, [&](FLAG_TYPE flag) {
        return flag == shown || lookAlikes.LookAlike(flag, shown) || Contains(excluded, flag);
    });
    return flags;
}

std::vector<FLAG_TYPE> QuizDraw::WrongFlags(const FlagDO& shown, bool capital, const LocalizationManager& localization)
{
    const std::vector<FLAG_TYPE>& shared = capital ? shown.CapitalSharedWith() : shown.NameSharedWith();
    const std::string& right = capital ? shown.CapitalCity() : shown.Name();
    const LookAlikeFlags& lookAlikes = LookAlikeFlags::Current();
    std::vector<FLAG_TYPE> flags = AskableFlags(localization);
    // Flags left here can still share a text with each other; DrawDistinct drops those when it is
    // given `text`.
    std::erase_if(flags, [&](FLAG_TYPE flag) {
        if (flag == shown.Flag() || lookAlikes.LookAlike(flag, shown.Flag()) || Contains(shared, flag))
        {
            return true;
        }
        const std::shared_ptr<const FlagDO> data = localization.GetFlagData(flag);
        // Catches a match the shared list does not name: if two records both give "Kingston" as
        // capital and neither lists the other, the equal text still removes the flag. The
        // comparison is exact, so a different spelling stays in.
        return data == nullptr || (capital ? data->CapitalCity() : data->Name()) == right;
    });
    return flags;
}

std::vector<FLAG_CONTINENT> QuizDraw::WrongContinents(const FlagDO& shown, const LocalizationManager& localization)
{
    // Repeats in this list do no harm, as it is only searched. A European flag with Asia as its
    // other continent and a look-alike from Oceania leaves Africa and America.
    std::vector<FLAG_CONTINENT> excluded = shown.OtherContinents();
    excluded.push_back(shown.FlagGroup());
    for (FLAG_TYPE alike : LookAlikeFlags::Current().Of(shown.Flag()))
    {
        if (const std::shared_ptr<const FlagDO> data = localization.GetFlagData(alike))
        {
            excluded.push_back(data->FlagGroup());
        }
    }
    std::vector<FLAG_CONTINENT> continents;
    for (FLAG_CONTINENT continent :
        {FLAG_CONTINENT::Africa, FLAG_CONTINENT::America, FLAG_CONTINENT::Asia, FLAG_CONTINENT::Europe, FLAG_CONTINENT::Oceania})
    {
        if (std::find(excluded.begin(), excluded.end(), continent) == excluded.end())
        {
            continents.push_back(continent);
        }
    }
    return continents;
}
}
