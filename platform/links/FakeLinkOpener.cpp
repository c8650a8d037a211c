/*
 * Notes each link before judging it, so refused links appear in the record too.
 */
#include "platform/links/FakeLinkOpener.h"

namespace pq::platform
{
bool FakeLinkOpener::Open(const std::string& url)
{
    opened.push_back(url);
    for (const std::string& prefix : refusedPrefixes)
    {
        if (url.starts_with(prefix))
        {
            return false;
        }
    }
    return answer;
}
}
