#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pq::platform
{
// An address split by libcurl's URL parser, for the checks the services make before they open
// or fetch anything. Only the scheme and the host are kept: they are what may be logged, since a
// path or a query can carry a key.
struct WebAddress
{
    std::string scheme;
    std::string host;

    // None for text that is not an absolute address with a host, or that holds blanks or
    // control characters. The scheme comes back lower-case.
    static std::optional<WebAddress> Parse(std::string_view text);
    bool IsHttp() const { return scheme == "http" || scheme == "https"; }
    // "https://example.org", for the log.
    std::string Redacted() const { return scheme + "://" + host; }
};
}
