#pragma once

#include <string>
#include <string_view>

namespace pq::platform
{
enum class LinkKind
{
    // An http(s) address with a host.
    Web,
    // "market://details?id=" and a package id: the application store's page of an app.
    Store,
    // Anything else, never opened.
    Refused
};

LinkKind ClassifyLink(std::string_view url);

// The web address of the store page a store link names ("market://details?id=ID"); empty for
// anything that is not a store link.
std::string StoreWebAddress(std::string_view storeLink);

// Opens web pages and store pages for the game (terms, privacy, credits, the store page, the
// social network's page). Open answers whether the link was handed to a handler; nothing is
// reported to the player when it was not.
class LinkOpener
{
public:
    virtual ~LinkOpener() = default;
    virtual bool Open(const std::string& url) = 0;
};
}
