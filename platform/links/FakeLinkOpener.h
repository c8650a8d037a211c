#pragma once

#include "platform/links/LinkOpener.h"

#include <vector>

namespace pq::platform
{
// Test stand-in: records every link asked for, opens nothing, answers `answer`.
class FakeLinkOpener : public LinkOpener
{
public:
    bool Open(const std::string& url) override;

    std::vector<std::string> opened;
    bool answer = true;
};
}
