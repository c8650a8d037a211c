/*
 * Runs the flag editor scene: which pages its carousel offers, when a touch paints a region, and
 * what leaving the scene asks and stores. Open() writes the collection and the avatar first and
 * loads the scene afterwards, since the editor takes its pages and colours from the store. Each
 * call loads the scene anew and resets the shared `editor` pointer, so flags fetched before it
 * must not be used again. The back button tests build on the same fixture and look for the prompt
 * or the loading popup to see which way the scene went.
 */
#include "AvatarTestKit.h"

#include "engine/input/Input.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "game/campaign/ChangeAvatarPopup.h"
#include "game/campaign/CustomFlagSceneController.h"
#include "game/campaign/CustomizeFlagPopup.h"
#include "game/data/EnumNames.h"
#include "game/data/WorldDataManager.h"

#include <functional>

namespace pq
{
namespace
{
using avatartest::AvatarTest;
using avatartest::Shown;
using avatartest::StartColors;

using avatartest::red;
using avatartest::blue;
constexpr Color gold{255, 206, 0, 255};

class CustomFlagEditorTest : public AvatarTest
{
public:
    // With `paths` left empty the avatar has a type but no colours, so its page opens unpainted.
    // Two steps pass before the editor is looked up, and the result is dereferenced, so the scene
    // must contain one.
    CustomizeFlagPopup& Open(const std::vector<FLAG_TYPE>& owned, FLAG_TYPE avatar, const std::vector<std::pair<std::string, Color>>& paths = {})
    {
        Own(owned);
        SaveAvatar(avatar, paths);
        harness.LoadScene("CustomFlagScene");
        harness.Step(2);
        editor = harness.FindComponent<CustomizeFlagPopup>();
        return *editor;
    }
    // Null means either that there is no such slot or that its page is not built at the moment.
    // The carousel keeps just the pages near the current one.
    Flag* PageFlag(int index)
    {
        Node* slot = editor->PageSlot(index);
        return slot != nullptr && slot->FirstChild() != nullptr ? slot->FirstChild()->GetComponent<Flag>() : nullptr;
    }
    // Stays void because ASSERT_TRUE can only return from a void function.
    void PickColor(size_t index = 2) { ASSERT_TRUE(harness.Tap("ColorButton" + std::to_string(index))); }
    Color PickedColor() { return editor->currentColor; }
    // Moves the carousel near a page and lets it snap there.
    void GoToPage(int index)
    {
        // The small offset leaves the scrollbar just beside the page, so the carousel has to do
        // the snapping itself. The 2.5 seconds let it settle before a test compares positions.
        editor->scrollbar->SetValue(editor->PagePosition(index) + 0.001f);
        harness.RunFor(2.5);
    }
    int BuiltSlots()
    {
        int built = 0;
        // A slot exists for each page whether or not its flag does, so having a child is what
        // tells a built page from an empty slot.
        for (int i = 0; i < editor->PageCount(); ++i)
        {
            built += editor->PageSlot(i)->ChildCount() > 0 ? 1 : 0;
        }
        return built;
    }

    CustomizeFlagPopup* editor = nullptr;
};

TEST_F(CustomFlagEditorTest, AFirstRunGermanyOpensOnArmeniaInItsColours)
{
    Open({FLAG_TYPE::Germany}, FLAG_TYPE::Germany, {{"Region0", red}, {"Region1", blue}, {"Region2", gold}});
    ASSERT_EQ(editor->PageCount(), 170);
    EXPECT_EQ(editor->customizableFlags[0], FLAG_TYPE::Armenia);
    EXPECT_EQ(editor->currentFlagIndex, 0);
    // The total in the text is not the number of pages: there are 170 pages here, and the 187
    // stays the same when owned extra flags bring them to 172.
    EXPECT_EQ(editor->flagCountText->text, "1 / 187");
    ASSERT_NE(editor->CurrentFlag(), nullptr);
    EXPECT_EQ(editor->CurrentFlag()->flagType, FLAG_TYPE::Armenia);
    // The colours were stored for Germany but show on Armenia, the template page this avatar opens
    // on. They carry over region by region: Region0 red, Region1 blue, Region2 gold.
    EXPECT_EQ(Shown(*editor->CurrentFlag()), (std::vector<Color>{red, blue, gold}));
    EXPECT_NE(harness.Find("Content/0/Armenia(Clone)"), nullptr);
    EXPECT_EQ(BuiltSlots(), 2) << "page 0 and its neighbour";
    // Georgia, the last country flag, has a page of its own, locked here.
    EXPECT_NE(std::find(editor->lockedFlags.begin(), editor->lockedFlags.end(), FLAG_TYPE::Georgia), editor->lockedFlags.end());
}

TEST_F(CustomFlagEditorTest, AGeorgiaAvatarFindsItsOwnPage)
{
    Open({FLAG_TYPE::Georgia}, FLAG_TYPE::Georgia);
    EXPECT_EQ(editor->customizableFlags[0], FLAG_TYPE::Georgia);
    EXPECT_EQ(editor->currentFlagIndex, 0);
    ASSERT_NE(editor->CurrentFlag(), nullptr);
    EXPECT_EQ(editor->CurrentFlag()->flagType, FLAG_TYPE::Georgia);
    EXPECT_EQ(editor->flagCountText->text, "1 / 187");
}

TEST_F(CustomFlagEditorTest, OwnedExtraFlagsFollowTheUnlockedTemplatesInTheirFixedOrder)
{
    // The flags are stored in a different order from the one expected below, so the pages cannot
    // simply follow the order of the collection.
    Open({FLAG_TYPE::EuropeanUnion28, FLAG_TYPE::Italy, FLAG_TYPE::HongKong}, FLAG_TYPE::Italy);
    EXPECT_EQ(editor->customizableFlags[0], FLAG_TYPE::Belgium);
    EXPECT_EQ(editor->customizableFlags[1], FLAG_TYPE::HongKong);
    EXPECT_EQ(editor->customizableFlags[2], FLAG_TYPE::EuropeanUnion28);
    // Each of the two extra flags adds a page to the usual 170, while Italy opens Belgium's
    // template without adding one. The last page therefore sits in slot 171, and slot 172 exists
    // but stays inactive.
    EXPECT_EQ(editor->PageCount(), 172);
    EXPECT_EQ(editor->flagCountText->text, "3 / 187");
    EXPECT_TRUE(editor->PageSlot(171)->ActiveSelf());
    EXPECT_FALSE(editor->PageSlot(172)->ActiveSelf());
}

TEST_F(CustomFlagEditorTest, ATapPaintsOnlyWhenItIsARealTapOnTheCurrentUnlockedPage)
{
    struct Case
    {
        const char* name;
        std::function<void(CustomFlagEditorTest&)> before;
        // How the region is touched; a plain touch when empty.
        std::function<void(CustomFlagEditorTest&, Vec2)> touch;
        bool paints;
    };
    const auto pointAt = [](CustomFlagEditorTest& t) { return t.PageFlag(0)->ColorMap()[0].target3d->WorldPosition(); };
    const Case cases[] = {
        {"a plain tap", [](CustomFlagEditorTest& t) { t.PickColor(); }, {}, true},
        {"no colour picked yet", {}, {}, false},
        {"a release that moves",
            [](CustomFlagEditorTest& t) { t.PickColor(); },
            [](CustomFlagEditorTest& t, Vec2 at) {
                // The press gets a frame of its own, then the move of 4 units and the release
                // arrive together in the next. Even so short a shift at the release must keep the
                // touch from painting.
                Input& input = t.GetDevice().Get<Input>();
                input.InjectPointerDown(at);
                t.harness.Step();
                input.InjectPointerMove(at + Vec2{4, 0});
                input.InjectPointerUp(at + Vec2{4, 0});
                t.harness.Step();
            },
            false},
        {"a drag of the carousel that comes back",
            [](CustomFlagEditorTest& t) { t.PickColor(); },
            [](CustomFlagEditorTest& t, Vec2 at) {
                Input& input = t.GetDevice().Get<Input>();
                input.InjectPointerDown(at);
                t.harness.Step();
                // The pointer goes out to 60 and returns to where it was pressed. Press and
                // release points are equal, so the movement in between has to be what rules out
                // the tap.
                for (float dx : {30.0f, 60.0f, 30.0f, 0.0f})
                {
                    input.InjectPointerMove(at + Vec2{dx, 0});
                    t.harness.Step();
                }
                // One more frame with the pointer at rest, so that the release itself comes
                // without movement, unlike in the case above.
                t.harness.Step();
                input.InjectPointerUp(at);
                t.harness.Step();
            },
            false},
        {"a popup open",
            [](CustomFlagEditorTest& t) {
                // A colour is picked first, which leaves the open popup as the one reason for not
                // painting.
                t.PickColor();
                ASSERT_TRUE(t.harness.Tap("SettingsButton"));
                t.harness.Step();
            },
            {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The avatar has no paths and the scene is loaded afresh, so region 0 starts out Clear in
        // each case and paint from an earlier one cannot count.
        Open({FLAG_TYPE::Germany}, FLAG_TYPE::Germany);
        if (c.before)
        {
            c.before(*this);
        }
        const Vec2 at = pointAt(*this);
        if (c.touch)
        {
            c.touch(*this, at);
        }
        else
        {
            harness.TouchWorld(at);
        }
        harness.RunFor(0.5);
        const Color target = PageFlag(0)->ColorMap()[0].targetedColor;
        // Clear means that no paint was applied, so any other target colour shows that the touch
        // painted.
        EXPECT_EQ(target != Color::Clear(), c.paints);
        if (c.paints)
        {
            EXPECT_EQ(target, PickedColor());
        }
    }
}

TEST_F(CustomFlagEditorTest, ALockedPageTakesNoPaint)
{
    Open({FLAG_TYPE::Germany}, FLAG_TYPE::Germany);
    PickColor();
    // Germany opens just the first page, so page 1 is a locked one. The colour is already picked,
    // which leaves the lock as the reason for refusing the paint.
    GoToPage(1);
    ASSERT_EQ(editor->currentFlagIndex, 1);
    // Fetched after the move, because pages are built and dropped as the carousel turns.
    Flag* locked = editor->CurrentFlag();
    ASSERT_NE(locked, nullptr);
    EXPECT_NE(editor->PageSlot(1)->Child("LockOverlay(Clone)"), nullptr);
    harness.TouchWorld(locked->ColorMap()[0].target3d->WorldPosition());
    harness.RunFor(0.5);
    EXPECT_EQ(locked->ColorMap()[0].targetedColor, Color::Clear());
}

TEST_F(CustomFlagEditorTest, ReleasedNearAPageTheCarouselSnapsThereAndKeepsOnlyItsNeighbours)
{
    Open({FLAG_TYPE::Germany}, FLAG_TYPE::Germany, {{"Region0", red}});
    // Counted beforehand so that sounds from opening the scene do not matter. Going from page 0 to
    // page 5 must add one sound, not one for each page passed.
    const size_t turnsBefore = Sounds("turnPage").size();
    GoToPage(5);
    EXPECT_EQ(editor->currentFlagIndex, 5);
    EXPECT_FLOAT_EQ(editor->scrollbar->Value(), editor->PagePosition(5));
    EXPECT_EQ(Sounds("turnPage").size(), turnsBefore + 1);
    EXPECT_EQ(editor->CurrentFlag(), PageFlag(5));
    // Pages 4, 5 and 6. The first page has a neighbour on one side only, which is why two are
    // built when the editor opens there.
    EXPECT_EQ(BuiltSlots(), 3);
    EXPECT_EQ(PageFlag(0), nullptr);
    // Back on the first page, it is built again from the grey start colours.
    GoToPage(0);
    EXPECT_EQ(editor->currentFlagIndex, 0);
    // Region0 was red when the editor opened. Leaving the page loses that paint, and the stored
    // colours are not applied a second time.
    EXPECT_EQ(Shown(*PageFlag(0)), StartColors(GetDevice(), FLAG_TYPE::Armenia));
    // The last page lies at the end of the scroll range.
    EXPECT_FLOAT_EQ(editor->PagePosition(editor->PageCount() - 1), 1.0f);
}

TEST_F(CustomFlagEditorTest, TheEraserGreysEveryPaintedRegion)
{
    Open({FLAG_TYPE::Germany}, FLAG_TYPE::Germany, {{"Region0", red}, {"Region2", gold}});
    editor->Eraser();
    Flag* flag = editor->CurrentFlag();
    for (const ColorMapping& region : flag->ColorMap())
    {
        EXPECT_EQ(region.targetedColor, Color::Clear());
    }
    // The target colours were checked above; this makes sure that the images on screen have gone
    // back to grey as well.
    EXPECT_EQ(Shown(*flag), StartColors(GetDevice(), FLAG_TYPE::Armenia));
}

class CustomFlagSceneTest : public CustomFlagEditorTest
{
protected:
    CustomFlagSceneController& Controller() { return *harness.FindComponent<CustomFlagSceneController>(); }
    bool Asked() { return harness.Find("ChangeAvatarPopup(Clone)") != nullptr; }
    bool Leaving() { return harness.Find("loadingPopup(Clone)") != nullptr; }
};

TEST_F(CustomFlagSceneTest, BackLeavesAtOnceOrAsksByPageAndColours)
{
    const std::vector<std::pair<std::string, Color>> colours = {{"Region0", red}, {"Region1", blue}, {"Region2", gold}};
    struct Case
    {
        const char* name;
        FLAG_TYPE stored;
        std::function<void(CustomFlagEditorTest&)> change;
        bool asks;
    };
    // Back asks when the open page differs from the stored avatar in type or colours. The third
    // case asks without any repainting, as Germany is stored while the page shows Armenia. On a
    // locked page there is nothing to store, so it leaves without asking.
    const Case cases[] = {
        {"saved from the editor, unchanged", FLAG_TYPE::Armenia, {}, false},
        {"saved from the editor, repainted", FLAG_TYPE::Armenia, [](CustomFlagEditorTest& t) { t.editor->Eraser(); }, true},
        {"a first-run avatar on its template's page", FLAG_TYPE::Germany, {}, true},
        {"a locked page of another template", FLAG_TYPE::Armenia, [](CustomFlagEditorTest& t) { t.GoToPage(1); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Open({FLAG_TYPE::Germany}, c.stored, colours);
        if (c.change)
        {
            c.change(*this);
        }
        ASSERT_TRUE(harness.Tap("BackButton"));
        // Exactly one of the two must hold: either the prompt is up and the scene stays, or the
        // scene is already leaving.
        EXPECT_EQ(Asked(), c.asks);
        EXPECT_EQ(Leaving(), !c.asks);
    }
}

TEST_F(CustomFlagSceneTest, ContinueOnACompleteFirstRunFlagStoresTheTemplateAndReturns)
{
    Open({FLAG_TYPE::Germany}, FLAG_TYPE::Germany, {{"Region0", red}, {"Region1", blue}, {"Region2", gold}});
    // The scene to return to must be stored before Continue is tapped, because leaving the editor
    // goes by it.
    WorldDataManager::Instance()->SetPreviousAvatarScene("StageScene");
    ASSERT_TRUE(harness.Tap("BackButton"));
    ASSERT_TRUE(Asked());
    auto* popup = harness.FindComponent<ChangeAvatarPopup>();
    EXPECT_TRUE(popup->changeIcon->ActiveSelf());
    EXPECT_FALSE(popup->incompleteIcon->ActiveSelf());
    ASSERT_TRUE(harness.Tap("ChangeAvatarPopup(Clone)/ButtonsGroup/ContinueButton"));
    const CustomFlagDO& saved = StorageManager::Instance()->CustomFlag();
    // The page's template is stored in place of the Germany the test began with, with one path for
    // each of its three regions.
    EXPECT_EQ(saved.flagType, FLAG_TYPE::Armenia);
    ASSERT_EQ(saved.flagPaths.size(), 3u);
    EXPECT_EQ(saved.flagPaths[1].color, blue);
    ASSERT_TRUE(harness.RunUntil([&] { return Scene() == "StageScene"; }, 5)) << "back to the scene stored for the return";
}

TEST_F(CustomFlagSceneTest, AnIncompleteFlagIsNeverSavedAndCloseStaysInTheEditor)
{
    // One region of three has a colour, so the flag counts as incomplete.
    Open({FLAG_TYPE::Germany}, FLAG_TYPE::Germany, {{"Region0", red}});
    ASSERT_TRUE(harness.Tap("BackButton"));
    auto* popup = harness.FindComponent<ChangeAvatarPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->incompleteIcon->ActiveSelf());
    EXPECT_TRUE(popup->flagIncompleteText->GetNode().ActiveSelf());
    ASSERT_TRUE(harness.Tap("ChangeAvatarPopup(Clone)/ButtonsGroup/CloseButton"));
    harness.RunFor(0.7);
    EXPECT_FALSE(Asked());
    EXPECT_FALSE(Leaving());
    EXPECT_EQ(editor->CurrentFlag()->ColorMap()[0].targetedColor, red) << "the page is as it was";

    // A region painted in its own start grey still counts as not coloured.
    Flag* flag = editor->CurrentFlag();
    for (size_t i = 0; i < flag->ColorMap().size(); ++i)
    {
        // Regions 0 and 1 become red and region 2 gets the very grey it started with, so that one
        // region alone keeps the flag incomplete.
        flag->SetupColorDirectly(flag->ColorMap()[i].image.Get(), i == 2 ? StartColors(GetDevice(), FLAG_TYPE::Armenia)[2] : red);
    }
    ASSERT_TRUE(harness.Tap("BackButton"));
    ASSERT_TRUE(harness.FindComponent<ChangeAvatarPopup>()->incompleteIcon->ActiveSelf());
    ASSERT_TRUE(harness.Tap("ChangeAvatarPopup(Clone)/ButtonsGroup/ContinueButton"));
    harness.RunFor(0.5);
    EXPECT_TRUE(Leaving());
    // Continue left the scene but did not store the unfinished page, so the avatar is still the
    // Germany that Open() saved.
    EXPECT_EQ(StorageManager::Instance()->CustomFlag().flagType, FLAG_TYPE::Germany);
}
}
}
