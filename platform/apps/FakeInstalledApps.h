#pragma once

#include "platform/apps/InstalledApps.h"

#include <set>
#include <vector>

namespace pq::platform
{
// Test stand-in: the apps the test installs, and every package id asked about.
class FakeInstalledApps : public InstalledApps
{
public:
    bool IsInstalled(const std::string& packageId) const override;

    std::set<std::string> installed;
    mutable std::vector<std::string> queries;
};
}
