#pragma once

#include "platform/links/LinkOpener.h"

#include <string>
#include <vector>

namespace pq::platform
{
// Test stand-in: records every link asked for, opens nothing, answers `answer` (false for a link
// that begins with one of `refusedPrefixes`).
class FakeLinkOpener : public LinkOpener
{
public:
    bool Open(const std::string& url) override;

    std::vector<std::string> opened;
    bool answer = true;
    std::vector<std::string> refusedPrefixes;
};
}
