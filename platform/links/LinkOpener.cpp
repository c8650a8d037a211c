/*
 * Sorts link text into store, web or refused, and rewrites store links as web addresses. The store
 * prefix is tested first and settles the matter: with a bad id the link is refused, not tried as a
 * web address.
 */
#include "platform/links/LinkOpener.h"

#include "platform/core/WebAddress.h"

#include <algorithm>
#include <cctype>

namespace pq::platform
{
namespace
{
constexpr std::string_view storePrefix = "market://details?id=";
constexpr std::string_view storeWebPrefix = "https://apps.morvane.games/store/apps/details?id=";

bool IsPackageId(std::string_view id)
{
    // The unsigned char parameter keeps isalnum defined for bytes above 127. An id such as
    // "a.b&x=1" fails at '&', so it cannot add parameters to the store's web address.
    return !id.empty() && id.size() <= 255 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_';
    });
}
}

LinkKind ClassifyLink(std::string_view url)
{
    if (url.size() > 4096)
    {
        return LinkKind::Refused;
    }
    if (url.starts_with(storePrefix))
    {
        return IsPackageId(url.substr(storePrefix.size())) ? LinkKind::Store : LinkKind::Refused;
    }
    std::optional<WebAddress> address = WebAddress::Parse(url);
    return address && address->IsHttp() ? LinkKind::Web : LinkKind::Refused;
}

std::string StoreWebAddress(std::string_view storeLink)
{
    if (ClassifyLink(storeLink) != LinkKind::Store)
    {
        return {};
    }
    return std::string(storeWebPrefix) + std::string(storeLink.substr(storePrefix.size()));
}
}
