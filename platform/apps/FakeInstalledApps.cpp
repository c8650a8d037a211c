/*
 * Records the package id asked about, then looks it up in a set.
 */
#include "platform/apps/FakeInstalledApps.h"

namespace pq::platform
{
bool FakeInstalledApps::IsInstalled(const std::string& packageId) const
{
    queries.push_back(packageId);
    return installed.contains(packageId);
}
}
