#include "platform/links/FakeLinkOpener.h"

namespace pq::platform
{
bool FakeLinkOpener::Open(const std::string& url)
{
    opened.push_back(url);
    return answer;
}
}
