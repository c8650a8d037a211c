#pragma once

#include <string>

namespace pq::platform
{
// The operating system's package manager, asked whether an app (by package id) is installed.
// An error while asking answers false.
class InstalledApps
{
public:
    virtual ~InstalledApps() = default;
    virtual bool IsInstalled(const std::string& packageId) const = 0;
};
}
