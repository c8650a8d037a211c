/*
 * Checks the node tree: looking up nodes and components, reordering and reparenting, surviving a
 * scene change, and building clones from templates. Several tests share a fixed tree with repeated
 * names, an inactive branch and a root that outlives scenes, so a lookup can meet a wrong
 * candidate it has to pass over. Scenes and templates are registered by name first, then loaded or
 * instantiated through the device.
 */
#include "engine/core/Component.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "tests/engine/core/EngineTestKit.h"

#include <gtest/gtest.h>

namespace pq
{
namespace
{
using test::Frames;

// Has no behaviour of its own; with the subclass below it shows that a search for the base type
// returns both.
class StageController : public Component
{
};
class LocalMatchController : public StageController
{
};
// Never added to a node, so a search for it must come back empty.
class Unused : public Component
{
};

// Canvas
//   Dup            (no Target)
//   Dup
//     Target
//   Popup(Clone)
//     RetryButton
//   Hidden         (inactive)
//     Inner
//     RetryButton
// Managers         (survives scene changes)
//   Sound
struct SceneTree
{
    // Initialisers run in declaration order, so the device comes first and each parent stands
    // before its children.
    Device device{DeviceOptions{.seed = 1}};
    Node* canvas = device.CreateNode("Canvas");
    Node* dupA = device.CreateNode("Dup", canvas);
    Node* dupB = device.CreateNode("Dup", canvas);
    Node* target = device.CreateNode("Target", dupB);
    Node* popup = device.CreateNode("Popup(Clone)", canvas);
    Node* retry = device.CreateNode("RetryButton", popup);
    Node* hidden = device.CreateNode("Hidden", canvas);
    Node* inner = device.CreateNode("Inner", hidden);
    Node* hiddenRetry = device.CreateNode("RetryButton", hidden);
    Node* managers = device.CreateNode("Managers");
    Node* sound = device.CreateNode("Sound", managers);

    SceneTree()
    {
        hidden->SetActive(false);
        device.DontDestroyOnLoad(managers);
    }
};
}

TEST(Find, ByNameAndPathAmongActiveNodes)
{
    SceneTree s;
    // A path may start at any depth, and a later node of the same name is tried when the first
    // does not lead on. Inactive branches are skipped, which leaves one of the two RetryButtons. A
    // leading slash matches nothing.
    const std::pair<const char*, Node*> cases[] = {
        {"RetryButton", s.retry},
        {"Popup(Clone)/RetryButton", s.retry},
        {"Canvas/Popup(Clone)/RetryButton", s.retry},
        {"Dup/Target", s.target}, // the first "Dup" has no Target; the second one does
        {"Dup", s.dupA},
        {"Inner", nullptr},
        {"Hidden", nullptr},
        {"Hidden/RetryButton", nullptr},
        {"Sound", s.sound},
        {"Managers/Sound", s.sound},
        {"Missing", nullptr},
        {"Canvas/Missing", nullptr},
        {"", nullptr},
        {"/Canvas", nullptr},
    };
    for (const auto& [query, expected] : cases)
    {
        EXPECT_EQ(s.device.Find(query), expected) << query;
    }
}

TEST(Find, ChildrenByNameIndexAndSiblingOrder)
{
    SceneTree s;
    EXPECT_EQ(s.hidden->Child("Inner"), s.inner) << "a direct child is found even when inactive";
    // Starting from a node, a path does reach into an inactive branch, which Device::Find refuses
    // to do.
    EXPECT_EQ(s.canvas->Find("Hidden/Inner"), s.inner);
    EXPECT_EQ(s.canvas->Child("Target"), nullptr) << "only direct children";
    EXPECT_EQ(s.canvas->FirstChild(), s.dupA);
    EXPECT_EQ(s.canvas->GetChild(2), s.popup);
    EXPECT_EQ(s.canvas->GetChild(99), nullptr);
    EXPECT_EQ(s.popup->SiblingIndex(), 2u);
    EXPECT_EQ(s.retry->Parent(), s.popup);
    EXPECT_EQ(s.retry->Path(), "Canvas/Popup(Clone)/RetryButton");

    // Turns Dup, Dup, Popup, Hidden into Dup, Dup, Hidden, Popup.
    s.popup->SetAsLastSibling();
    EXPECT_EQ(s.canvas->GetChild(3), s.popup);
    s.popup->SetAsFirstSibling();
    EXPECT_EQ(s.canvas->FirstChild(), s.popup);
    // Popup, Dup, Dup, Hidden becomes Dup, Popup, Dup, Hidden, so the two Dups end up at 0 and 2.
    s.popup->SetSiblingIndex(1);
    EXPECT_EQ(s.canvas->GetChild(1), s.popup);
    EXPECT_EQ(s.dupA->SiblingIndex(), 0u);
    EXPECT_EQ(s.dupB->SiblingIndex(), 2u);
}

TEST(Find, ObjectsOfTypeMatchSubclassesAndSkipInactiveNodes)
{
    SceneTree s;
    // Added first, yet listed second below: results follow the order of the tree, not the order of
    // adding.
    auto* hiddenController = s.inner->AddComponent<StageController>();
    auto* match = s.target->AddComponent<LocalMatchController>();
    auto* plain = s.sound->AddComponent<StageController>();
    EXPECT_EQ(s.device.FindObjectOfType<StageController>(), match);
    EXPECT_EQ(s.device.FindObjectOfType<LocalMatchController>(), match);
    EXPECT_EQ(s.device.FindObjectOfType<Unused>(), nullptr);
    EXPECT_EQ(s.device.FindObjectsOfType<StageController>(), (std::vector<StageController*>{match, plain}));
    EXPECT_EQ(s.device.FindObjectsOfType<StageController>(true),
        (std::vector<StageController*>{match, hiddenController, plain}));
    EXPECT_EQ(s.hidden->GetComponentsInChildren<StageController>().size(), 0u);
    EXPECT_EQ(s.inner->GetComponentsInChildren<StageController>().size(), 0u) << "inactive through its parent";
    // The search begins at the node itself, which here already holds the match.
    EXPECT_EQ(s.target->GetComponentInParent<StageController>(), match);
}

TEST(SetParent, MovesTheNodeAndRefusesCycles)
{
    LogCapture log;
    log.Silence();
    SceneTree s;
    s.popup->SetParent(s.dupA);
    EXPECT_EQ(s.popup->Parent(), s.dupA);
    EXPECT_EQ(s.canvas->ChildCount(), 3u);
    EXPECT_EQ(s.device.Find("Dup/Popup(Clone)/RetryButton"), s.retry);

    // RetryButton now hangs below Canvas by way of Dup and Popup, so this would close a loop. The
    // call is refused with an error and Canvas stays a root.
    s.canvas->SetParent(s.retry);
    EXPECT_EQ(s.canvas->Parent(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "own descendant"));

    s.retry->SetParent(nullptr);
    EXPECT_EQ(s.device.Find("RetryButton"), s.retry);
    // Canvas, Managers and now RetryButton.
    EXPECT_EQ(s.device.Roots().size(), 3u);
}

TEST(SetParent, KeepingTheWorldPlacementUnderTransformedParents)
{
    Device device(DeviceOptions{.seed = 1});
    Node* from = device.CreateNode("From");
    from->rect.anchoredPosition = {100, -50};
    from->rect.localScale = {2, 2};
    Node* to = device.CreateNode("To");
    to->rect.anchoredPosition = {-200, 300};
    to->rect.rotation = 90;
    // Both parents scale x and y alike. An uneven scale around a rotated child would shear it,
    // which a rotation and a scale cannot express.
    to->rect.localScale = {0.5f, 0.5f};
    Node* moved = device.CreateNode("Moved", from);
    moved->rect.anchoredPosition = {30, 40};
    moved->rect.rotation = 10;

    const Vec2 before = moved->WorldPosition();
    const Rect boundsBefore = moved->WorldRect();
    moved->SetParent(to, true);
    EXPECT_EQ(moved->Parent(), to);
    EXPECT_NEAR(moved->WorldPosition().x, before.x, 1e-3);
    EXPECT_NEAR(moved->WorldPosition().y, before.y, 1e-3);
    // The world rotation of 10 becomes 10 - 90 = -80 under To, and the world scale of 2 becomes 2
    // / 0.5 = 4.
    EXPECT_NEAR(moved->rect.rotation, -80, 1e-4);
    EXPECT_NEAR(moved->rect.localScale.x, 4, 1e-5);
    const Rect boundsAfter = moved->WorldRect();
    EXPECT_NEAR(boundsAfter.w, boundsBefore.w, 1e-2);
    EXPECT_NEAR(boundsAfter.h, boundsBefore.h, 1e-2);

    // Without the flag the local placement stays and the node moves with its new parent.
    moved->SetParent(from);
    EXPECT_NEAR(moved->rect.localScale.x, 4, 1e-5);
    EXPECT_NE(moved->WorldPosition(), before);
}

TEST(SetParent, IntoTheSceneMakesASurvivorsChildGoWithTheScene)
{
    SceneRegistry::Register("HierarchyNext", [](Device& device) { device.CreateNode("Fresh"); });
    SceneTree s;
    // Sound leaves the surviving root for the scene, while Keeper goes the other way; each should
    // share the fate of its new root.
    s.sound->SetParent(s.canvas);
    Node* keeper = s.device.CreateNode("Keeper", s.canvas);
    keeper->SetParent(s.managers);
    // Handles can be asked whether the node still exists; a raw pointer to a destroyed node
    // cannot.
    const Handle<Node> sound(s.sound);
    const Handle<Node> kept(keeper);
    s.device.LoadScene("HierarchyNext");
    // LoadScene is only a request; the change has happened once this frame is over.
    Frames(s.device, 1);
    EXPECT_FALSE(sound);
    ASSERT_TRUE(kept);
    EXPECT_EQ(s.device.Find("Managers/Keeper"), keeper);
    // Survival was taken on under Managers and must not be lost with that parent.
    keeper->SetParent(nullptr);
    s.device.LoadScene("HierarchyNext");
    Frames(s.device, 1);
    EXPECT_TRUE(kept) << "a survivor's child moved to the root still survives";
}

TEST(Instantiate, NamesTheCloneAfterTheTemplateAndServesFamilies)
{
    LogCapture log;
    log.Silence();
    std::string builtFor;
    TemplateRegistry::Register("Tests/Palettes/Palette4", [](Node& root) { root.CreateChild("Button0"); });
    TemplateRegistry::RegisterFamily("Tests/Flags/", [&builtFor](Node& root, std::string_view name) {
        // A family builder gets the full path, prefix included, so it can tell which member to
        // build.
        builtFor = std::string(name);
        root.CreateChild("Region0");
    });
    Device device(DeviceOptions{.seed = 1});
    Node* canvas = device.CreateNode("Canvas");
    Node* palette = device.Instantiate("Tests/Palettes/Palette4", canvas);
    ASSERT_NE(palette, nullptr);
    // The clone is named after the last part of the path, with "(Clone)" added.
    EXPECT_EQ(device.Find("Canvas/Palette4(Clone)/Button0"), palette->Child("Button0"));
    Node* flag = device.Instantiate("Tests/Flags/Italy");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->Name(), "Italy(Clone)");
    EXPECT_EQ(builtFor, "Tests/Flags/Italy");
    // This call adds a second palette, which is why Canvas has two children below; the flag was
    // made without a parent.
    EXPECT_NE(device.Instantiate("Tests/Palettes/Palette4", canvas), palette) << "every instantiation builds anew";
    EXPECT_EQ(canvas->ChildCount(), 2u);

    EXPECT_EQ(device.Instantiate("Tests/Palettes/Nope"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Tests/Palettes/Nope"));
}
}
