/*
 * Maps a flag to the flag whose layout it shares by a linear search through a constant table.
 */
#include "game/data/AvatarTemplates.h"

#include <utility>

namespace pq
{
namespace
{
using enum FLAG_TYPE;

// (flag, its template); a template maps onto itself through the fall-through.
constexpr std::pair<FLAG_TYPE, FLAG_TYPE> layoutGroups[] = {
    {Austria, Armenia}, {Bolivia, Armenia}, {Estonia, Armenia}, {Gabon, Armenia}, {Germany, Armenia},
    {Hungary, Armenia}, {Lithuania, Armenia}, {Luxembourg, Armenia}, {Netherlands, Armenia}, {Russia, Armenia},
    {SierraLeone, Armenia}, {SouthOssetia, Armenia}, {Yemen, Armenia},
    {Chad, Belgium}, {CoteIvore, Belgium}, {France, Belgium}, {Guinea, Belgium}, {Ireland, Belgium},
    {Italy, Belgium}, {Mali, Belgium}, {Nigeria, Belgium}, {Romania, Belgium},
    {Finland, Denmark}, {Sweden, Denmark},
    {Gambia, Botswana},
    {Monaco, Indonesia},
    {Niger, Laos},
    {Norway, Iceland},
    {Palau, Bangladesh},
    {Qatar, Bahrain},
    {Senegal, Cameroon},
    {Sudan, Palestine},
    {Thailand, CostaRica},
    {Transnistria, Latvia},
    {Vietnam, Somalia},
    {Madagascar, Benin},
};
}

FLAG_TYPE AvatarTemplates::GetConvertedFlagType(FLAG_TYPE flag)
{
    // One lookup is enough because no template on the right is also a member on the left: France
    // gives Belgium, and Belgium, not being a member, gives itself. A new row must keep to this,
    // or the search would stop at a flag that has a template of its own.
    for (const auto& [member, templateFlag] : layoutGroups)
    {
        if (member == flag)
        {
            return templateFlag;
        }
    }
    return flag;
}
}
