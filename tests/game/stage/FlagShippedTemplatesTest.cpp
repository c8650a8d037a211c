#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "game/data/ColorLibrary.h"
#include "game/data/LocalizationManager.h"
#include "game/stage/Flag.h"
#include "game/stage/FlagFactory.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace pq
{
namespace
{
// Every compiled flag of the build becomes a template the mechanics can play: it builds without
// a complaint, and a touch at each region's anchor reaches that region through the probe.
TEST(FlagShippedTemplates, EveryFlagBuildsAndEachAnchorTouchesItsOwnRegion)
{
    GameHarness game;
    Device& device = game.GetDevice();
    if (!device.GetResources().Exists("Flags/Italy/flag"))
    {
        GTEST_SKIP() << "the build has no compiled flags";
    }
    device.BeginCreationBatch();
    device.CreateNode("ColorLibrary")->AddComponent<ColorLibrary>();
    device.CreateNode("LocalizationManager")->AddComponent<LocalizationManager>()->deviceLanguage = LocalizationManager::English;
    device.EndCreationBatch();
    game.Log().Clear();

    for (int type = 0; type < EnumSize<FLAG_TYPE>(); ++type)
    {
        const std::string name(EnumName(static_cast<FLAG_TYPE>(type)));
        SCOPED_TRACE(name);
        Flag* flag = FlagFactory::Create(device, type);
        ASSERT_NE(flag, nullptr);
        flag->SetupStartColor(false);
        ASSERT_FALSE(flag->ColorMap().empty());
        EXPECT_TRUE(flag->GetLosedColor());
        EXPECT_GE(flag->FakeMaps().size(), 3u);
        for (const ColorMapping& region : flag->ColorMap())
        {
            const Node& regionNode = region.image->GetNode();
            ASSERT_NE(region.target3d.Get(), nullptr);
            Collider2D* hit = Physics2D::Probe(device, region.target3d->WorldPosition());
            EXPECT_TRUE(hit != nullptr && &hit->GetNode() == &regionNode) << regionNode.Name();
        }
        device.Destroy(&flag->GetNode());
        game.Step();
    }
    for (const LogEntry& entry : game.Log().Entries())
    {
        EXPECT_LT(entry.level, LogLevel::Warning) << entry.message;
    }
}
}
}
