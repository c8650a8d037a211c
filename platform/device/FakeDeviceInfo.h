/*
 * Serves device answers straight from public fields, so a changed field shows in the next call.
 */
#pragma once

#include "engine/core/Version.h"
#include "platform/device/DeviceInfo.h"

namespace pq::platform
{
// Test stand-in: every answer is a field the test sets.
class FakeDeviceInfo : public DeviceInfo
{
public:
    std::string Name() const override { return name; }
    std::string UniqueId() const override { return uniqueId; }
    std::string AppVersion() const override { return appVersion; }
    SystemLanguage Language() const override { return language; }
    ScreenSize Screen() const override { return screen; }
    // Only remembers the last request, which a test can read back; no real screen is affected.
    void SetKeepScreenOn(bool keepOn) override { keepScreenOn = keepOn; }

    std::string name = "Test Device";
    // Has the dashed 8-4-4-4-12 layout of the identifiers the local service makes.
    std::string uniqueId = "00000000-0000-4000-8000-000000000000";
    std::string appVersion = EngineVersion();
    SystemLanguage language = SystemLanguage::English;
    ScreenSize screen{1080, 1920};
    bool keepScreenOn = false;
};
}
