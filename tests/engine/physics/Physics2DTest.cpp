/*
 * Builds small node trees with colliders and probes canvas points to see which node is hit. Draw
 * order, active state, layers, mask alpha and the node's whole transform each decide the answer in
 * turn. Offsets are taken from the middle of the canvas, with y growing downwards, and many probes
 * use a second collider behind the first to show that a miss falls through.
 */
#include "engine/core/Device.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MaskCollider.h"
#include "engine/physics/Physics2D.h"

#include <functional>
#include <gtest/gtest.h>

namespace pq
{
namespace
{
// The middle of the canvas, where every root below is anchored.
constexpr Vec2 canvasMiddle{540, 960};

// Fills the RGBA pixels with white and then sets each fourth byte, the alpha, from the callback.
// Row 0 is the top of the image.
std::shared_ptr<const Image> MakeMask(int w, int h, const std::function<uint8_t(int x, int y)>& alpha)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h * 4), 255);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            pixels[static_cast<size_t>((y * w + x) * 4 + 3)] = alpha(x, y);
        }
    }
    return std::make_shared<Image>(w, h, std::move(pixels));
}

Node* Square(Device& device, const char* name, float size, Node* parent = nullptr)
{
    Node* node = device.CreateNode(name, parent);
    node->rect.sizeDelta = {size, size};
    return node;
}

// A null result means that nothing was hit, so the tests can compare nodes directly without
// handling the collider.
const Node* HitNode(Device& device, Vec2 point, int mask = Physics2D::DefaultLayers)
{
    const Collider2D* hit = Physics2D::Probe(device, point, mask);
    return hit != nullptr ? &hit->GetNode() : nullptr;
}
}

TEST(Physics2D, TopmostColliderInDrawOrderWins)
{
    Device device(DeviceOptions{.seed = 1});
    // Measured from the middle, Back spans -200 to 200, BackChild -200 to 0 and Front -200 to
    // -100. So -150 lies in all three, -50 in the first two, 150 in Back alone and 201 just
    // outside.
    Node* back = Square(device, "Back", 400);
    back->AddComponent<BoxCollider>();
    Node* backChild = Square(device, "BackChild", 200, back);
    backChild->rect.anchoredPosition = {-100, 0};
    backChild->AddComponent<BoxCollider>();
    Node* front = Square(device, "Front", 100);
    front->rect.anchoredPosition = {-150, 0};
    front->AddComponent<BoxCollider>();

    EXPECT_EQ(HitNode(device, canvasMiddle + Vec2{-150, 0}), front) << "a later sibling is drawn over the earlier subtree";
    EXPECT_EQ(HitNode(device, canvasMiddle + Vec2{-50, 0}), backChild) << "a child is drawn over its parent";
    EXPECT_EQ(HitNode(device, canvasMiddle + Vec2{150, 0}), back);
    EXPECT_EQ(HitNode(device, canvasMiddle + Vec2{201, 0}), nullptr);

    // Front becomes the first sibling and is now drawn before Back and its child, so the same
    // point goes to BackChild.
    front->SetSiblingIndex(0);
    EXPECT_EQ(HitNode(device, canvasMiddle + Vec2{-150, 0}), backChild);
}

TEST(Physics2D, OnlyActiveEnabledCollidersOnTheMaskedLayersAreHit)
{
    Device device(DeviceOptions{.seed = 1});
    Node* floor = Square(device, "Floor", 500);
    floor->AddComponent<BoxCollider>();
    Node* region = Square(device, "Region0", 100);
    region->tag = "Coloreable";
    auto* collider = region->AddComponent<BoxCollider>();

    EXPECT_EQ(HitNode(device, canvasMiddle), region);
    EXPECT_TRUE(region->CompareTag("Coloreable"));

    struct Case
    {
        const char* what;
        std::function<void()> change;
        std::function<void()> undo;
        int mask;
        const Node* expected;
    };
    // The rows share one scene, so each undo must restore what its change did or the later rows
    // would start from the wrong state. Floor lies behind Region0 and shows whether the probe
    // passed through or found nothing at all.
    const Case cases[] = {
        {"collider disabled", [&] { collider->SetEnabled(false); }, [&] { collider->SetEnabled(true); },
            Physics2D::DefaultLayers, floor},
        {"node inactive", [&] { region->SetActive(false); }, [&] { region->SetActive(true); }, Physics2D::DefaultLayers,
            floor},
        {"other layer", [&] { region->layer = 5; }, [&] { region->layer = 0; }, Physics2D::DefaultLayers, floor},
        {"other layer, probed on it", [&] { region->layer = 5; }, [&] { region->layer = 0; }, Physics2D::LayerBit(5),
            region},
        {"other layer, all layers", [&] { region->layer = 5; }, [&] { region->layer = 0; }, Physics2D::AllLayers,
            region},
        {"nothing on the masked layer", [] {}, [] {}, Physics2D::LayerBit(3), nullptr},
    };
    for (const Case& c : cases)
    {
        c.change();
        EXPECT_EQ(HitNode(device, canvasMiddle, c.mask), c.expected) << c.what;
        c.undo();
    }

    // Parent has no collider and only passes its inactive state down. Both nodes come after
    // Region0, so the child wins until its parent is switched off.
    Node* parent = Square(device, "Parent", 50);
    Node* child = Square(device, "Child", 50, parent);
    child->AddComponent<BoxCollider>();
    EXPECT_EQ(HitNode(device, canvasMiddle), child);
    parent->SetActive(false);
    EXPECT_EQ(HitNode(device, canvasMiddle), region) << "a collider under an inactive parent is not hit";
}

TEST(Physics2D, MaskTransparencyLetsThePointThrough)
{
    Device device(DeviceOptions{.seed = 1});
    Node* below = Square(device, "Below", 400);
    below->AddComponent<BoxCollider>();
    Node* region = Square(device, "Region", 200);
    // Left half opaque, right half transparent, bottom-left quarter faint.
    auto* mask = region->AddComponent<MaskCollider>();
    // Four texels over 200 units make 50 units each. The point (-50, 50) falls on texel (1, 3)
    // with alpha 100, about 0.39 of full: below one half, but above the 0.3 set further down.
    mask->mask = MakeMask(4, 4, [](int x, int y) -> uint8_t { return x >= 2 ? 0 : (y >= 2 ? 100 : 255); });

    EXPECT_EQ(HitNode(device, canvasMiddle + Vec2{-50, -50}), region);
    EXPECT_EQ(HitNode(device, canvasMiddle + Vec2{50, -50}), below);
    EXPECT_EQ(HitNode(device, canvasMiddle + Vec2{-50, 50}), below) << "alpha 100 is under the half threshold";
    mask->alphaThreshold = 0.3f;
    EXPECT_EQ(HitNode(device, canvasMiddle + Vec2{-50, 50}), region);
    EXPECT_EQ(HitNode(device, canvasMiddle + Vec2{-150, 0}), below) << "outside the node's rectangle";

    mask->mask = nullptr;
    EXPECT_EQ(HitNode(device, canvasMiddle + Vec2{-50, -50}), below) << "no image covers nothing";
}

TEST(Physics2D, RotatedAndScaledNodesMapThePointThroughTheirTransform)
{
    Device device(DeviceOptions{.seed = 1});
    Node* holder = Square(device, "Holder", 100);
    Node* region = Square(device, "Region", 100, holder);
    // Only the top row of the mask is opaque.
    region->AddComponent<MaskCollider>()->mask = MakeMask(4, 4, [](int, int y) -> uint8_t { return y == 0 ? 255 : 0; });

    // Each mask row is 25 units high, so the opaque one covers y from -50 to -25. The point (45,
    // 0) is in the rectangle but on a clear row.
    EXPECT_EQ(HitNode(device, canvasMiddle + Vec2{0, -45}), region);
    EXPECT_EQ(HitNode(device, canvasMiddle + Vec2{45, 0}), nullptr);

    // A quarter turn clockwise brings the top edge to the right.
    holder->rect.rotation = 90;
    // The turn is on the parent while the collider is on the child, so the probe must undo the
    // whole chain: (45, 0) maps back to (0, -45) in the opaque row.
    EXPECT_EQ(HitNode(device, canvasMiddle + Vec2{45, 0}), region);
    EXPECT_EQ(HitNode(device, canvasMiddle + Vec2{0, -45}), nullptr);
    EXPECT_EQ(HitNode(device, canvasMiddle + Vec2{-45, 0}), nullptr);

    // Scaled twice over, the band reaches twice as far.
    holder->rect.localScale = {2, 2};
    // The opaque row now lies between 50 and 100 units to the right.
    EXPECT_EQ(HitNode(device, canvasMiddle + Vec2{90, 0}), region);
    EXPECT_EQ(HitNode(device, canvasMiddle + Vec2{110, 0}), nullptr);

    Node* box = Square(device, "Box", 100);
    box->AddComponent<BoxCollider>();
    // The box becomes 300 by 50, so it reaches 150 sideways and 25 up and down: (140, 20) is
    // inside and (0, 30) is not.
    box->rect.localScale = {3, 0.5f};
    EXPECT_EQ(HitNode(device, canvasMiddle + Vec2{140, 20}), box);
    EXPECT_NE(HitNode(device, canvasMiddle + Vec2{0, 30}), box);
    // A zero scale has no inverse, so the point cannot be mapped into the node and must count as a
    // miss.
    box->rect.localScale = {0, 0};
    EXPECT_NE(HitNode(device, canvasMiddle), box) << "a node scaled to nothing covers no point";
}
}
