/*
 * Builds flags from fixture data held in memory and checks the node tree, the wiring into Flag,
 * the touches and the handling of faulty data. A test first puts a flag's JSON and masks into the
 * device's resources, then instantiates "Flags/" plus its name, which reads them; the order
 * matters, because the data must exist when the template is built. Faults are judged by the
 * harness log together with the flag that still comes out.
 */
#include "FlagFixture.h"

#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/MaskCollider.h"
#include "engine/physics/Physics2D.h"
#include "game/data/LocalizationManager.h"
#include "game/stage/Flag.h"
#include "game/stage/FlagFactory.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <functional>

namespace pq
{
namespace
{
using namespace fixture;

// Probes the point of each touch as the painting mechanics do, keeping what it hit.
class TouchProbe : public Component
{
public:
    // A handle rather than a pointer, so it reads as null once the node is destroyed. It is also
    // null after a touch that met no collider or an untagged one.
    Handle<Node> hit;
    int touches = 0;

    void OnFrame() override
    {
        Input& input = GetDevice().Get<Input>();
        // Frames without a press leave the last hit alone, so a test can read it after the touch
        // has been played.
        if (!input.PointerPressed())
        {
            return;
        }
        ++touches;
        Collider2D* collider = Physics2D::Probe(GetDevice(), input.PointerPosition());
        hit = collider != nullptr && collider->GetNode().CompareTag("Coloreable") ? &collider->GetNode() : nullptr;
    }
};

class FlagTemplateTest : public ::testing::Test
{
protected:
    // Without an assets directory a flag finds just the data a test has added, so a missing file
    // is really missing.
    GameHarness game{HarnessOptions{.assetsDir = {}}};
    Device& device = game.GetDevice();

    void SetUp() override { AddColorLibrary(device, DefaultPool()); }

    Node* Make(const FixtureFlag& flag)
    {
        // Has to come before Instantiate; otherwise the flag is built empty and an error is
        // logged.
        flag.AddTo(device.GetResources());
        return device.Instantiate("Flags/" + flag.name);
    }
};

TEST_F(FlagTemplateTest, TheTemplateHasTheFrameTheRegionGroupAndTheDetailLayerWiredIntoTheFlag)
{
    Node* root = Make(Austria());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "Austria(Clone)");
    Flag* flag = root->GetComponent<Flag>();
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->flagType, FLAG_TYPE::Austria);

    Animator* animator = root->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    for (const char* clip : {"Hide", "Succes", "Touch", "Shake"})
    {
        EXPECT_TRUE(animator->HasClip(clip)) << clip;
    }

    ASSERT_EQ(root->ChildCount(), 3u);
    EXPECT_EQ(root->GetChild(0)->Name(), "FlagFrame_Image");
    const Node* group = root->GetChild(1);
    EXPECT_EQ(group->Name(), "FlagMapingItems_Group");
    const Node* detail = root->GetChild(2);
    EXPECT_NE(detail->GetComponent<UiImage>(), nullptr);
    // The detail layer has an image but no collider, so it can cover regions without taking their
    // touches.
    EXPECT_TRUE(detail->GetComponents<Collider2D>().empty());

    const FixtureFlag source = Austria();
    ASSERT_EQ(group->ChildCount(), source.regions.size());
    ASSERT_EQ(flag->ColorMap().size(), source.regions.size());
    for (size_t i = 0; i < source.regions.size(); ++i)
    {
        SCOPED_TRACE(i);
        const Node* region = group->GetChild(i);
        const ColorMapping& mapping = flag->ColorMap()[i];
        EXPECT_EQ(region->Name(), "Region" + std::to_string(i));
        EXPECT_TRUE(region->CompareTag("Coloreable"));
        EXPECT_NE(region->GetComponent<MaskCollider>(), nullptr);
        EXPECT_EQ(mapping.image.Get(), region->GetComponent<UiImage>());
        EXPECT_EQ(mapping.target3d.Get(), region->Child("Anchor"));
        // A new flag shows its true colours. The painted colour starts as Clear, which stands for
        // "not painted yet".
        EXPECT_EQ(mapping.color, source.regions[i].color);
        EXPECT_EQ(mapping.image->color, source.regions[i].color);
        EXPECT_EQ(mapping.targetedColor, Color::Clear());
        EXPECT_EQ(mapping.excludedColors, source.regions[i].excluded);
        EXPECT_FALSE(mapping.image->raycastTarget);
    }
    // The lost region is held as a reference to one of the mapped images, here that of region 2.
    EXPECT_EQ(flag->losedColorImage.Get(), flag->ColorMap()[2].image.Get());
    EXPECT_EQ(flag->ColorsExceptions(), source.exceptions);
    ASSERT_EQ(flag->FakeMaps().size(), 3u);
    // A wrong colouring lists just the regions it changes: this one names regions 0 and 2 and
    // leaves region 1 out, so it has two pairs for three regions.
    const auto& pairs = flag->FakeMaps()[1].ColorMaps();
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].image.Get(), flag->ColorMap()[0].image.Get());
    EXPECT_EQ(pairs[1].image.Get(), flag->ColorMap()[2].image.Get());
    EXPECT_EQ(pairs[1].color, blue);
}

TEST_F(FlagTemplateTest, ATouchReachesTheRegionUnderItThroughTheProbe)
{
    Node* root = Make(Austria());
    Flag* flag = root->GetComponent<Flag>();
    auto* probe = device.CreateNode("Probe")->AddComponent<TouchProbe>();
    game.Step();

    for (size_t i = 0; i < flag->ColorMap().size(); ++i)
    {
        ASSERT_TRUE(game.TouchRegion(*root, i));
        EXPECT_EQ(probe->hit.Get(), &flag->ColorMap()[i].image->GetNode()) << i;
    }

    // The detail lies over the white stripe and takes no touch of its own.
    const Node* detail = root->Child("FlagDetail_Image");
    // The centre of the detail falls on region 1, so the hit must be the region beneath it.
    game.TouchWorld(detail->WorldRect().Center());
    EXPECT_EQ(probe->hit.Get(), &flag->ColorMap()[1].image->GetNode());

    // Off the flag, and on a region whose colliders are off, nothing is hit.
    game.TouchWorld({20, 20});
    EXPECT_EQ(probe->hit.Get(), nullptr);
    // Leaves the colliders of the lost region, number 2, as the ones switched on. Region 0
    // therefore gives no hit at its own anchor, while region 2 still does.
    flag->SetupFlagForLosedColorDynamic();
    game.TouchRegion(*root, 0);
    EXPECT_EQ(probe->hit.Get(), nullptr);
    game.TouchRegion(*root, 2);
    EXPECT_EQ(probe->hit.Get(), &flag->ColorMap()[2].image->GetNode());
    // Three regions, the detail, the point off the flag and two touches after the set-up make 7,
    // so each press was counted exactly once, misses included.
    EXPECT_EQ(probe->touches, 7);
}

TEST_F(FlagTemplateTest, AMissingOrBadFlagIsLoggedAndGivesAFlagWithoutRegions)
{
    // One fault each: prepare fills the resources before the template is instantiated, and logged
    // is a part of the error expected from it.
    struct Case
    {
        const char* name;
        std::string templateName;
        std::function<void(Resources&)> prepare;
        const char* logged;
    };
    const Case cases[] = {
        {"no data", "Flags/Germany", [](Resources&) {}, "its flag data is missing"},
        {"not JSON", "Flags/Germany", [](Resources& r) { r.AddText("Flags/Germany/flag", "{\"name\":"); }, "not a JSON object"},
        {"wrong type", "Flags/Germany", [](Resources& r) { r.AddText("Flags/Germany/flag", R"({"name":"Germany","regions":7})"); },
            "regions"},
        {"another flag's data", "Flags/Germany",
            [](Resources& r) {
                // Italy's data stored under Germany's path: it parses well, but the name inside
                // does not match the template's.
                FixtureFlag italy = Italy();
                r.AddText("Flags/Germany/flag", italy.Json());
            },
            "it describes \"Italy\""},
        {"a missing mask", "Flags/Germany",
            [](Resources& r) {
                FixtureFlag germany = Italy();
                // The name has to match the template, or the build would stop at the name and not
                // get as far as the masks.
                germany.name = "Germany";
                r.AddText("Flags/Germany/flag", germany.Json());
                // Only the first mask is added, so the build gets past Region0 and fails at
                // Region1.
                r.AddImage("Flags/Germany/Region0", germany.Mask({0, 0, 10, 20}));
            },
            "the mask of Region1 is missing"},
        {"a mask of the wrong size", "Flags/Germany",
            [](Resources& r) {
                FixtureFlag germany = Italy();
                germany.name = "Germany";
                r.AddText("Flags/Germany/flag", germany.Json());
                r.AddImage("Flags/Germany/Region0", germany.Mask({0, 0, 10, 20}));
                // The mask exists but is half the canvas in both directions, which separates the
                // size check from the check for a missing mask.
                r.AddImage("Flags/Germany/Region1", Image::Solid(15, 10, Color::White()));
            },
            "Flag template \"Flags/Germany\" cannot be built: the mask of Region1 is 15 x 10, not the canvas's 30 x 20"},
        {"no canvas", "Flags/Germany", [](Resources& r) { r.AddText("Flags/Germany/flag", R"({"name":"Germany"})"); },
            "its canvas is 0 x 0"},
        {"no flag type", "Flags/Atlantis", [](Resources&) {}, "\"Atlantis\" is no flag type"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new harness for each case keeps the resources and log lines of one fault out of the
        // next.
        GameHarness fresh{HarnessOptions{.assetsDir = {}}};
        Device& other = fresh.GetDevice();
        AddColorLibrary(other, DefaultPool());
        c.prepare(other.GetResources());
        Node* root = other.Instantiate(c.templateName);
        // A fault in the data does not make Instantiate fail: callers still get a node with a
        // Flag, its frame and an empty region group.
        ASSERT_NE(root, nullptr);
        Flag* flag = root->GetComponent<Flag>();
        ASSERT_NE(flag, nullptr);
        EXPECT_TRUE(fresh.Log().Contains(LogLevel::Error, c.logged));
        EXPECT_TRUE(fresh.Log().Contains("an empty flag is built"));
        ASSERT_NE(root->Child("FlagMapingItems_Group"), nullptr);
        EXPECT_EQ(root->Child("FlagMapingItems_Group")->ChildCount(), 0u);
        EXPECT_EQ(root->GetChild(0)->Name(), "FlagFrame_Image");
        EXPECT_TRUE(flag->ColorMap().empty());
        // The set-ups and queries hold on a flag without regions.
        EXPECT_TRUE(flag->IsFlagComplete());
        EXPECT_FALSE(flag->GetLosedColor());
        // These calls have no result to compare; the test passes if they cope with no regions, no
        // lost image and no wrong colouring. Index 0 is already out of range here.
        flag->SetupFlagForLosedColorDynamic();
        flag->SetupFlagIncorrectColorDynamic();
        flag->SetupFlagForOLosedColorDynamic();
        flag->SetupFlagForWichCorrectDynamic(0);
        EXPECT_EQ(flag->GetIncorrectMap(), nullptr);
        EXPECT_FALSE(flag->FlagData().Name().empty());
        flag->DestroyFlag();
        // DestroyFlag removes the node about a second later, so the run goes on long enough for
        // the delayed part to happen on an empty flag too.
        fresh.RunFor(1.1);
    }
}

TEST_F(FlagTemplateTest, MendableFaultsOfTheDataAreMendedAndLogged)
{
    FixtureFlag austria = Austria();
    // Austria has regions 0 to 2, so 7 is out of range and region 0 takes its place.
    austria.lostRegion = 7;
    // Region 9 does not exist and is the sole entry, so nothing is left of this colouring and it
    // is dropped.
    austria.wrongColorings.push_back({{9, green}});
    // Here one entry is valid, so the colouring stays and loses just the pair for region -1.
    austria.wrongColorings.push_back({{1, green}, {-1, blue}});
    Flag* flag = Make(austria)->GetComponent<Flag>();

    EXPECT_EQ(flag->losedColorImage.Get(), flag->ColorMap()[0].image.Get());
    EXPECT_TRUE(game.Log().Contains("lost region 7 is no region; region 0 is lost instead"));
    // Three colourings of the fixture plus two added make five, less the dropped one. The log
    // counts by position in the data, where the dropped one is 3; in FakeMaps that index now
    // belongs to the colouring after it.
    ASSERT_EQ(flag->FakeMaps().size(), 4u);
    EXPECT_EQ(flag->FakeMaps()[3].ColorMaps().size(), 1u);
    EXPECT_TRUE(game.Log().Contains("wrong colouring 3 changes nothing"));
    EXPECT_TRUE(game.Log().Contains("names region -1, which does not exist"));
}

TEST_F(FlagTemplateTest, AFlagTypeFromOutsideIsRangeCheckedBeforeATemplateIsLookedUp)
{
    // One below the range, the first number past its end (valid types are 0 to 228), and 2 to the
    // power 40. Cut down to 32 bits the last would become 0, a valid type, so the check has to be
    // made on the full 64-bit number.
    for (int64_t number : {int64_t{-1}, int64_t{229}, int64_t{1} << 40})
    {
        SCOPED_TRACE(number);
        game.Log().Clear();
        EXPECT_EQ(FlagFactory::TemplateName(number), std::nullopt);
        EXPECT_EQ(FlagFactory::Create(device, number), nullptr);
        EXPECT_TRUE(game.Log().Contains(LogLevel::Error, "outside the 229 flag types"));
        // No template message may appear: the number is refused before any template is tried.
        EXPECT_FALSE(game.Log().Contains("Flag template"));
    }
    EXPECT_EQ(FlagFactory::TemplateName(static_cast<int64_t>(FLAG_TYPE::Italy)), "Flags/Italy");
    Italy().AddTo(device.GetResources());
    Flag* flag = FlagFactory::Create(device, FLAG_TYPE::Italy);
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->ColorMap().size(), 3u);
}

TEST_F(FlagTemplateTest, MissingLocalisedDataFallsBackToTheEnumerationNameAndIsLogged)
{
    // Without a localisation manager.
    Flag* alone = Make(Italy())->GetComponent<Flag>();
    // The flag still offers a usable FlagData, made from its type, so callers can read a name
    // without asking first.
    EXPECT_FALSE(alone->HasLocalizedData());
    EXPECT_EQ(alone->FlagData().Name(), "Italy");
    EXPECT_EQ(alone->FlagData().Flag(), FLAG_TYPE::Italy);
    EXPECT_TRUE(game.Log().Contains(LogLevel::Warning, "Flag \"Italy\": no localisation manager"));

    // With one whose language lacks Austria.
    Resources& resources = device.GetResources();
    resources.AddText("Languages/translations_EN", R"({"items":[]})");
    // The one entry serves Italy, which leaves Austria without data although a manager exists.
    resources.AddText("Languages/flagsData_EN", R"({"flags":[{"flag":84,"name":"Italia","capitalCity":"Roma","flagGroup":4}]})");
    // The texts are already in the resources and the language is assigned inside the batch, so
    // both are in place when the batch ends.
    device.BeginCreationBatch();
    device.CreateNode("LocalizationManager")->AddComponent<LocalizationManager>()->deviceLanguage = LocalizationManager::English;
    device.EndCreationBatch();

    Flag* italy = Make(Italy())->GetComponent<Flag>();
    EXPECT_TRUE(italy->HasLocalizedData());
    EXPECT_EQ(italy->FlagData().Name(), "Italia");
    EXPECT_EQ(italy->FlagData().CapitalCity(), "Roma");

    // Clears the earlier warnings, so the one checked below must come from building Austria.
    game.Log().Clear();
    Flag* austria = Make(Austria())->GetComponent<Flag>();
    EXPECT_EQ(austria->FlagData().Name(), "Austria");
    EXPECT_EQ(austria->FlagData().FlagGroup(), FLAG_CONTINENT::None);
    EXPECT_TRUE(game.Log().Contains(LogLevel::Warning, "Flag \"Austria\": no flag data in the chosen language"));
}

TEST_F(FlagTemplateTest, TheAvatarRecordNamesEachRegionImageWithItsPaintedColour)
{
    Flag* flag = Make(Italy())->GetComponent<Flag>();
    // Paints one region of three. The record must keep the other two as well, with Clear as their
    // colour, and refers to regions by image name rather than by pointer.
    flag->SetupColorDirectly(flag->ColorMap()[1].image.Get(), blue);
    const PaintedFlag painted = flag->ToPaintedFlag();
    EXPECT_EQ(painted.flagType, FLAG_TYPE::Italy);
    ASSERT_EQ(painted.regions.size(), 3u);
    EXPECT_EQ(painted.regions[0].imageName, "Region0");
    EXPECT_EQ(painted.regions[0].targetedColor, Color::Clear());
    EXPECT_EQ(painted.regions[1].imageName, "Region1");
    EXPECT_EQ(painted.regions[1].targetedColor, blue);
}
}
}
