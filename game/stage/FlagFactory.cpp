/*
 * Turns a flag type number into a template name and then into a live flag, checking the number
 * before a name exists.
 */
#include "game/stage/FlagFactory.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/data/EnumNames.h"
#include "game/stage/Flag.h"
#include "game/stage/FlagTemplateBuilder.h"

namespace pq
{
std::optional<std::string> FlagFactory::TemplateName(int64_t flagType)
{
    const std::optional<FLAG_TYPE> type = EnumFromInt<FLAG_TYPE>(flagType);
    if (!type)
    {
        Log::Error("Flag type ", flagType, " is outside the ", EnumSize<FLAG_TYPE>(), " flag types; no flag is made");
        return std::nullopt;
    }
    return std::string(FlagTemplateBuilder::family) + std::string(EnumName(*type));
}

Flag* FlagFactory::Create(Device& device, int64_t flagType, Node* parent)
{
    const std::optional<std::string> name = TemplateName(flagType);
    if (!name)
    {
        return nullptr;
    }
    Node* root = device.Instantiate(*name, parent);
    // A failed instantiation and a root without a Flag both end as null, so callers have one value
    // to test.
    return root != nullptr ? root->GetComponent<Flag>() : nullptr;
}
}
