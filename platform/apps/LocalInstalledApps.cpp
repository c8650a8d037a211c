/*
 * Answers from a set built once from the given list, so duplicate ids collapse and a lookup needs
 * the exact id.
 */
#include "platform/apps/LocalInstalledApps.h"

namespace pq::platform
{
LocalInstalledApps::LocalInstalledApps(const std::vector<std::string>& packageIds) : installed(packageIds.begin(), packageIds.end())
{
}

bool LocalInstalledApps::IsInstalled(const std::string& packageId) const
{
    return installed.contains(packageId);
}
}
