/*
 * Checks the characters of an address, lets libcurl split it, and copies out the scheme and host.
 * The parser handle is released on each return path by its smart pointer.
 */
#include "platform/core/WebAddress.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace pq::platform
{
namespace
{
struct UrlDeleter
{
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

std::optional<std::string> Part(CURLU* url, CURLUPart part)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr)
    {
        return std::nullopt;
    }
    // The text belongs to libcurl, so it is copied and then released with curl_free.
    std::string value(text);
    curl_free(text);
    return value;
}
}

std::optional<WebAddress> WebAddress::Parse(std::string_view text)
{
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // The cast keeps bytes above 0x7f from turning negative, so UTF-8 text passes this test.
        return byte > 0x20 && byte != 0x7f;
    });
    if (text.empty() || !plain)
    {
        return std::nullopt;
    }
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url)
    {
        return std::nullopt;
    }
    // A string view need not end in a null character, which libcurl requires.
    const std::string owned(text);
    if (curl_url_set(url.get(), CURLUPART_URL, owned.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    {
        return std::nullopt;
    }
    std::optional<std::string> scheme = Part(url.get(), CURLUPART_SCHEME);
    std::optional<std::string> host = Part(url.get(), CURLUPART_HOST);
    if (!scheme || !host || host->empty())
    {
        return std::nullopt;
    }
    std::transform(scheme->begin(), scheme->end(), scheme->begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return WebAddress{std::move(*scheme), std::move(*host)};
}
}
