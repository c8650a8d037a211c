#pragma once

#include "platform/links/LinkOpener.h"

#include <functional>

namespace pq::platform
{
// Opens web pages in the system's browser through SDL_OpenURL, which starts the desktop's
// opener directly, never through a shell. Store links have no handler on the desktop: their
// store's web page opens instead. Every other link is refused and logged by its scheme alone. The launcher can be
// replaced (tests), so that nothing real opens.
class LocalLinkOpener : public LinkOpener
{
public:
    using Launcher = std::function<bool(const std::string& url)>;

    LocalLinkOpener();
    explicit LocalLinkOpener(Launcher launcher);
    bool Open(const std::string& url) override;

    static bool OpenWithSdl(const std::string& url);

private:
    Launcher launcher;
};
}
