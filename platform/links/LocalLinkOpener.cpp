/*
 * Classifies a link, turns it into a page the desktop can show and hands that to the launcher,
 * which is SDL unless the caller supplied another. Refused links never reach the launcher. The
 * result is the launcher's own answer, so true means the page was handed over, not that it loaded.
 */
#include "platform/links/LocalLinkOpener.h"

#include "engine/core/Log.h"
#include "platform/core/WebAddress.h"

#include <SDL.h>

#include <cctype>

namespace pq::platform
{
namespace
{
// Gives the log a short label without the rest of the link: "MailTo:x" becomes "mailto", "a b:x"
// becomes "unreadable", and text with no colon in its first 33 characters becomes "none".
std::string SchemeOf(const std::string& url)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 32)
    {
        return "none";
    }
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (!std::isalnum(byte) && c != '+' && c != '-' && c != '.')
        {
            return "unreadable";
        }
        c = static_cast<char>(std::tolower(byte));
    }
    return scheme;
}
}

LocalLinkOpener::LocalLinkOpener() : launcher(&LocalLinkOpener::OpenWithSdl)
{
}

LocalLinkOpener::LocalLinkOpener(Launcher linkLauncher) : launcher(std::move(linkLauncher))
{
}

bool LocalLinkOpener::OpenWithSdl(const std::string& url)
{
    if (SDL_OpenURL(url.c_str()) != 0)
    {
        Log::Warning("Links: the system could not open the page: ", SDL_GetError());
        return false;
    }
    return true;
}

bool LocalLinkOpener::Open(const std::string& url)
{
    switch (ClassifyLink(url))
    {
    case LinkKind::Web:
        // Parse can be dereferenced here because ClassifyLink answers Web only after parsing the
        // same text successfully.
        Log::Info("Links: opening a page on ", WebAddress::Parse(url)->Redacted());
        // An empty launcher answers false; calling an empty std::function would throw.
        return launcher && launcher(url);
    case LinkKind::Store:
    {
        // The desktop has no store application: its web page shows the same page.
        const std::string page = StoreWebAddress(url);
        Log::Info("Links: no handler for store link ", url, "; opening its web page");
        return launcher && launcher(page);
    }
    case LinkKind::Refused:
        break;
    }
    Log::Warning("Links: refused to open a link with the scheme \"", SchemeOf(url), "\"");
    return false;
}
}
