#pragma once

#include "platform/apps/InstalledApps.h"

#include <set>
#include <vector>

namespace pq::platform
{
// The desktop has no phone apps: the installed ones are those listed in the section
// "installedApps" of platform.json (["com.whatsapp"]), none by default.
class LocalInstalledApps : public InstalledApps
{
public:
    LocalInstalledApps() = default;
    explicit LocalInstalledApps(const std::vector<std::string>& packageIds);
    bool IsInstalled(const std::string& packageId) const override;

private:
    std::set<std::string, std::less<>> installed;
};
}
