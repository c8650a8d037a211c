#include "engine/core/Device.h"
#include "engine/physics/MaskCollider.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/RegionIndexMap.h"

#include <gtest/gtest.h>

namespace pq
{
namespace
{
constexpr Vec2 canvasCentre{540, 960};

// Alpha of a region's mask at a pixel of an 8 x 6 picture, with the values around the half
// threshold (127, 128) and pixels two regions both cover.
uint8_t AlphaOf(int region, int x, int y)
{
    switch (region)
    {
    case 0: // the left half, its edge column faint
        return x < 3 ? 255 : (x == 3 ? static_cast<uint8_t>(127 + y % 2) : 0);
    case 1: // the right half, overlapping the left one on column 3
        return x >= 3 ? (y == 0 ? 128 : 255) : 0;
    default: // a spot in the middle, over both
        return (x == 3 || x == 4) && (y == 2 || y == 3) ? 200 : 0;
    }
}

std::shared_ptr<Image> Mask(int region, int x0, int y0, int w, int h)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h) * 4, 255);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            pixels[static_cast<size_t>((y * w + x) * 4 + 3)] = AlphaOf(region, x0 + x, y0 + y);
        }
    }
    return std::make_shared<Image>(w, h, std::move(pixels));
}

// Three regions, each a node over its own part of the picture (as a flag cuts its masks), once
// with mask images and once with the shared map; every point must hit the same node both ways.
TEST(RegionIndexMap, CollidersAnsweringFromTheMapHitWhatTheirMasksHit)
{
    struct Part
    {
        int x0, y0, w, h;
    };
    const Part parts[] = {{0, 0, 4, 6}, {3, 0, 5, 6}, {3, 2, 2, 2}};
    constexpr int width = 8;
    constexpr int height = 6;
    constexpr float pixel = 20;
    auto map = std::make_shared<RegionIndexMap>(width, height);

    Device device(DeviceOptions{.seed = 1});
    Node* byMask = device.CreateNode("ByMask");
    Node* byMap = device.CreateNode("ByMap");
    byMap->rect.anchoredPosition = {0, 400};
    for (int i = 0; i < 3; ++i)
    {
        const Part& part = parts[i];
        ASSERT_TRUE(map->Add(i, *Mask(i, part.x0, part.y0, part.w, part.h), part.x0, part.y0, MaskCollider::defaultAlphaThreshold));
        for (Node* parent : {byMask, byMap})
        {
            Node* region = device.CreateNode("Region" + std::to_string(i), parent);
            region->rect.sizeDelta = {part.w * pixel, part.h * pixel};
            region->rect.anchoredPosition = {(part.x0 + part.w / 2.0f - width / 2.0f) * pixel, (part.y0 + part.h / 2.0f - height / 2.0f) * pixel};
            auto* collider = region->AddComponent<MaskCollider>();
            if (parent == byMask)
            {
                collider->mask = Mask(i, part.x0, part.y0, part.w, part.h);
            }
            else
            {
                collider->regions = map;
                collider->region = i;
                collider->regionBounds = {static_cast<float>(part.x0), static_cast<float>(part.y0), static_cast<float>(part.w),
                    static_cast<float>(part.h)};
            }
        }
    }

    int hits = 0;
    for (float y = -height * pixel / 2 - 5; y <= height * pixel / 2 + 5; y += pixel / 4)
    {
        for (float x = -width * pixel / 2 - 5; x <= width * pixel / 2 + 5; x += pixel / 4)
        {
            const Collider2D* maskHit = Physics2D::Probe(device, canvasCentre + Vec2{x, y});
            const Collider2D* mapHit = Physics2D::Probe(device, canvasCentre + Vec2{x, y + 400});
            ASSERT_EQ(maskHit == nullptr, mapHit == nullptr) << x << ", " << y;
            if (maskHit != nullptr)
            {
                EXPECT_EQ(maskHit->GetNode().Name(), mapHit->GetNode().Name()) << x << ", " << y;
                ++hits;
            }
        }
    }
    EXPECT_GT(hits, 100);

    // The map keeps every region of a pixel two of them cover, so hiding the top one shows the next.
    EXPECT_TRUE(map->Covers(0, 3, 1));
    EXPECT_TRUE(map->Covers(1, 3, 1));
    EXPECT_FALSE(map->Covers(0, 3, 0)) << "alpha 127 is not above the half threshold";
    EXPECT_TRUE(map->Covers(1, 3, 0)) << "alpha 128 is";
    EXPECT_TRUE(map->Covers(2, 4, 3));
    EXPECT_FALSE(map->Covers(2, 5, 3));
    byMap->GetChild(2)->SetActive(false);
    EXPECT_EQ(Physics2D::Probe(device, canvasCentre + Vec2{10, 400 + 10})->GetNode().Name(), "Region1");
}

TEST(RegionIndexMap, PointsAndRegionsOutsideTheMapAreCoveredByNothing)
{
    RegionIndexMap map(4, 4);
    const auto solid = Image::Solid(4, 4, Color::White());
    EXPECT_TRUE(map.Add(0, *solid, 2, 2, 0.5f)) << "a mask reaching past the map is cut to it";
    EXPECT_FALSE(map.Add(RegionIndexMap::maxRegions, *solid, 0, 0, 0.5f));
    EXPECT_FALSE(map.Add(-1, *solid, 0, 0, 0.5f));
    EXPECT_TRUE(map.Covers(0, 3, 3));
    EXPECT_FALSE(map.Covers(0, 1, 1));
    for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 4}})
    {
        EXPECT_FALSE(map.Covers(0, x, y)) << x << ", " << y;
    }
    EXPECT_FALSE(map.Covers(RegionIndexMap::maxRegions, 3, 3));
    EXPECT_EQ(map.Bytes(), 16u);
}
}
}
