/*
 * Drives Flag's painting, fades, set-ups and exits frame by frame on flags built from fixtures.
 * Each region has three colours to keep apart: its true colour, the colour recorded as painted
 * (targetedColor), and the colour its image shows at the moment. Set-ups mostly change what is
 * shown and which colliders are on, painting also records the colour, and fades and delayed exits
 * advance only as the harness steps. Many checks confirm that changing one of these leaves the
 * others alone.
 */
#include "FlagFixture.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorLog.h"
#include "engine/anim/Opacity.h"
#include "engine/physics/Collider2D.h"
#include "game/stage/Flag.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <set>

namespace pq
{
namespace
{
using namespace fixture;

class FlagTest : public ::testing::Test
{
protected:
    GameHarness game{HarnessOptions{.assetsDir = {}}};
    Device& device = game.GetDevice();
    // Kept so that tests can change the colours and shades while a flag is alive.
    ColorLibrary* library = nullptr;

    void SetUp() override { library = AddColorLibrary(device, DefaultPool()); }

    // Stores the data before instantiating. Once that is done, further copies of the same flag can
    // be instantiated from the device directly.
    Flag* Make(const FixtureFlag& flag)
    {
        flag.AddTo(device.GetResources());
        Node* root = device.Instantiate("Flags/" + flag.name);
        return root != nullptr ? root->GetComponent<Flag>() : nullptr;
    }

    static UiImage* Region(Flag& flag, size_t i) { return flag.ColorMap()[i].image.Get(); }
    // The colour on screen, which can differ from both the true and the painted one.
    static Color Shown(Flag& flag, size_t i) { return Region(flag, i)->color; }
    // True when no collider of the region is off, which also holds for a region without colliders.
    static bool CollidersOn(Flag& flag, size_t i)
    {
        for (Collider2D* collider : Region(flag, i)->GetNode().GetComponents<Collider2D>())
        {
            if (!collider->Enabled())
            {
                return false;
            }
        }
        return true;
    }
};

TEST_F(FlagTest, AFadeHoldsForTheFirstMomentThenStepsFromItsLastStepWithTheFractionDropped)
{
    Flag* flag = Make(Italy());
    UiImage* image = Region(*flag, 0);
    const Color wrong{200, 0, 90, 255};
    const Color grey = Greys()[0];

    // Shows the wrong colour at once but does not record it as painted. The last argument picks
    // where the fade ends: false for the region's grey, true for the highlight.
    flag->SetupColorAfterFail(image, wrong, false);
    EXPECT_EQ(image->color, wrong);
    // 11 frames of 1/60 s stay short of 0.185 s.
    for (int frame = 1; frame <= 11; ++frame)
    {
        game.Step();
        ASSERT_EQ(image->color, wrong) << "frame " << frame;
    }
    // Each channel moves by t = elapsed time of what is left: 195 / 60 = 3.25 gives 3, not 4;
    // the second step starts from 3, not from the start colour.
    game.Step();
    EXPECT_EQ(image->color, (Color{199, 3, 91, 255}));
    game.Step();
    // Now t is 2 / 60. Green goes from 3 by 192 / 30 = 6.4 to 9, where a fade from the start
    // colour would give 6. Red goes from 199 to 198.87 and is cut to 198.
    EXPECT_EQ(image->color, (Color{198, 9, 94, 255}));

    // t reaches 1 a second after the wait: the fade is over about 1.2 s after it began.
    game.Step(58);
    // Frame 12 had t = 1 / 60, so frame 71 (11 + 1 + 1 + 58) has t = 1 and lands exactly on the
    // grey.
    EXPECT_EQ(image->color, grey);
    EXPECT_EQ(flag->ColorMap()[0].targetedColor, Color::Clear());
}

TEST_F(FlagTest, OfTwoFadesOnOneRegionTheLaterOneIsSeenFromItsFirstStep)
{
    // Three copies: one gets both fades, the other two get one each and show what that fade looks
    // like alone.
    Flag* both = Make(Italy());
    Node* onlyFirstRoot = device.Instantiate("Flags/Italy");
    Flag* onlyFirst = onlyFirstRoot->GetComponent<Flag>();
    Flag* onlySecond = device.Instantiate("Flags/Italy")->GetComponent<Flag>();
    const Color wrong{10, 200, 30, 255};
    const Color other{240, 100, 0, 255};

    both->SetupColorAfterFail(Region(*both, 0), wrong, false);
    onlyFirst->SetupColorAfterFail(Region(*onlyFirst, 0), wrong, false);
    // Six frames are 0.1 s, so the first fade is still waiting when the second begins.
    game.Step(6);
    // Does not cancel the first fade. That one moves first and is seen until the second makes its
    // own first step, six frames later. Each fade goes on from its own last colour, not from what
    // the image shows, so the result matches the single copies.
    both->SetupColorAfterFail(Region(*both, 0), other, true);
    onlySecond->SetupColorAfterFail(Region(*onlySecond, 0), other, true);

    bool secondSeen = false;
    for (int frame = 0; frame < 80; ++frame)
    {
        game.Step();
        const Color shown = Shown(*both, 0);
        // The copy leaving its start colour marks the first step of the second fade.
        if (Shown(*onlySecond, 0) != other)
        {
            secondSeen = true;
        }
        if (secondSeen)
        {
            ASSERT_EQ(shown, Shown(*onlySecond, 0)) << "frame " << frame;
        }
        else if (Shown(*onlyFirst, 0) != wrong)
        {
            ASSERT_EQ(shown, Shown(*onlyFirst, 0)) << "frame " << frame;
        }
    }
    // Guards against the loop ending without having compared the second fade.
    EXPECT_TRUE(secondSeen);
    EXPECT_EQ(Shown(*both, 0), highlight);
}

TEST_F(FlagTest, APaintingThatSucceedsStopsTouchesAtOnceAndFadesFromTheGreyStart)
{
    Flag* flag = Make(Italy());
    Flag* reference = device.Instantiate("Flags/Italy")->GetComponent<Flag>();
    UiImage* image = Region(*flag, 2);
    // A shown colour other than the start grey, to prove that the fade does not begin from what is
    // on screen.
    image->color = blue;
    reference->SetupStartColorForSingle(Region(*reference, 2));
    ASSERT_EQ(Shown(*reference, 2), Greys()[2]);

    flag->SetupColorAfterSucces(image, red);
    reference->SetupColor(Region(*reference, 2), red);
    EXPECT_FALSE(CollidersOn(*flag, 2));
    EXPECT_TRUE(CollidersOn(*flag, 0));
    // The painted colour is recorded at once, so completion can be judged while the fade still
    // runs.
    EXPECT_EQ(flag->ColorMap()[2].targetedColor, red);
    EXPECT_EQ(image->color, blue);
    for (int frame = 0; frame < 75; ++frame)
    {
        game.Step();
        // Until the first step one image shows blue and the reference its grey, so they can be
        // compared only once the reference has moved.
        if (Shown(*reference, 2) != Greys()[2])
        {
            ASSERT_EQ(image->color, Shown(*reference, 2)) << "frame " << frame;
        }
    }
    EXPECT_EQ(image->color, red);
}

TEST_F(FlagTest, CompletionCountsEveryRegionOfARepeatedColour)
{
    Flag* flag = Make(Austria());
    // The first list drops the repeated red; the second keeps one entry per region, in region
    // order.
    EXPECT_EQ(flag->GetFlagColors(), (std::vector<Color>{red, white}));
    EXPECT_EQ(flag->GetAllFlagColors(), (std::vector<Color>{red, white, red}));
    EXPECT_FALSE(flag->IsFlagComplete());

    flag->SetupColorDirectly(Region(*flag, 0), red);
    flag->SetupColorDirectly(Region(*flag, 1), white);
    // Region 2 has the same red as region 0 but must be painted itself.
    EXPECT_FALSE(flag->IsFlagComplete());

    struct Case
    {
        size_t region;
        Color color;
        bool complete;
    };
    // A pending touch is judged by its colour alone; the others by what was painted.
    const Case cases[] = {
        {2, red, true},
        {2, white, false},
        {2, red.WithAlpha(254), false},
        {0, red, false},
        {0, white, false},
    };
    for (const Case& c : cases)
    {
        // Asks what would happen if this region got this colour. Region 2 in red completes the
        // flag because 0 and 1 are already right; region 0 in red does not, since region 2 is
        // still unpainted.
        EXPECT_EQ(flag->IsFlagComplete(Region(*flag, c.region), c.color), c.complete) << c.region;
    }
    // The questions above recorded nothing, so the flag is as incomplete as before.
    EXPECT_FALSE(flag->IsFlagComplete());

    flag->SetupColorDirectly(Region(*flag, 2), red);
    EXPECT_TRUE(flag->IsFlagComplete());
    // Painting over a right region with a wrong colour takes the completion back.
    flag->SetupColorDirectly(Region(*flag, 0), white);
    EXPECT_FALSE(flag->IsFlagComplete());
}

TEST_F(FlagTest, AlphaCountsInEveryColourComparison)
{
    Flag* flag = Make(Austria());
    UiImage* lost = Region(*flag, 2);
    EXPECT_TRUE(flag->IsCorrectTheColor(lost, red));
    EXPECT_FALSE(flag->IsCorrectTheColor(lost, red.WithAlpha(254)));
    EXPECT_FALSE(flag->IsCorrectTheColor(lost, white));

    flag->SetupStartColor(false);
    EXPECT_TRUE(flag->IsPaintedWithStartColor(lost));
    EXPECT_FALSE(flag->AllColorsColored());
    // The same grey with another alpha no longer counts as the start colour.
    lost->color = Greys()[2].WithAlpha(120);
    EXPECT_FALSE(flag->IsPaintedWithStartColor(lost));

    flag->SetupCorrectColor();
    // A region is incorrect when its shown colour differs from its true one, so with all of them
    // right there is no map to return.
    EXPECT_EQ(flag->GetIncorrectMap(), nullptr);
    Region(*flag, 1)->color = white.WithAlpha(200);
    ASSERT_NE(flag->GetIncorrectMap(), nullptr);
    EXPECT_EQ(flag->GetIncorrectMap()->image.Get(), Region(*flag, 1));
    // White with a lower alpha is wrong, yet the region counts as coloured: it no longer shows its
    // start colour.
    EXPECT_TRUE(flag->AllColorsColored());
}

TEST_F(FlagTest, TheLostRegionShowsTheOpaqueUnpaintedGreyWhereverItIsAndAloneTakesTouches)
{
    Flag* flag = Make(Austria());
    ASSERT_EQ(flag->GetLosedColor(), red);

    flag->SetupFlagForLosedColorDynamic();
    const Color lostGrey = Flag::unpaintedColor;
    EXPECT_EQ(Shown(*flag, 2), lostGrey);
    EXPECT_EQ(Shown(*flag, 0), red);
    EXPECT_EQ(Shown(*flag, 1), white);
    EXPECT_FALSE(CollidersOn(*flag, 0));
    EXPECT_FALSE(CollidersOn(*flag, 1));
    EXPECT_TRUE(CollidersOn(*flag, 2));
    // The grey of the lost region is not its start colour, so the flag counts as coloured although
    // that region is still to be painted.
    EXPECT_TRUE(flag->AllColorsColored());

    // The online variant draws the lost region; whichever it is, it alone is grey and touchable.
    std::set<size_t> drawn;
    // With even draws, the chance that 40 of them miss one of three regions is about 3 * (2/3)^40,
    // less than one in a million.
    for (int i = 0; i < 40; ++i)
    {
        // Each call also has to undo the one before: the region lost last time shows its true
        // colour again and stops taking touches.
        flag->SetupFlagForOLosedColorDynamic();
        size_t greyRegions = 0;
        for (size_t r = 0; r < flag->ColorMap().size(); ++r)
        {
            const bool isLost = flag->losedColorImage.Get() == Region(*flag, r);
            if (isLost)
            {
                drawn.insert(r);
            }
            EXPECT_EQ(Shown(*flag, r), isLost ? lostGrey : flag->ColorMap()[r].color);
            EXPECT_EQ(CollidersOn(*flag, r), isLost);
            greyRegions += Shown(*flag, r) == lostGrey ? 1 : 0;
        }
        EXPECT_EQ(greyRegions, 1u);
    }
    EXPECT_EQ(drawn.size(), 3u);
}

TEST_F(FlagTest, TheWrongColourIsNeverAnExcludedOrTheTrueColour)
{
    Flag* flag = Make(Italy());
    // Switched off first, so the checks in the loop show that the set-up does not turn touches on
    // again.
    flag->DisableAllColliders();
    std::set<size_t> regionsDrawn;
    for (int i = 0; i < 300; ++i)
    {
        flag->SetupFlagIncorrectColorDynamic();
        const ColorMapping* wrong = flag->GetIncorrectMap();
        ASSERT_NE(wrong, nullptr);
        // The map returned points into the flag's own ColorMap, so the distance from its first
        // element is the region index.
        const size_t index = static_cast<size_t>(wrong - flag->ColorMap().data());
        regionsDrawn.insert(index);
        const Color shown = wrong->image->color;
        EXPECT_NE(shown, wrong->color);
        for (Color excluded : wrong->excludedColors)
        {
            EXPECT_NE(shown, excluded);
        }
        EXPECT_NE(std::find(library->colors.begin(), library->colors.end(), shown), library->colors.end());
        for (size_t r = 0; r < flag->ColorMap().size(); ++r)
        {
            if (r != index)
            {
                // The region made wrong in an earlier round must be back in its true colour, or
                // two regions would be wrong at once.
                EXPECT_EQ(Shown(*flag, r), flag->ColorMap()[r].color);
            }
            EXPECT_FALSE(CollidersOn(*flag, r));
            // The wrong colour is just shown; it must not pass for something the player painted.
            EXPECT_EQ(flag->ColorMap()[r].targetedColor, Color::Clear());
        }
    }
    EXPECT_EQ(regionsDrawn.size(), 3u);
}

TEST_F(FlagTest, WithNoEligibleColourTheWrongColourIsStillNotTheTrueOne)
{
    FixtureFlag libya;
    libya.name = "Libya";
    // One region whose true colour is green and whose excluded colour is white.
    libya.regions = {{green, {0, 0, 30, 20}, {white}}};
    Flag* flag = Make(libya);

    // Every library colour is excluded: another library colour is drawn.
    library->colors = {white, green};
    // White is excluded and green is the true colour, so no eligible colour is left. The exclusion
    // gives way, but the true colour stays barred, which leaves white.
    flag->SetupFlagIncorrectColorDynamic();
    EXPECT_EQ(Shown(*flag, 0), white);
    EXPECT_TRUE(game.Log().Contains(LogLevel::Warning, "every library colour is excluded"));

    // The library holds nothing but the true colour.
    library->colors = {green};
    // Even here the region has to look wrong, or there would be nothing to find; the colour then
    // comes from outside the library.
    flag->SetupFlagIncorrectColorDynamic();
    EXPECT_NE(Shown(*flag, 0), green);
    EXPECT_EQ(flag->GetIncorrectMap(), &flag->ColorMap()[0]);
    EXPECT_TRUE(game.Log().Contains(LogLevel::Error, "no colour other than its own"));
}

TEST_F(FlagTest, StartColoursComeFromTheLibraryByRegionIndex)
{
    Flag* flag = Make(Austria());
    flag->SetupStartColor(false);
    for (size_t r = 0; r < 3; ++r)
    {
        EXPECT_EQ(Shown(*flag, r), Greys()[r]);
    }
    // The argument chooses the set of shades: greys for false, blacks for true.
    flag->SetupStartColor(true);
    for (size_t r = 0; r < 3; ++r)
    {
        EXPECT_EQ(Shown(*flag, r), Blacks()[r]);
    }

    // A library shorter than the flag is a data fault: the shades repeat, once logged.
    library->greyScale.resize(2);
    // Called twice so that the count below can show that the fault is logged once and not at each
    // call.
    flag->SetupStartColor(false);
    flag->SetupStartColor(false);
    // Region 2 with two shades takes shade 2 % 2 = 0.
    EXPECT_EQ(Shown(*flag, 2), Greys()[0]);
    EXPECT_EQ(game.Log().Count("2 start shades for 3 regions"), 1u);
}

TEST_F(FlagTest, PreparedWrongColouringsAndTheRandomAvatar)
{
    FixtureFlag italy = Italy();
    // Becomes colouring 3, counted from 0, and is the one that names all three regions.
    italy.wrongColorings.push_back({{0, blue}, {1, yellow}, {2, green}});
    Flag* flag = Make(italy);

    flag->SetupStartColor(false);
    // Colours just the regions the colouring names: region 1 keeps its grey. Nothing is recorded
    // as painted.
    flag->SetupFlagForWichCorrectDynamic(2);
    EXPECT_EQ(Shown(*flag, 0), red);
    EXPECT_EQ(Shown(*flag, 1), Greys()[1]);
    EXPECT_EQ(Shown(*flag, 2), green);
    EXPECT_EQ(flag->ColorMap()[0].targetedColor, Color::Clear());

    // Unlike the call above, this records what each region shows as its painted colour, even the
    // grey of a region the colouring leaves out.
    flag->SetupFlagForRandomAvatar(2);
    EXPECT_FALSE(flag->AllColorsColored());
    EXPECT_EQ(flag->ColorMap()[1].targetedColor, Greys()[1]);

    flag->SetupStartColor(false);
    flag->SetupFlagForRandomAvatar(3);
    EXPECT_TRUE(flag->AllColorsColored());
    EXPECT_EQ(flag->ColorMap()[0].targetedColor, blue);
    EXPECT_EQ(flag->ColorMap()[1].targetedColor, yellow);

    // Four colourings end at index 3, so 4 is refused and the flag keeps the colours it had.
    flag->SetupFlagForWichCorrectDynamic(4);
    EXPECT_EQ(Shown(*flag, 0), blue);
    EXPECT_TRUE(game.Log().Contains(LogLevel::Error, "has no wrong colouring 4 (it has 4)"));
}

TEST_F(FlagTest, ContinueSetUpsRestoreWhatWasPaintedAndReopenTheRest)
{
    Flag* flag = Make(Austria());
    UiImage* first = Region(*flag, 0);
    UiImage* middle = Region(*flag, 1);
    UiImage* last = Region(*flag, 2);

    // Several flags: only regions painted with something show it again.
    flag->SetupStartColor(false);
    flag->SetupColorDirectly(first, blue);
    // Puts the shown colours back to grey but keeps the painted ones, which is what the set-up
    // below restores from.
    flag->SetupStartColor(false);
    flag->SetupFlagForContinueMultiFlags();
    // Blue is not the true colour here; this set-up brings back wrong paintings as well.
    EXPECT_EQ(first->color, blue);
    EXPECT_EQ(middle->color, Greys()[1]);

    // One zone: the highlighted region not yet right is lit and takes touches.
    flag->SetupColorDirectly(first, red);
    flag->DisableAllColliders();
    flag->SetupStartColor(true);
    // The pair names the region to light and the colour to light it with. Region 1, neither
    // painted nor named, keeps its black shade and its colliders stay off.
    flag->SetupFlagForContinueOneByFull({last, highlight});
    EXPECT_EQ(first->color, red);
    EXPECT_EQ(middle->color, Blacks()[1]);
    EXPECT_EQ(last->color, highlight);
    EXPECT_TRUE(CollidersOn(*flag, 2));
    EXPECT_FALSE(CollidersOn(*flag, 1));

    // Spot the wrong colour: the wrong region shows its wrong colour until it is corrected.
    flag->DisableAllColliders();
    // All regions but the wrong one show their true colours, painted or not, and touches are
    // opened again.
    flag->SetupFlagForContinueIncorrect({middle, green});
    EXPECT_EQ(middle->color, green);
    EXPECT_EQ(last->color, red);
    EXPECT_TRUE(CollidersOn(*flag, 0));
    flag->SetupColorDirectly(middle, white);
    // The same pair as before, but the region has since been painted white, its true colour, so
    // the stored wrong colour no longer applies.
    flag->SetupFlagForContinueIncorrect({middle, green});
    EXPECT_EQ(middle->color, white);
}

TEST_F(FlagTest, AFlagHiddenWithItsColoursClearedComesBackForTheContinue)
{
    Flag* flag = Make(Austria());
    Node& root = flag->GetNode();
    flag->SetupStartColor(false);
    flag->SetupColorDirectly(Region(*flag, 0), red);
    flag->SetupColorDirectly(Region(*flag, 1), blue);
    // Starts a fade that is still running when the flag is hidden, to see whether it comes back
    // later.
    flag->SetupColorAfterFail(Region(*flag, 2), green, false);
    flag->DisableAllColliders();
    device.Get<AnimatorLog>().Clear();

    // The trigger is set at once, while the node is switched off on the 60th frame, a second
    // later, leaving time for the animation.
    flag->DisableFlagAndClearColors();
    EXPECT_EQ(device.Get<AnimatorLog>().Count("Hide", "Austria(Clone)"), 1u);
    game.Step(59);
    EXPECT_TRUE(root.ActiveSelf());
    game.Step();
    EXPECT_FALSE(root.ActiveSelf());
    for (size_t r = 0; r < 3; ++r)
    {
        EXPECT_EQ(Shown(*flag, r), Greys()[r]);
    }
    // Just the shown colours were cleared. The painted ones survive, and the continue below
    // depends on them.
    EXPECT_EQ(flag->ColorMap()[0].targetedColor, red);
    EXPECT_EQ(flag->ColorMap()[1].targetedColor, blue);
    const Opacity* opacity = root.GetComponent<Opacity>();
    // Hiding must not leave a lowered opacity behind, or the flag would return see-through.
    EXPECT_TRUE(opacity == nullptr || opacity->alpha == 1.0f);

    root.SetActive(true);
    // 90 frames are 1.5 s, longer than a whole fade of about 1.2 s, so a surviving one would have
    // shown itself.
    game.Step(90);
    // The fade that ran when it was hidden ended with it.
    EXPECT_EQ(Shown(*flag, 2), Greys()[2]);
    // Restores just the right paintings: region 0 was red and stays closed to touches. Region 1
    // was painted blue where white is true, so it stays grey and can be painted again, like the
    // unpainted region 2.
    flag->SetupFlagForContinue();
    EXPECT_EQ(Shown(*flag, 0), red);
    EXPECT_FALSE(CollidersOn(*flag, 0));
    EXPECT_EQ(Shown(*flag, 1), Greys()[1]);
    EXPECT_TRUE(CollidersOn(*flag, 1));
    EXPECT_TRUE(CollidersOn(*flag, 2));
}

TEST_F(FlagTest, ExitsStopRunningFadesWhereTheyAre)
{
    Flag* flag = Make(Italy());
    flag->SetupColorAfterFail(Region(*flag, 0), blue, false);
    flag->DisableFlagAfterSucces();
    EXPECT_EQ(device.Get<AnimatorLog>().Count("Succes", "Italy(Clone)"), 1u);
    game.RunFor(1.0);
    ASSERT_FALSE(flag->GetNode().ActiveSelf());
    // At 1.0 s the fade is past its 0.185 s wait but short of its end near 1.2 s, so the colour
    // lies between blue and the grey.
    const Color frozen = Shown(*flag, 0);
    EXPECT_NE(frozen, blue);
    EXPECT_NE(frozen, Greys()[0]);
    flag->GetNode().SetActive(true);
    // Long enough for the fade to finish if showing the flag again had resumed it.
    game.RunFor(1.5);
    EXPECT_EQ(Shown(*flag, 0), frozen);
}

TEST_F(FlagTest, DestroyingAHiddenFlagSetsNoTriggerAndStillEndsIt)
{
    Flag* shown = Make(Italy());
    Flag* hidden = device.Instantiate("Flags/Italy")->GetComponent<Flag>();
    Handle<Node> shownNode(&shown->GetNode());
    Handle<Node> hiddenNode(&hidden->GetNode());
    hidden->GetNode().SetActive(false);
    device.Get<AnimatorLog>().Clear();

    shown->DestroyFlag();
    hidden->DestroyFlag();
    // Counts the trigger over all nodes, so the single one belongs to the flag that is shown.
    EXPECT_EQ(device.Get<AnimatorLog>().Count("Hide"), 1u);
    // Both wait for the same second. The delay has to run down for the inactive flag too, although
    // it plays no animation.
    game.Step(59);
    EXPECT_TRUE(shownNode && hiddenNode);
    game.Step(2);
    EXPECT_FALSE(shownNode);
    EXPECT_FALSE(hiddenNode);
}
}
}
