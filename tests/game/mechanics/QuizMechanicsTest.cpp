/*
 * Plays quiz stages from start to answer, booster, pause, retry or popup, and checks what the
 * player would see and what the stage counts. A test builds a stage record, adds and starts it
 * through the driver, waits for the question, then answers and reads the mechanic. Time passes
 * only as the harness runs it, so delays are crossed by explicit waits, and an action placed
 * between two waits lands inside the gap under test. Loops over several cases build their own
 * harness and driver, so no state leaks from one case into the next.
 */
#include "tests/game/mechanics/QuizTestKit.h"

#include "game/data/LocalizationManager.h"
#include "game/mechanics/DynamicWichCorrect.h"
#include "game/mechanics/DynamicWichFlag.h"
#include "game/mechanics/QuizDraw.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/FlagNameTextUI.h"

namespace pq
{
using quiztest::QuizDriver;
using quiztest::QuizStage;

namespace
{
// The order matters: questions come in list order, so the tests expect Italy first and France
// after one right answer. Japan is left out on purpose of the list, which lets a wild card's
// replacement be told apart from the stage's own flags.
const std::vector<FLAG_TYPE> europe = {FLAG_TYPE::Italy, FLAG_TYPE::France, FLAG_TYPE::Germany, FLAG_TYPE::Poland};

// Fixture for tests that play a single stage. Tests that loop over cases leave its driver idle and
// make local ones.
class QuizTest : public ::testing::Test
{
protected:
    // A failed ASSERT returns from this helper only, not from the calling test, so the record id
    // in the message tells which stage never showed a question.
    void Start(StageDO record)
    {
        quiz.stage.AddStage(record);
        quiz.stage.Start(record.id);
        ASSERT_TRUE(quiz.WaitForQuestion()) << record.id;
    }

    // Counts the banners that will stay on screen, for the check that a resume does not stack a
    // second one on the first.
    size_t Banners() const
    {
        size_t count = 0;
        for (const auto& child : quiz.stage.Manager().flagNameParent->Children())
        {
            // A node queued for destruction can still be listed under its parent, so it is
            // skipped; counting the bare children would report a banner that is already on its way
            // out.
            count += child->DestroyQueued() ? 0 : 1;
        }
        return count;
    }

    // Must stay declared before the driver, which is built from it: members are constructed in
    // declaration order and destroyed in reverse.
    GameHarness harness;
    QuizDriver quiz{harness};
};
}

// From an answered question until the next, the wild card spends nothing and drops nothing;
// whatever the next-flag delay, the stage ends up with one palette and one question.
TEST_F(QuizTest, BetweenTwoQuestionsNothingActsAndOnePaletteRemains)
{
    struct Case
    {
        LEVELTYPE type;
        PALETTE_TYPE palette;
        float nextFlagDelay;
    };
    // Short and long delays are both covered, because the next question may arrive before or after
    // the old palette has gone. The text mechanics are included since they use other palettes.
    for (const Case& c : {Case{LEVELTYPE::WichCorrect, PALETTE_TYPE::PaletteWC4, 0.3f}, Case{LEVELTYPE::WichCorrect, PALETTE_TYPE::PaletteWC2, 2.0f},
             Case{LEVELTYPE::WichFlag, PALETTE_TYPE::PaletteWC4, 0.3f}, Case{LEVELTYPE::WichFlag, PALETTE_TYPE::PaletteWC4, 2.0f},
             Case{LEVELTYPE::CapitalOf, PALETTE_TYPE::PaletteData4, 0.3f}, Case{LEVELTYPE::ContinentOf, PALETTE_TYPE::PaletteData3, 2.0f}})
    {
        GameHarness local;
        QuizDriver driver(local);
        StageDO record = QuizStage("q1", c.type, c.palette, europe, {1, 2, 4}, {LOSECONDITION::Errors, 3});
        // All three boosters get a stock of two, so an unchanged count after the presses means the
        // press was refused and not that there was nothing to spend.
        record.inGameBoosters = {INGAMEBOOSTERTYPE::ColorHint, INGAMEBOOSTERTYPE::WildCard, INGAMEBOOSTERTYPE::Rocket};
        record.wildBoosterStartPack = 2;
        record.hintBoosterStartPack = 2;
        record.rocketBoosterStartPack = 2;
        driver.stage.AddStage(record);
        driver.stage.Start("q1");
        // Japan is owned but not part of the stage, so the wild card has a flag it could bring in.
        // Without it, a refused press would prove nothing.
        driver.stage.Store().AddFlagAndSave(FLAG_TYPE::Japan);
        driver.stage.Manager().nextFlagDelay = c.nextFlagDelay;
        ASSERT_TRUE(driver.WaitForQuestion());
        Dynamic* mechanic = driver.Mechanic();
        driver.AnswerRight();
        // Read after the answer and before the presses, so the comparison below covers the wild
        // card press alone.
        const int wilds = mechanic->WildBoosterAmount();
        // The presses follow the answer with no wait for the next question, which puts them in the
        // gap between two questions.
        mechanic->WildCardBooster();
        mechanic->HintBooster();
        mechanic->RocketBooster();
        EXPECT_EQ(mechanic->WildBoosterAmount(), wilds) << EnumName(c.type) << " " << c.nextFlagDelay;
        EXPECT_EQ(mechanic->HintBoosterAmount(), 2) << EnumName(c.type);
        EXPECT_EQ(mechanic->RocketBoosterAmount(), 2) << EnumName(c.type);
        // Four flags less the answered Italy leaves three. A wild card acting in the gap could
        // drop a further one.
        EXPECT_EQ(mechanic->FlagsLeft().size(), 3u) << EnumName(c.type);
        // Runs well past the delay, 2.8 seconds for 0.3 and 4.5 for 2.0, so that the next palette
        // has come and the old one has gone before they are counted.
        local.RunFor(c.nextFlagDelay + 2.5);
        // Searches the whole device and not just the mechanic's current palette, which would miss
        // a leftover one.
        EXPECT_EQ(local.GetDevice().FindObjectsOfType<Palette>(true).size(), 1u) << EnumName(c.type) << " " << c.nextFlagDelay;
        EXPECT_TRUE(driver.WaitForQuestion(1)) << EnumName(c.type);
        EXPECT_EQ(mechanic->FlagInPlay()->flagType, FLAG_TYPE::France) << EnumName(c.type);
    }
}

// A wild card in play replaces the question; once the next one is there, there is one palette
// and the old question's copy is out of play.
TEST_F(QuizTest, AWildCardReplacesTheQuestionWithOnePaletteAfter)
{
    for (const float nextFlagDelay : {0.3f, 2.0f})
    {
        GameHarness local;
        QuizDriver driver(local);
        StageDO record = QuizStage("q1", LEVELTYPE::WichCorrect, PALETTE_TYPE::PaletteWC4, europe, {1, 2, 4}, {LOSECONDITION::Errors, 3});
        record.inGameBoosters = {INGAMEBOOSTERTYPE::WildCard};
        record.wildBoosterStartPack = 2;
        driver.stage.AddStage(record);
        driver.stage.Start("q1");
        driver.stage.Store().AddFlagAndSave(FLAG_TYPE::Japan);
        driver.stage.Manager().nextFlagDelay = nextFlagDelay;
        ASSERT_TRUE(driver.WaitForQuestion());
        driver.Mechanic()->WildCardBooster();
        // In contrast to the press between questions, this one meets a question in play and spends
        // one of the two.
        EXPECT_EQ(driver.Mechanic()->WildBoosterAmount(), 1);
        local.RunFor(nextFlagDelay + 2);
        EXPECT_EQ(local.GetDevice().FindObjectsOfType<Palette>(true).size(), 1u) << nextFlagDelay;
        ASSERT_TRUE(driver.WaitForQuestion(1));
        EXPECT_EQ(driver.Mechanic()->FlagInPlay()->flagType, FLAG_TYPE::Japan);
        // Japan takes Italy's place, so the count stays at four: a replaced question is swapped,
        // not used up.
        EXPECT_EQ(driver.Mechanic()->FlagsLeft().size(), 4u);
    }
}

// Wrong picks by lose rule and answer count on the pick-the-flag mechanics.
TEST_F(QuizTest, WrongPicksFollowTheLoseRuleAndTheNumberOfAnswers)
{
    // One wrong pick and its outcome. With four flags at the start, four left means the question
    // goes on and three means it was dropped; the last field counts the buttons that still take
    // taps.
    struct Case
    {
        const char* label;
        LEVELTYPE type;
        PALETTE_TYPE palette;
        LoseCondition rule;
        size_t flagsLeftAfter;
        int lifesAfter;
        size_t answersLeft;
    };
    // With two answers a wrong pick ends the question under either rule. With four, the flag
    // palettes keep it going even without a rule, while the text palette without a rule gives the
    // question up. Lives read 0 where the rule is None with an amount of 0.
    const Case cases[] = {
        {"two answers under lives: a life and the question", LEVELTYPE::WichCorrect, PALETTE_TYPE::PaletteWC2, {LOSECONDITION::Errors, 3}, 3, 2, 0},
        {"four answers under lives: a life, the question goes on", LEVELTYPE::WichCorrect, PALETTE_TYPE::PaletteWC4, {LOSECONDITION::Errors, 3}, 4, 2, 3},
        {"four answers, no rule: no cost", LEVELTYPE::WichFlag, PALETTE_TYPE::PaletteWC4, {LOSECONDITION::None, 0}, 4, 0, 3},
        {"two answers, no rule: the question", LEVELTYPE::WichFlag, PALETTE_TYPE::PaletteWC2, {LOSECONDITION::None, 0}, 3, 0, 0},
        {"text answers under lives: the answer goes", LEVELTYPE::CountryOf, PALETTE_TYPE::PaletteData4, {LOSECONDITION::Errors, 3}, 4, 2, 3},
        {"text answers, no rule: the question", LEVELTYPE::CapitalOf, PALETTE_TYPE::PaletteData4, {LOSECONDITION::None, 0}, 3, 0, 0},
    };
    for (const Case& c : cases)
    {
        GameHarness local;
        QuizDriver driver(local);
        driver.stage.AddStage(QuizStage("q1", c.type, c.palette, europe, {1, 2, 4}, c.rule));
        driver.stage.Start("q1");
        ASSERT_TRUE(driver.WaitForQuestion()) << c.label;
        driver.AnswerWrong();
        Dynamic* mechanic = driver.Mechanic();
        EXPECT_EQ(mechanic->FlagsLeft().size(), c.flagsLeftAfter) << c.label;
        EXPECT_EQ(mechanic->Lifes(), c.lifesAfter) << c.label;
        // Counts buttons that accept taps and not the size of the list, because a wrongly picked
        // button can stay in the list after it stops taking taps.
        size_t taking = 0;
        for (const Handle<Node>& button : mechanic->CurrentPalette()->colorButtons)
        {
            taking += button->GetComponent<Button>()->IsInteractable() ? 1 : 0;
        }
        EXPECT_EQ(taking, c.answersLeft) << c.label;
        // No flag is in play between a dropped question and the next one, so the pointer is set
        // exactly in the rows that keep all four flags.
        EXPECT_EQ(mechanic->FlagInPlay() != nullptr, c.flagsLeftAfter == 4) << c.label;
    }
}

// The continue opens at the last life only past three quarters of the first target.
TEST_F(QuizTest, TheContinueOfferFollowsTheFirstTarget)
{
    // The first target below is 10, and three quarters of it is 7.5. These two rows pin the
    // switch: six right answers give no offer, seven already do.
    const struct
    {
        int done;
        bool offered;
    } cases[] = {{6, false}, {7, true}};
    for (const auto& c : cases)
    {
        GameHarness local;
        QuizDriver driver(local);
        std::vector<FLAG_TYPE> flags;
        // Twelve flags match the highest target of 12, and leave enough unanswered after seven
        // right answers for the stage to be still running.
        for (FLAG_TYPE flag : {FLAG_TYPE::Italy, FLAG_TYPE::France, FLAG_TYPE::Germany, FLAG_TYPE::Poland, FLAG_TYPE::Austria,
                 FLAG_TYPE::Belgium, FLAG_TYPE::Ireland, FLAG_TYPE::Nigeria, FLAG_TYPE::Peru, FLAG_TYPE::Mali, FLAG_TYPE::Guinea,
                 FLAG_TYPE::Ukraine})
        {
            flags.push_back(flag);
        }
        // A single life makes the one wrong answer below the losing one.
        StageDO record = QuizStage("q1", LEVELTYPE::WichFlag, PALETTE_TYPE::PaletteWC4, flags, {10, 11, 12}, {LOSECONDITION::Errors, 1});
        record.inGameBoosters = {INGAMEBOOSTERTYPE::ExtraContinue};
        driver.stage.AddStage(record);
        driver.stage.Start("q1");
        for (int i = 0; i < c.done; ++i)
        {
            ASSERT_TRUE(driver.WaitForQuestion());
            driver.AnswerRight();
        }
        ASSERT_TRUE(driver.WaitForQuestion());
        driver.AnswerWrong();
        // The popup comes only after the manager's own lose delay, so the wait is taken from it,
        // with a small margin, and not fixed here.
        local.RunFor(driver.stage.Manager().GetLoseWCDelay() + 0.2);
        EXPECT_EQ(local.Find("PreLosePopup(Clone)") != nullptr, c.offered) << c.done;
        if (c.offered)
        {
            driver.Mechanic()->ContinuePlaying();
            EXPECT_EQ(driver.Mechanic()->Lifes(), 2);
            // Questions follow the list, so seven right answers used indexes 0 to 6 and the
            // interrupted question is index 7, Nigeria. The continue must return to it and not
            // move on.
            EXPECT_EQ(driver.Mechanic()->FlagInPlay()->flagType, flags[static_cast<size_t>(c.done)]) << "the continue resumes the question";
        }
    }
}

// The hint removes one wrong answer that still takes taps, never the right one; with nothing
// left to remove it spends nothing.
TEST_F(QuizTest, TheHintRemovesOnlyWrongAnswersStillInPlay)
{
    // With no lose rule and four answers, a wrong pick costs nothing and keeps the question, which
    // leaves a picked button on the palette for the hint to pass over.
    StageDO record = QuizStage("q1", LEVELTYPE::WichCorrect, PALETTE_TYPE::PaletteWC4, europe, {1, 2, 4}, {LOSECONDITION::None, 0});
    record.inGameBoosters = {INGAMEBOOSTERTYPE::ColorHint};
    record.hintBoosterStartPack = 5;
    Start(record);
    auto* pick = quiz.As<DynamicPickFlag>();
    quiz.AnswerWrong();
    // Of four answers one is right and one was picked, so two can be removed. Four presses
    // therefore spend two hints, 5 - 2 = 3, and the other two presses must be free.
    for (int i = 0; i < 4; ++i)
    {
        pick->HintBooster();
        // Lets time pass between presses, so that a press meets the palette as the one before left
        // it.
        harness.RunFor(1.1);
    }
    EXPECT_EQ(pick->HintBoosterAmount(), 3) << "after the picked answer, two were left to hint";
    // Hinted buttons leave this list, whereas the picked one stays in it, so two entries remain.
    const std::vector<Handle<Node>>& left = pick->CurrentPalette()->colorButtons;
    ASSERT_EQ(left.size(), 2u) << "the right answer and the picked one stay";
    EXPECT_NE(std::find(left.begin(), left.end(), pick->correctButton), left.end());
}

// A retry during the next-flag delay stops the old attempt: one palette, the first question,
// score zero, and the parked copies go.
TEST_F(QuizTest, ARetryInTheNextFlagDelayStartsCleanly)
{
    for (LEVELTYPE type : {LEVELTYPE::WichCorrect, LEVELTYPE::WichFlag, LEVELTYPE::ContinentOf, LEVELTYPE::Question})
    {
        GameHarness local;
        QuizDriver driver(local);
        const PALETTE_TYPE palette = type == LEVELTYPE::ContinentOf ? PALETTE_TYPE::PaletteData3
            : type == LEVELTYPE::Question                          ? PALETTE_TYPE::PaletteQuestion
                                                                   : PALETTE_TYPE::PaletteWC4;
        driver.stage.AddStage(QuizStage("q1", type, palette, europe, {1, 2, 4}, {LOSECONDITION::Errors, 3}));
        driver.stage.Start("q1");
        // Long enough for the retry below to fall inside the delay.
        driver.stage.Manager().nextFlagDelay = 2;
        ASSERT_TRUE(driver.WaitForQuestion());
        driver.AnswerRight();
        // A true or false statement is followed by the next almost at once, despite the delay of
        // 2, so it must be there. The other types may still be waiting, and the second half of the
        // condition lets them pass either way.
        ASSERT_TRUE(driver.WaitForQuestion(0.1) || type != LEVELTYPE::Question);
        driver.AnswerRight();
        local.RunFor(0.7);
        driver.stage.Manager().ResetStage();
        // Runs beyond the old attempt's delay of 2 seconds. If its pending next question survived
        // the reset, it would fire in this time and show up as a second palette or a wrong flag.
        local.RunFor(4);
        ASSERT_TRUE(driver.WaitForQuestion(2)) << EnumName(type);
        Dynamic* mechanic = driver.Mechanic();
        EXPECT_EQ(mechanic->SuccesFlagCount(), 0) << EnumName(type);
        EXPECT_EQ(mechanic->FlagsLeft().size(), 4u) << EnumName(type);
        EXPECT_EQ(mechanic->FlagInPlay()->flagType, FLAG_TYPE::Italy) << EnumName(type);
        EXPECT_EQ(local.GetDevice().FindObjectsOfType<Palette>(true).size(), 1u) << EnumName(type);
        EXPECT_EQ(driver.stage.Manager().flagMemoryGroup->ChildCount(), 0u) << EnumName(type);
    }
}

// A question that arrives during a pause shows its banner at the resume, and only one.
TEST_F(QuizTest, OneBannerAfterAPause)
{
    Start(QuizStage("q1", LEVELTYPE::CapitalOf, PALETTE_TYPE::PaletteData4, europe, {1, 2, 4}, {LOSECONDITION::Errors, 3}));
    quiz.AnswerRight();
    quiz.stage.Manager().OnPauseButtonClick();
    // The pause outlasts the change of question, so the next one falls due while the game is
    // paused.
    harness.RunFor(3);
    // Only the answered flag is gone; the pause itself used up no question.
    EXPECT_EQ(quiz.Mechanic()->FlagsLeft().size(), 3u);
    quiz.Mechanic()->ContinueAfterPause();
    harness.RunFor(2);
    EXPECT_EQ(Banners(), 1u);
    ASSERT_TRUE(quiz.WaitForQuestion(1));
    EXPECT_EQ(quiz.Mechanic()->FlagInPlay()->flagType, FLAG_TYPE::France);
}

// A tap on an answer of the palette before the current one does nothing.
TEST_F(QuizTest, AStaleTapIsIgnored)
{
    for (LEVELTYPE type : {LEVELTYPE::Question, LEVELTYPE::CountryOf, LEVELTYPE::WichFlag})
    {
        GameHarness local;
        QuizDriver driver(local);
        const PALETTE_TYPE palette = type == LEVELTYPE::Question ? PALETTE_TYPE::PaletteQuestion
            : type == LEVELTYPE::CountryOf                      ? PALETTE_TYPE::PaletteData2
                                                                : PALETTE_TYPE::PaletteWC2;
        driver.stage.AddStage(QuizStage("q1", type, palette, europe, {1, 2, 4}, {LOSECONDITION::Errors, 3}));
        driver.stage.Start("q1");
        driver.stage.Manager().nextFlagDelay = 0.1f;
        ASSERT_TRUE(driver.WaitForQuestion());
        // Both buttons are looked up before the answer, since afterwards the driver would find
        // those of the new palette.
        Node* oldRight = driver.CorrectButton();
        Node* oldWrong = driver.WrongButton();
        Palette* oldPalette = driver.Mechanic()->CurrentPalette();
        driver.AnswerRight();
        ASSERT_TRUE(driver.WaitForQuestion(2));
        // Makes sure the palette really changed; otherwise the taps below would be live answers
        // and the checks would mean nothing.
        ASSERT_NE(driver.Mechanic()->CurrentPalette(), oldPalette);
        for (Node* stale : {oldRight, oldWrong})
        {
            if (Button* button = stale != nullptr ? stale->GetComponent<Button>() : nullptr)
            {
                button->onClick.Invoke();
            }
        }
        // The values are those after one right answer. A stale right tap that counted would make
        // this 2, and a stale wrong one would take a life or a flag.
        EXPECT_EQ(driver.Mechanic()->SuccesFlagCount(), 1) << EnumName(type);
        EXPECT_EQ(driver.Mechanic()->Lifes(), 3) << EnumName(type);
        EXPECT_EQ(driver.Mechanic()->FlagsLeft().size(), 3u) << EnumName(type);
    }
}

// The wrong answers of a text question: never one that is also right or reads like the right
// one, never Chad beside Romania, every answer different.
TEST_F(QuizTest, WrongAnswersAreNeverAlsoRight)
{
    // A running stage comes first because the localization instance is dereferenced right after,
    // without a check.
    quiz.stage.Start("w1s5b");
    const LocalizationManager& localization = *LocalizationManager::Instance();
    const auto russia = localization.GetFlagData(FLAG_TYPE::Russia);
    const auto continents = QuizDraw::WrongContinents(*russia, localization);
    EXPECT_EQ(std::count(continents.begin(), continents.end(), FLAG_CONTINENT::Asia), 0) << "Russia lies in Asia too";
    EXPECT_EQ(std::count(continents.begin(), continents.end(), FLAG_CONTINENT::Europe), 0);
    const auto romania = QuizDraw::WrongContinents(*localization.GetFlagData(FLAG_TYPE::Romania), localization);
    // Romania and Chad have nearly the same flag, so either question leaves out both Europe and
    // Africa: one is the flag's own continent, the other that of its look-alike. The comparison
    // also fixes the order of the list.
    EXPECT_EQ(romania, (std::vector<FLAG_CONTINENT>{FLAG_CONTINENT::America, FLAG_CONTINENT::Asia, FLAG_CONTINENT::Oceania}));
    const auto chad = QuizDraw::WrongContinents(*localization.GetFlagData(FLAG_TYPE::Chad), localization);
    EXPECT_EQ(chad, (std::vector<FLAG_CONTINENT>{FLAG_CONTINENT::America, FLAG_CONTINENT::Asia, FLAG_CONTINENT::Oceania}));

    const auto uk = localization.GetFlagData(FLAG_TYPE::UnitedKingdom);
    // Capitals are compared as displayed text, because another flag whose capital reads the same
    // would be a second right answer.
    for (FLAG_TYPE flag : QuizDraw::WrongFlags(*uk, true, localization))
    {
        EXPECT_NE(localization.GetFlagData(flag)->CapitalCity(), uk->CapitalCity()) << EnumName(flag) << " also reads London";
    }
    // Tested in both directions, since leaving out the twin for one flag does not show that it is
    // left out for the other.
    for (const auto& [shown, twin] : {std::pair{FLAG_TYPE::Romania, FLAG_TYPE::Chad}, std::pair{FLAG_TYPE::Chad, FLAG_TYPE::Romania}})
    {
        for (bool capital : {true, false})
        {
            const auto wrong = QuizDraw::WrongFlags(*localization.GetFlagData(shown), capital, localization);
            EXPECT_EQ(std::count(wrong.begin(), wrong.end(), twin), 0) << EnumName(shown);
            EXPECT_EQ(std::count(wrong.begin(), wrong.end(), shown), 0) << EnumName(shown);
        }
        const auto others = QuizDraw::OtherFlags(shown, {}, localization);
        EXPECT_EQ(std::count(others.begin(), others.end(), twin), 0) << EnumName(shown);
    }
    // "No capital" is read by several flags: a draw never shows it twice.
    const std::function<std::string(const FLAG_TYPE&)> capitalOf = [&](const FLAG_TYPE& flag) {
        return localization.GetFlagData(flag)->CapitalCity();
    };
    // The draw is random, so a single one could be distinct by luck; fifty make a repeated text
    // likely to show.
    for (int draw = 0; draw < 50; ++draw)
    {
        const auto drawn = QuizDraw::DrawDistinct(QuizDraw::AskableFlags(localization), 3, harness.GetDevice().GetRandom(), capitalOf);
        // A set keeps equal texts once, so it ends up smaller than the draw if two flags read
        // alike.
        std::set<std::string> texts;
        for (FLAG_TYPE flag : drawn)
        {
            texts.insert(capitalOf(flag));
        }
        EXPECT_EQ(texts.size(), drawn.size());
    }
}

// A question that cannot be built is passed over and logged; the run goes on.
TEST_F(QuizTest, AQuestionThatCannotBeBuiltIsPassedOver)
{
    // Two different ways to fail: France's text parses but lists no questions, and Germany's does
    // not parse at all. Both are put in place before the stage starts.
    harness.GetDevice().GetResources().AddText("FlagsQuestionData/EN/France", "{\"flag\": 1, \"questions\": []}");
    harness.GetDevice().GetResources().AddText("FlagsQuestionData/EN/Germany", "not json");
    // The upper targets are 2 because only Italy and Poland can be answered.
    Start(QuizStage("q1", LEVELTYPE::Question, PALETTE_TYPE::PaletteQuestion, europe, {1, 2, 2}, {LOSECONDITION::Errors, 3}));
    quiz.AnswerRight();
    ASSERT_TRUE(quiz.WaitForQuestion(1));
    EXPECT_EQ(quiz.Mechanic()->FlagInPlay()->flagType, FLAG_TYPE::Poland);
    // One message for each failure: the empty list for France, the resource path for Germany.
    EXPECT_TRUE(harness.Log().Contains("holds no statement"));
    EXPECT_TRUE(harness.Log().Contains("FlagsQuestionData/EN/Germany"));
    quiz.AnswerRight();
    ASSERT_TRUE(quiz.stage.WaitFor("WinPopup(Clone)"));
    // Two right answers reach the highest target, so the skipped flags cost no star.
    EXPECT_EQ(quiz.stage.Store().GetStageStars("w1", "q1"), 3);
}

// True or false: a wrong answer under the lives rule hides the tapped button and keeps the
// statement; under no rule the flag is skipped.
TEST_F(QuizTest, TrueOrFalseWrongAnswers)
{
    for (LOSECONDITION rule : {LOSECONDITION::Errors, LOSECONDITION::None})
    {
        GameHarness local;
        QuizDriver driver(local);
        driver.stage.AddStage(QuizStage("q1", LEVELTYPE::Question, PALETTE_TYPE::PaletteQuestion, europe, {1, 2, 4}, {rule, 3}));
        driver.stage.Start("q1");
        ASSERT_TRUE(driver.WaitForQuestion());
        auto* question = driver.As<DynamicQuestion>();
        // Held as a copy, so it keeps the old wording even if the label's text changes after the
        // answer.
        const std::string statement = dynamic_cast<PaletteQuestion*>(question->CurrentPalette())->questionText->text;
        Node* wrong = driver.WrongButton();
        driver.AnswerWrong();
        if (rule == LOSECONDITION::Errors)
        {
            // The button must be hidden altogether, not just stop taking taps.
            EXPECT_FALSE(wrong->ActiveSelf());
            EXPECT_EQ(question->Lifes(), 2);
            EXPECT_EQ(dynamic_cast<PaletteQuestion*>(question->CurrentPalette())->questionText->text, statement);
            EXPECT_EQ(question->FlagsLeft().size(), 4u);
        }
        else
        {
            EXPECT_EQ(question->FlagsLeft().size(), 3u);
            // The next statement follows without a further wait here, unlike the flag palettes,
            // where no flag is in play right after a dropped question.
            EXPECT_EQ(question->FlagInPlay()->flagType, FLAG_TYPE::France);
        }
    }
}

// A Spanish player reads Spanish statements and capitals.
TEST(QuizLanguage, ASpanishProfileReadsSpanishTexts)
{
    for (LEVELTYPE type : {LEVELTYPE::Question, LEVELTYPE::CapitalOf})
    {
        GameHarness harness;
        // The language is stored before the driver is built and the stage started, so the texts
        // are already chosen in Spanish when the first question appears.
        harness.GetDevice().Settings().SetInt("Language", LocalizationManager::LanguageFromLocale("es_ES"));
        QuizDriver quiz(harness);
        const PALETTE_TYPE palette = type == LEVELTYPE::Question ? PALETTE_TYPE::PaletteQuestion : PALETTE_TYPE::PaletteData4;
        quiz.stage.AddStage(QuizStage("q1", type, palette, {FLAG_TYPE::Spain, FLAG_TYPE::Germany}, {1, 2, 2}, {LOSECONDITION::Errors, 3}));
        quiz.stage.Start("q1");
        ASSERT_TRUE(quiz.WaitForQuestion());
        // Checked before any text, so that a language that was not picked up fails here and not as
        // a puzzling mismatch below.
        ASSERT_EQ(LocalizationManager::Instance()->GetLanguageId(), "ES");
        if (type == LEVELTYPE::Question)
        {
            auto* question = quiz.As<DynamicQuestion>();
            const std::string& text = dynamic_cast<PaletteQuestion*>(question->CurrentPalette())->questionText->text;
            // A result of 0 means the statement begins with the word, so a match later in the
            // sentence does not count.
            EXPECT_TRUE(text.find("Su ") == 0 || text.find("Esta ") == 0) << text;
        }
        else
        {
            std::vector<std::string> answers;
            for (const Handle<Node>& button : quiz.Mechanic()->CurrentPalette()->colorButtons)
            {
                answers.push_back(button->Child("Text")->GetComponent<Text>()->text);
            }
            // Spain is asked first, so Madrid is the right answer: it must be offered, and not
            // repeated among the wrong ones.
            EXPECT_EQ(std::count(answers.begin(), answers.end(), "Madrid"), 1);
        }
    }
}

// A local turn's report comes once, and replaces the win and lose popups.
TEST_F(QuizTest, ALocalTurnReportsOnce)
{
    for (LEVELTYPE type : {LEVELTYPE::WichCorrect, LEVELTYPE::CountryOf})
    {
        GameHarness local;
        QuizDriver driver(local);
        // Two flags and one life: after a right answer, a wrong one on the two-answer flag palette
        // takes the last life and the last question together. Both could end the turn, which makes
        // a double report possible to catch.
        StageDO record = QuizStage("q1", type, type == LEVELTYPE::CountryOf ? PALETTE_TYPE::PaletteData2 : PALETTE_TYPE::PaletteWC2,
            {FLAG_TYPE::Italy, FLAG_TYPE::France}, {1, 2, 2}, {LOSECONDITION::Errors, 1});
        record.localMultiplayer = true;
        driver.stage.AddStage(record);
        driver.stage.Start("q1");
        ASSERT_TRUE(driver.WaitForQuestion());
        int reports = 0;
        // Only the number of calls matters here, so the two reported values are ignored.
        driver.Mechanic()->localRoundReport = [&](int, int) { reports += 1; };
        driver.AnswerRight();
        ASSERT_TRUE(driver.WaitForQuestion());
        driver.AnswerWrong();
        // Leaves time for a late second report or a popup to appear before the checks.
        local.RunFor(5);
        EXPECT_EQ(reports, 1) << EnumName(type);
        EXPECT_EQ(local.Find("WinPopup(Clone)"), nullptr) << EnumName(type);
        EXPECT_EQ(local.Find("LosePopup(Clone)"), nullptr) << EnumName(type);
        // The turn still comes to rest in the popup state although neither popup is shown.
        EXPECT_EQ(driver.Mechanic()->GameState(), GAME_STATE::WaitingForPopup);
    }
}
}
