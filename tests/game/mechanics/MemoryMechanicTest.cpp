/*
 * Plays memory stages in a simulated game and checks the round popup, the boosters, touches, pause
 * and retry. A stage built from lists of flags is added and then started by its id, so adding must
 * come first. From there the game moves only as the harness steps its clock: the popup shows the
 * round, closes, and the first flag comes into play. Tests therefore wait for the question before
 * they read the flag in play, and they measure the popup's life in simulated seconds. Every
 * harness is local to its test or case, so spent boosters and finished rounds do not carry over.
 */
#include "tests/game/mechanics/QuizTestKit.h"

#include "engine/physics/Collider2D.h"
#include "engine/ui/GridLayoutGroup.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/CountDownUI.h"
#include "game/stage/RoundMemoryPopup.h"

namespace pq
{
using quiztest::QuizDriver;
using quiztest::QuizStage;

namespace
{
// Builds stage "m1" with one round for each inner list, in the order given. Under the default rule
// the stage is lost by errors, with 3 as its amount.
StageDO MemoryStage(std::vector<std::vector<FLAG_TYPE>> rounds, LoseCondition rule = {LOSECONDITION::Errors, 3})
{
    StageDO stage = QuizStage("m1", LEVELTYPE::Memory, PALETTE_TYPE::Palette3, {}, {1, 2, 3}, rule);
    // Whatever rounds the base stage holds are dropped, so the stage plays exactly the lists
    // passed in.
    stage.flagsRounds.clear();
    for (auto& flags : rounds)
    {
        RoundDO round;
        round.flags = std::move(flags);
        stage.flagsRounds.push_back(round);
    }
    // The three packs differ in size (3, 2, 1), so a count read from the wrong booster shows up in
    // a comparison.
    stage.inGameBoosters = {INGAMEBOOSTERTYPE::ColorHint, INGAMEBOOSTERTYPE::Rocket, INGAMEBOOSTERTYPE::WildCard};
    stage.hintBoosterStartPack = 3;
    stage.rocketBoosterStartPack = 2;
    stage.wildBoosterStartPack = 1;
    return stage;
}

// Returns null when no popup node is found. A popup that is closing may still be found while it is
// queued for destruction, so callers that need an open one check DestroyQueued as well.
RoundMemoryPopup* OpenPopup(GameHarness& harness)
{
    Node* node = harness.Find("RoundMemoryPopup(Clone)");
    return node != nullptr ? node->GetComponent<RoundMemoryPopup>() : nullptr;
}
}

// The popup lays out its round by the number of flags, shows the memorise text on the first
// popup only, its flags take no touches, and it closes 2 s a flag after it opened.
TEST(MemoryRound, ThePopupShowsTheRoundByItsSize)
{
    // Each row is one round size with the layout expected for it: the grid's scale, its column
    // count and the background's size.
    const struct
    {
        size_t flags;
        float scale;
        int columns;
        Vec2 background;
    } cases[] = {{2, 0.54f, 1, {600, 560}}, {4, 0.42f, 2, {600, 450}}, {5, 0.3f, 3, {600, 560}}};
    // A case takes the first flags of this pool, so no case may ask for more than 5, and Italy is
    // the first flag in all of them.
    const std::vector<FLAG_TYPE> pool = {FLAG_TYPE::Italy, FLAG_TYPE::France, FLAG_TYPE::Germany, FLAG_TYPE::Poland, FLAG_TYPE::Peru};
    for (const auto& c : cases)
    {
        GameHarness harness;
        QuizDriver quiz(harness);
        quiz.stage.AddStage(MemoryStage({std::vector<FLAG_TYPE>(pool.begin(), pool.begin() + static_cast<std::ptrdiff_t>(c.flags))}));
        quiz.stage.Start("m1");
        RoundMemoryPopup* popup = OpenPopup(harness);
        ASSERT_NE(popup, nullptr) << c.flags;
        EXPECT_FLOAT_EQ(popup->gridGroup->GetNode().rect.localScale.x, c.scale) << c.flags;
        EXPECT_EQ(popup->gridGroup->constraintCount, c.columns) << c.flags;
        EXPECT_EQ(popup->popupBgRect->rect.sizeDelta.x, c.background.x) << c.flags;
        EXPECT_EQ(popup->popupBgRect->rect.sizeDelta.y, c.background.y) << c.flags;
        EXPECT_TRUE(popup->memorizeText->GetNode().ActiveSelf());
        ASSERT_EQ(popup->flagsGroup->ChildCount(), c.flags);
        const Flag* shown = popup->flagsGroup->GetChild(0)->GetComponent<Flag>();
        EXPECT_EQ(shown->flagType, FLAG_TYPE::Italy);
        for (const ColorMapping& region : shown->ColorMap())
        {
            EXPECT_EQ(region.image->color, region.color) << "true colours";
            const Collider2D* collider = region.image->GetNode().GetComponent<Collider2D>();
            EXPECT_TRUE(collider == nullptr || !collider->Enabled()) << "the popup's flags take no touches";
        }
        const CountDownUI* countDown = harness.FindComponent<CountDownUI>();
        ASSERT_NE(countDown, nullptr);
        // For 2, 4 and 5 flags the text reads 3, 7 and 9 just after the start.
        EXPECT_EQ(countDown->countDownText->text, std::to_string(2 * c.flags - 1)) << "2 s a flag, less one";
        EXPECT_EQ(quiz.Mechanic()->GameState(), GAME_STATE::WaitingForPopup);
        // Checks both sides of the closing time: with 2 flags the popup must still stand at 3.8 s
        // and be gone by 5.3 s, around its 4 s life.
        harness.RunFor(2.0 * static_cast<double>(c.flags) - 0.2);
        EXPECT_TRUE(OpenPopup(harness) != nullptr && !harness.Find("RoundMemoryPopup(Clone)")->DestroyQueued());
        harness.RunFor(1.5);
        EXPECT_EQ(OpenPopup(harness), nullptr) << "closed and gone";
        ASSERT_TRUE(quiz.WaitForQuestion(2));
        EXPECT_EQ(quiz.Mechanic()->FlagInPlay()->flagType, FLAG_TYPE::Italy);
    }
}

// Round 2 opens after the hide-flag delay, without the memorise text; the booster bar then shows
// what is left of the pack, not the start pack again.
TEST(MemoryRound, RoundTwoKeepsTheBoostersSpent)
{
    GameHarness harness;
    QuizDriver quiz(harness);
    quiz.stage.AddStage(MemoryStage({{FLAG_TYPE::Italy}, {FLAG_TYPE::France, FLAG_TYPE::Germany}}));
    quiz.stage.Start("m1");
    ASSERT_TRUE(quiz.WaitForQuestion());
    auto* memory = quiz.As<DynamicMemory>();
    EXPECT_EQ(memory->HintBoosterAmount(), 3) << "the pack comes as play begins";
    memory->HintBooster();
    EXPECT_EQ(memory->HintBoosterAmount(), 2);
    harness.RunFor(1.1);
    // Italy is the whole of round 1, so finishing it moves the round counter to 2 at once, before
    // the next popup exists.
    quiz.RepaintMemoryFlag();
    ASSERT_EQ(memory->CurrentRound(), 2);
    EXPECT_EQ(OpenPopup(harness), nullptr) << "round 2 waits the hide-flag delay";
    // The delay is read from the stage manager, so the wait follows its setting; the extra 0.1 s
    // carries the clock past the moment of opening.
    harness.RunFor(quiz.stage.Manager().GetHideFlagDelay() + 0.1);
    RoundMemoryPopup* popup = OpenPopup(harness);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->memorizeText->GetNode().ActiveSelf());
    ASSERT_TRUE(quiz.WaitForQuestion());
    // One hint of 3 was spent in round 1, so 2 must remain; a pack handed out again would read 3.
    // The rocket was not used and still shows its full 2.
    EXPECT_EQ(memory->HintBoosterAmount(), 2);
    EXPECT_EQ(quiz.stage.Manager().hintBooster->boosterCountText->text, "2");
    EXPECT_EQ(quiz.stage.Manager().rocketBooster->boosterCountText->text, "2");
}

// Touches count only on the flag in play: neither the replaced flag of a wild card nor the
// flag that just finished takes a touch.
TEST(MemoryRound, OnlyTheFlagInPlayTakesTouches)
{
    GameHarness harness;
    QuizDriver quiz(harness);
    quiz.stage.AddStage(MemoryStage({{FLAG_TYPE::Italy, FLAG_TYPE::France}}));
    quiz.stage.Start("m1");
    // Japan is in no round of this stage, so seeing it in play later proves that the wild card
    // brought it.
    quiz.stage.Store().AddFlagAndSave(FLAG_TYPE::Japan);
    ASSERT_TRUE(quiz.WaitForQuestion());
    auto* memory = quiz.As<DynamicMemory>();
    Flag* italy = memory->FlagInPlay();
    // A copy, so the region's image can still be reached for the touch after the wild card has
    // replaced the flag.
    const ColorMapping region = italy->ColorMap().front();
    ASSERT_TRUE(quiz.PickColour(region.color));
    harness.RunFor(1.1);
    memory->WildCardBooster();
    // No flag is in play between the replaced one and the wild one, and the touch below lands in
    // that gap.
    EXPECT_EQ(memory->FlagInPlay(), nullptr);
    for (const ColorMapping& each : italy->ColorMap())
    {
        const Collider2D* collider = each.image->GetNode().GetComponent<Collider2D>();
        EXPECT_TRUE(collider == nullptr || !collider->Enabled()) << "the replaced flag's colliders are off";
    }
    const int lifes = memory->Lifes();
    harness.TouchWorld(region.image->GetNode().Child("Anchor")->WorldPosition());
    EXPECT_EQ(memory->Lifes(), lifes);
    EXPECT_EQ(memory->SuccesFlagCount(), 0);
    ASSERT_TRUE(quiz.WaitForQuestion(3));
    EXPECT_EQ(memory->FlagInPlay()->flagType, FLAG_TYPE::Japan);
}

// A resume after a pause shows each region where its fade was going: painted right in its
// colour, a wrong touch back in grey.
TEST(MemoryRound, AResumeShowsEachRegionAtItsEndColour)
{
    GameHarness harness;
    QuizDriver quiz(harness);
    quiz.stage.AddStage(MemoryStage({{FLAG_TYPE::Italy, FLAG_TYPE::France}}));
    quiz.stage.Start("m1");
    ASSERT_TRUE(quiz.WaitForQuestion());
    auto* memory = quiz.As<DynamicMemory>();
    Flag* flag = memory->FlagInPlay();
    // The list is copied, but its image handles still lead to the live images, so the colours read
    // after the resume are current.
    const std::vector<ColorMapping> regions = flag->ColorMap();
    ASSERT_GE(regions.size(), 2u);
    ASSERT_TRUE(quiz.PickColour(regions[0].color));
    harness.TouchWorld(regions[0].image->GetNode().Child("Anchor")->WorldPosition());
    // The first region's colour goes onto the second region, which makes this the wrong touch.
    ASSERT_TRUE(quiz.PickColour(regions[0].color));
    harness.TouchWorld(regions[1].image->GetNode().Child("Anchor")->WorldPosition());
    // Three frames leave both fades unfinished when the pause comes; a long run here would let
    // them end and leave the resume nothing to settle.
    harness.Step(3);
    quiz.stage.Manager().OnPauseButtonClick();
    harness.RunFor(2);
    memory->ContinueAfterPause();
    harness.RunFor(1.5);
    EXPECT_EQ(regions[0].image->color, regions[0].color);
    EXPECT_NE(regions[1].image->color, regions[0].color) << "the wrong colour does not stay";
    EXPECT_TRUE(flag->IsPaintedWithStartColor(regions[1].image.Get()));
}

// A retry closes the open round popup, stops the memorise phase and opens round 1 again at once,
// without the memorise text.
TEST(MemoryRound, ARetryStartsRoundOneAgain)
{
    GameHarness harness;
    QuizDriver quiz(harness);
    quiz.stage.AddStage(MemoryStage({{FLAG_TYPE::Italy}, {FLAG_TYPE::France}}));
    quiz.stage.Start("m1");
    ASSERT_TRUE(quiz.WaitForQuestion());
    quiz.RepaintMemoryFlag();
    // Round 1 is finished by now, so the popup open at the retry belongs to round 2.
    harness.RunFor(quiz.stage.Manager().GetHideFlagDelay() + 0.5);
    ASSERT_NE(OpenPopup(harness), nullptr);
    quiz.stage.Manager().ResetStage();
    // A one-flag popup stays for 2 s, so after 1.2 s the new round 1 popup must still be open.
    // Waiting longer than its life would find none.
    harness.RunFor(1.2);
    const auto popups = harness.GetDevice().FindObjectsOfType<RoundMemoryPopup>(true);
    size_t open = 0;
    for (const RoundMemoryPopup* popup : popups)
    {
        // The search may also return the popup the retry closed, so one queued for destruction
        // adds 0 and only a standing popup adds 1.
        open += popup->GetNode().DestroyQueued() ? 0 : 1;
        EXPECT_FALSE(popup->memorizeText->GetNode().ActiveSelf());
    }
    EXPECT_EQ(open, 1u);
    ASSERT_TRUE(quiz.WaitForQuestion());
    auto* memory = quiz.As<DynamicMemory>();
    EXPECT_EQ(memory->CurrentRound(), 1);
    EXPECT_EQ(memory->FlagInPlay()->flagType, FLAG_TYPE::Italy);
    // Italy was finished once before the retry, so a count of 0 shows that the earlier progress
    // was cleared.
    EXPECT_EQ(memory->SuccesFlagCount(), 0);
}
}
