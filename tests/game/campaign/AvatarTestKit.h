#pragma once

#include "engine/core/Device.h"
#include "engine/ui/UiImage.h"
#include "game/data/StorageManager.h"
#include "game/scenes/PersistentManagers.h"
#include "game/stage/Flag.h"
#include "game/stage/FlagFactory.h"
#include "platform/PlatformServices.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pq::avatartest
{
// Colours of the palette the avatar tests paint with.
inline constexpr Color red{210, 16, 52, 255};
inline constexpr Color blue{0, 56, 168, 255};

// The colours a flag's regions show, in region order.
inline std::vector<Color> Shown(const Flag& flag)
{
    std::vector<Color> colors;
    for (const ColorMapping& region : flag.ColorMap())
    {
        colors.push_back(region.image.Get() != nullptr ? region.image->color : Color::Clear());
    }
    return colors;
}

// The start (grey) colours of a flag type, read from a flag made for the purpose and destroyed.
inline std::vector<Color> StartColors(Device& device, FLAG_TYPE type)
{
    Flag* flag = FlagFactory::Create(device, type);
    flag->SetupStartColor(false);
    std::vector<Color> colors = Shown(*flag);
    device.Destroy(&flag->GetNode());
    return colors;
}

inline std::vector<Color> TrueColors(Device& device, FLAG_TYPE type)
{
    Flag* flag = FlagFactory::Create(device, type);
    std::vector<Color> colors;
    for (const ColorMapping& region : flag->ColorMap())
    {
        colors.push_back(region.color);
    }
    device.Destroy(&flag->GetNode());
    return colors;
}

// A harness with the platform's fakes and the persistent managers, as a scene entered directly
// makes them.
class AvatarTest : public ::testing::Test
{
public:
    AvatarTest() : fakes(platform::InstallFakeServices(harness.GetDevice())) {}

    Device& GetDevice() { return harness.GetDevice(); }
    StorageManager& Store()
    {
        EnsurePersistentManagers(GetDevice());
        harness.Step();
        return *StorageManager::Instance();
    }
    // Stores a collection and an avatar as an earlier run left them.
    void Own(const std::vector<FLAG_TYPE>& flags) { Store().SaveUserFlagsData(flags); }
    void SaveAvatar(FLAG_TYPE type, const std::vector<std::pair<std::string, Color>>& paths)
    {
        PaintedFlag painted;
        painted.flagType = type;
        for (const auto& [name, color] : paths)
        {
            painted.regions.push_back({name, color});
        }
        Store().SaveCustomFlag(painted);
    }
    std::string Scene() { return GetDevice().ActiveSceneName(); }
    std::vector<std::string> Sounds(std::string_view clip)
    {
        std::vector<std::string> found;
        for (const RecordedEvent& event : harness.Events().OfKind("sound"))
        {
            if (event.detail == clip)
            {
                found.push_back(event.detail);
            }
        }
        return found;
    }

    GameHarness harness;
    platform::FakeServices fakes;
};
}
