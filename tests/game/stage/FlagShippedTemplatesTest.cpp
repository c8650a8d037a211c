#include "engine/physics/Collider2D.h"
#include "engine/physics/MaskCollider.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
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
// False when the build has no compiled flags; otherwise the device gets what flags are built with.
bool ReadyForShippedFlags(Device& device)
{
    if (!device.GetResources().Exists("Flags/Italy/flag"))
    {
        return false;
    }
    device.BeginCreationBatch();
    device.CreateNode("ColorLibrary")->AddComponent<ColorLibrary>();
    device.CreateNode("LocalizationManager")->AddComponent<LocalizationManager>()->deviceLanguage = LocalizationManager::English;
    device.EndCreationBatch();
    return true;
}

// Every compiled flag of the build becomes a template the mechanics can play: it builds without
// a complaint, and a touch at each region's anchor reaches that region through the probe.
TEST(FlagShippedTemplates, EveryFlagBuildsAndEachAnchorTouchesItsOwnRegion)
{
    GameHarness game;
    Device& device = game.GetDevice();
    if (!ReadyForShippedFlags(device))
    {
        GTEST_SKIP() << "the build has no compiled flags";
    }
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

// Flags with many regions, thin stripes, stars and overlapping emblems: where a touch decided by
// the flag's region map could differ from one decided by its masks.
constexpr FLAG_TYPE flagsWithDetail[] = {FLAG_TYPE::UnitedStates, FLAG_TYPE::SouthAfrica, FLAG_TYPE::Brazil,
    FLAG_TYPE::UnitedKingdom, FLAG_TYPE::Canada, FLAG_TYPE::Seychelles};

class FlagShippedTouchMap : public ::testing::Test
{
protected:
    GameHarness game;
    Device& device = game.GetDevice();

    void SetUp() override
    {
        if (!ReadyForShippedFlags(device))
        {
            GTEST_SKIP() << "the build has no compiled flags";
        }
    }

    // The region node the probe hits at each point of a grid over the flag, or null.
    std::vector<const Node*> HitsOver(const Flag& flag, float step) const
    {
        std::vector<const Node*> hits;
        const Rect area = flag.GetNode().WorldRect();
        for (float y = area.y - 4; y <= area.y + area.h + 4; y += step)
        {
            for (float x = area.x - 4; x <= area.x + area.w + 4; x += step)
            {
                const Collider2D* hit = Physics2D::Probe(device, {x, y});
                hits.push_back(hit != nullptr ? &hit->GetNode() : nullptr);
            }
        }
        return hits;
    }
};

// Each region's collider is switched back to reading its own mask image, as touches were decided
// before the map: on a fine grid over the flag, every point hits the same region either way.
TEST_F(FlagShippedTouchMap, TouchesAnsweredFromTheRegionMapHitWhatTheMasksShow)
{
    for (const FLAG_TYPE type : flagsWithDetail)
    {
        SCOPED_TRACE(static_cast<int>(type));
        Flag* flag = FlagFactory::Create(device, type);
        ASSERT_NE(flag, nullptr);
        flag->SetupStartColor(false);
        game.Step();
        const std::vector<const Node*> fromMap = HitsOver(*flag, 2.7f);
        for (const ColorMapping& region : flag->ColorMap())
        {
            auto* collider = region.image->GetNode().GetComponent<MaskCollider>();
            ASSERT_NE(collider, nullptr);
            EXPECT_NE(collider->regions, nullptr) << "touches read the map";
            EXPECT_EQ(collider->mask, nullptr) << "the collider holds no mask pixels";
            collider->mask = region.image->sprite;
            collider->regions = nullptr;
        }
        const std::vector<const Node*> fromMasks = HitsOver(*flag, 2.7f);
        ASSERT_EQ(fromMap.size(), fromMasks.size());
        size_t differing = 0;
        size_t onRegions = 0;
        for (size_t i = 0; i < fromMap.size(); ++i)
        {
            differing += fromMap[i] != fromMasks[i] ? 1 : 0;
            onRegions += fromMasks[i] != nullptr ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u);
        EXPECT_GT(onRegions, fromMap.size() / 2);
        device.Destroy(&flag->GetNode());
        game.Step();
    }
}

// Once a renderer has made their textures, the region masks hold no pixels; the flag still draws
// the same, a copy of the same flag built from the kept masks draws the same, touches still land,
// and a reader of the pixels gets exactly the decoded ones back.
TEST_F(FlagShippedTouchMap, MaskPixelsGoOnceDrawnAndComeBackExactlyWhenRead)
{
    auto created = SdlRenderer::Create(device, RendererOptions{.offscreen = true, .width = 540, .height = 960});
    ASSERT_NE(created, nullptr);
    SdlRenderer& screen = device.Set<SdlRenderer>(std::move(created));
    Canvas* canvas = Canvas::Create(device, "Canvas");
    Flag* flag = FlagFactory::Create(device, FLAG_TYPE::SouthAfrica, &canvas->GetNode());
    ASSERT_NE(flag, nullptr);
    flag->SetupStartColor(false);
    game.Step();
    std::vector<std::vector<uint8_t>> decoded;
    for (const ColorMapping& region : flag->ColorMap())
    {
        decoded.push_back(region.image->sprite->Pixels());
        EXPECT_TRUE(region.image->sprite->HoldsPixels());
    }

    const std::shared_ptr<Image> first = screen.Capture();
    ASSERT_NE(first, nullptr);
    for (const ColorMapping& region : flag->ColorMap())
    {
        EXPECT_FALSE(region.image->sprite->HoldsPixels()) << region.image->GetNode().Name();
    }
    for (size_t i = 0; i < flag->ColorMap().size(); ++i)
    {
        const ColorMapping& region = flag->ColorMap()[i];
        const Collider2D* hit = Physics2D::Probe(device, region.target3d->WorldPosition());
        EXPECT_TRUE(hit != nullptr && &hit->GetNode() == &region.image->GetNode()) << i;
    }

    device.Destroy(&flag->GetNode());
    game.Step();
    Flag* again = FlagFactory::Create(device, FLAG_TYPE::SouthAfrica, &canvas->GetNode());
    again->SetupStartColor(false);
    game.Step();
    const std::shared_ptr<Image> second = screen.Capture();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Pixels(), second->Pixels());
    for (size_t i = 0; i < again->ColorMap().size(); ++i)
    {
        const std::shared_ptr<const Image>& sprite = again->ColorMap()[i].image->sprite;
        EXPECT_FALSE(sprite->HoldsPixels()) << "the copy shares the masks and their textures";
        EXPECT_EQ(sprite->Pixels(), decoded[i]) << i;
    }

    // Kept hidden (a played flag waiting for a retry), its textures go; shown again, it draws the same.
    const size_t shownTextures = screen.CachedTextureCount();
    again->GetNode().SetActive(false);
    game.Step();
    screen.Capture();
    game.RunFor(SdlRenderer::idleTextureSeconds + 1.1);
    EXPECT_LE(screen.CachedTextureCount() + again->ColorMap().size(), shownTextures);
    again->GetNode().SetActive(true);
    game.Step();
    const std::shared_ptr<Image> third = screen.Capture();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(first->Pixels(), third->Pixels());
}
}
}
