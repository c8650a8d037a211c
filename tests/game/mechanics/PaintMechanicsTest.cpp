#include "tests/game/stage/StageTestKit.h"

#include "game/data/LocalizationManager.h"
#include "game/data/StoredSettings.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/FlagNameTextUI.h"
#include "game/stage/MultiFlagUI.h"

namespace pq
{
using stagetest::FixtureStage;
using stagetest::StageDriver;

namespace
{
// A fixture stage of world 1 played by one of the painting mechanics.
StageDO PaintStage(LEVELTYPE type, int flags, std::vector<int> targets, int lives)
{
    StageDO record = FixtureStage("p1", flags, std::move(targets), lives);
    record.levelType = type;
    record.palette = type == LEVELTYPE::OneByFull ? PALETTE_TYPE::Palette5 : PALETTE_TYPE::Palette4;
    return record;
}

struct PaintCase
{
    const char* name;
    LEVELTYPE type;
};

const PaintCase everyMechanic[] = {{"lost colour", LEVELTYPE::LostColor}, {"one colour", LEVELTYPE::OneByOne},
    {"one zone", LEVELTYPE::OneByFull}, {"combo", LEVELTYPE::ComboPoints}, {"wrong colour", LEVELTYPE::WichColorIncorrect},
    {"several flags", LEVELTYPE::MultiFlags}};

class PaintTest : public ::testing::Test
{
protected:
    void Start(const StageDO& record)
    {
        stage.AddStage(record);
        stage.Start(record.id);
        ASSERT_TRUE(stage.WaitUntilReady()) << "the fixture stage plays";
    }

    // The texts of the floating texts under a parent, oldest first.
    static std::vector<std::string> TextsUnder(const Node* parent)
    {
        std::vector<std::string> texts;
        for (const auto& child : parent->Children())
        {
            if (const Text* text = child->GetComponentInChildren<Text>(true))
            {
                texts.push_back(text->text);
            }
        }
        return texts;
    }

    size_t Banners() const
    {
        size_t count = 0;
        for (const auto& child : stage.Manager().flagNameParent->Children())
        {
            count += child->DestroyQueued() || child->GetComponent<FlagNameTextUI>() == nullptr ? 0 : 1;
        }
        return count;
    }

    GameHarness harness;
    StageDriver stage{harness};
};
}

// Pausing right after a finished flag (or panel) holds the next one until the resume, which
// shows it with its palette and one banner; the finished flag is never shown again.
TEST_F(PaintTest, APauseInTheNextFlagDelayHoldsTheNextFlagUntilTheResume)
{
    for (const PaintCase& c : everyMechanic)
    {
        GameHarness local;
        StageDriver driver(local);
        StageDO record = PaintStage(c.type, 4, {1, 2, 4}, 3);
        if (c.type == LEVELTYPE::MultiFlags)
        {
            record.flagsRounds = {RoundDO{"Round 1", {FLAG_TYPE::Italy, FLAG_TYPE::France}}, RoundDO{"Round 2", {FLAG_TYPE::Germany}}};
            record.loseCondition = {LOSECONDITION::Time, 120};
        }
        driver.AddStage(record);
        driver.Start(record.id);
        ASSERT_TRUE(driver.WaitUntilReady()) << c.name;
        const Flag* finished = driver.FlagInPlay();
        driver.PlayRight(false);
        ASSERT_TRUE(local.Tap(&driver.Manager().pauseButton->GetNode())) << c.name;
        ASSERT_TRUE(driver.WaitFor("PausePopup(Clone)")) << c.name;
        local.RunFor(3);
        EXPECT_EQ(driver.FlagInPlay(), nullptr) << c.name << ": no flag is built under the pause popup";
        EXPECT_EQ(driver.PaletteInPlay(), nullptr) << c.name;
        ASSERT_TRUE(local.Tap("PausePopup(Clone)/ButtonsGroup/PlayButton")) << c.name;
        local.RunFor(2.5);
        EXPECT_TRUE(driver.Ready()) << c.name << ": the next flag comes at the resume";
        EXPECT_NE(driver.FlagInPlay(), finished) << c.name;
        EXPECT_FALSE(finished->GetNode().ActiveSelf()) << c.name << ": the finished flag stays gone";
        EXPECT_EQ(driver.Palettes(), c.type == LEVELTYPE::WichColorIncorrect ? 0u : 1u) << c.name;
        size_t banners = 0;
        for (const auto& child : driver.Manager().flagNameParent->Children())
        {
            banners += child->DestroyQueued() ? 0 : 1;
        }
        EXPECT_EQ(banners, 1u) << c.name;
    }
}

// A hint pressed between a given-up flag and the next spends nothing and counts nothing: the
// next flag still comes and is still to play.
TEST_F(PaintTest, AHintJustAfterAWrongTouchSpendsNothingAndSkipsNoFlag)
{
    StageDO record = PaintStage(LEVELTYPE::LostColor, 3, {1, 2, 3}, 3);
    record.hintBoosterStartPack = 2;
    record.inGameBoosters = {INGAMEBOOSTERTYPE::ColorHint};
    Start(record);
    const FLAG_TYPE next = stage.Any()->FlagsLeft()[1];
    stage.TouchWrong();
    stage.Manager().OnHintBoosterButtonClick();
    EXPECT_EQ(stage.Any()->HintBoosterAmount(), 2);
    EXPECT_EQ(stage.Any()->SuccesFlagCount(), 0);
    ASSERT_TRUE(stage.WaitUntilReady());
    EXPECT_EQ(stage.FlagInPlay()->flagType, next);
    EXPECT_EQ(stage.Any()->FlagsLeft().size(), 2u);
}

// A retry reopens every gate a booster use shut, without waiting for its second.
TEST_F(PaintTest, ARetryAfterARocketReopensItsGate)
{
    for (const PaintCase& c : everyMechanic)
    {
        if (c.type == LEVELTYPE::WichColorIncorrect || c.type == LEVELTYPE::MultiFlags)
        {
            continue;
        }
        GameHarness local;
        StageDriver driver(local);
        StageDO record = PaintStage(c.type, 3, {1, 2, 3}, 3);
        record.palette = PALETTE_TYPE::Palette6;
        record.rocketBoosterStartPack = 3;
        record.inGameBoosters = {INGAMEBOOSTERTYPE::Rocket};
        driver.AddStage(record);
        driver.Start(record.id);
        ASSERT_TRUE(driver.WaitUntilReady()) << c.name;
        auto* painting = driver.As<DynamicPainting>();
        driver.Manager().OnRocketBoosterButtonClick();
        EXPECT_EQ(painting->RocketBoosterAmount(), 2) << c.name;
        EXPECT_FALSE(painting->allowBoosterRocket) << c.name;
        driver.Manager().ResetStage();
        local.Step();
        EXPECT_TRUE(painting->allowBoosterRocket) << c.name;
        local.RunFor(2);
        EXPECT_EQ(painting->RocketBoosterAmount(), 3) << c.name << ": the pack again";
    }
}

// In a local turn a mechanic reports once, when the flags run out, and earns and saves nothing.
TEST_F(PaintTest, ALocalTurnReportsOnceAndSavesNothing)
{
    for (LEVELTYPE type : {LEVELTYPE::OneByOne, LEVELTYPE::OneByFull, LEVELTYPE::WichColorIncorrect})
    {
        GameHarness local;
        StageDriver driver(local);
        StageDO record = PaintStage(type, 3, {1, 2, 3}, 3);
        record.localMultiplayer = true;
        driver.AddStage(record);
        driver.Start(record.id);
        ASSERT_TRUE(driver.WaitUntilReady());
        int reports = 0;
        int reportedFlags = -1;
        int reportedErrors = -1;
        driver.Any()->localRoundReport = [&](int flags, int errors) {
            ++reports;
            reportedFlags = flags;
            reportedErrors = errors;
        };
        driver.TouchWrong();
        driver.PlayToTheEnd();
        EXPECT_EQ(driver.Any()->GameState(), GAME_STATE::WaitingForPopup) << EnumName(type);
        local.RunFor(4);
        EXPECT_EQ(reports, 1) << EnumName(type);
        EXPECT_EQ(reportedErrors, 1) << EnumName(type);
        EXPECT_EQ(reportedFlags, type == LEVELTYPE::WichColorIncorrect ? 2 : 3) << EnumName(type);
        EXPECT_EQ(driver.Any()->ColorPoints(), 0) << EnumName(type);
        EXPECT_EQ(local.Find("WinPopup(Clone)"), nullptr) << EnumName(type);
        EXPECT_EQ(driver.Store().GetStageStars("w1", record.id), 0) << EnumName(type);
    }
}

// The continue offer when the last life goes (or, on a combo stage, the clock runs out) with the
// first target at 10: each mechanic asks for its own number of finished flags.
TEST_F(PaintTest, TheContinueIsOfferedFromEachMechanicsThreshold)
{
    struct Case
    {
        LEVELTYPE type;
        int finished;
        bool offered;
    };
    const Case cases[] = {{LEVELTYPE::ComboPoints, 5, false}, {LEVELTYPE::ComboPoints, 6, true},
        {LEVELTYPE::WichColorIncorrect, 3, false}, {LEVELTYPE::WichColorIncorrect, 4, true}, {LEVELTYPE::OneByOne, 6, false},
        {LEVELTYPE::OneByOne, 7, true}, {LEVELTYPE::OneByFull, 4, false}, {LEVELTYPE::OneByFull, 5, true}};
    for (const Case& c : cases)
    {
        GameHarness local;
        StageDriver driver(local);
        StageDO record = PaintStage(c.type, 14, {10, 12, 14}, 1);
        record.inGameBoosters = {INGAMEBOOSTERTYPE::ExtraContinue};
        if (c.type == LEVELTYPE::ComboPoints)
        {
            record.loseCondition = {LOSECONDITION::Time, 30};
        }
        driver.AddStage(record);
        driver.Start(record.id);
        for (int i = 0; i < c.finished; ++i)
        {
            driver.PlayRight();
        }
        ASSERT_EQ(driver.Any()->SuccesFlagCount(), c.finished) << EnumName(c.type);
        if (c.type != LEVELTYPE::ComboPoints)
        {
            driver.TouchWrong();
        }
        ASSERT_TRUE(local.RunUntil([&] { return local.Find("PreLosePopup(Clone)") != nullptr || local.Find("LosePopup(Clone)") != nullptr; }, 300))
            << EnumName(c.type);
        EXPECT_EQ(local.Find("PreLosePopup(Clone)") != nullptr, c.offered) << EnumName(c.type) << " with " << c.finished;
    }
}

// Right regions score their combo level times 5 (the level starts from nothing a frame after a
// start or a wrong region), and a wrong region starts the combo again.
TEST_F(PaintTest, ComboRegionsScoreFiveTenFifteenTwentyTwentyAndAWrongRegionStartsAgain)
{
    Start(PaintStage(LEVELTYPE::ComboPoints, 3, {1, 2, 3}, 3));
    auto* combo = stage.As<DynamicComboPoints>();
    std::vector<int> gains;
    auto paintOne = [&] {
        ASSERT_TRUE(stage.WaitUntilReady());
        const int before = combo->Score();
        const ColorMapping* region = stage.OfferedOpenRegion();
        ASSERT_NE(region, nullptr);
        stage.PaintRegion(*region);
        gains.push_back(combo->Score() - before);
    };
    for (int i = 0; i < 5; ++i)
    {
        paintOne();
    }
    EXPECT_EQ(gains, (std::vector<int>{5, 10, 15, 20, 20}));
    stage.TouchWrong();
    harness.Step();
    paintOne();
    EXPECT_EQ(gains.back(), 5);
    const std::string shown = stage.Manager().scoreText->text;
    EXPECT_EQ(shown.substr(shown.size() - std::to_string(combo->Score()).size()), std::to_string(combo->Score()));
}

// The score of "w1s10" stops at its cap while the floating text still shows the region's points.
TEST_F(PaintTest, TheFirstLeagueCapsItsScoreButShowsThePoints)
{
    stage.Start("w1s10");
    ASSERT_TRUE(stage.WaitUntilReady(12));
    auto* combo = stage.As<DynamicComboPoints>();
    combo->score = 1288;
    stage.PaintRegion(*stage.OfferedOpenRegion());
    EXPECT_EQ(combo->Score(), 1290);
    EXPECT_EQ(TextsUnder(stage.Manager().scoreTextParent.Get()).back(), "+5");
}

// With a stored best of 8 the region that passes it shows the new-record text once; later
// regions show their points and the record text follows the score.
TEST_F(PaintTest, ALeagueShowsTheNewRecordTextOnceWhenTheStoredBestIsPassed)
{
    StoredSettings::SetInt(harness.GetDevice().Settings(), PREFSKEYS::ligue1, 8);
    stage.Start("w1s10");
    ASSERT_TRUE(stage.WaitUntilReady(12));
    EXPECT_TRUE(stage.Manager().recordText->GetNode().ActiveSelf());
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(stage.WaitUntilReady());
        stage.PaintRegion(*stage.OfferedOpenRegion());
    }
    const std::string newRecord = LocalizationManager::Instance()->GetLocalizedValue(LOCALIZED_TEXT::newRecord);
    EXPECT_EQ(TextsUnder(stage.Manager().scoreTextParent.Get()), (std::vector<std::string>{"+5", newRecord, "+15"}));
    EXPECT_EQ(stage.Manager().recordText->text, newRecord + ": 30");
}

// Under Time a right region adds its combo level in seconds, shown as "+n", and no points text.
TEST_F(PaintTest, ComboUnderTimeAddsTheLevelInSeconds)
{
    StageDO record = PaintStage(LEVELTYPE::ComboPoints, 3, {1, 2, 3}, 0);
    record.loseCondition = {LOSECONDITION::Time, 60};
    Start(record);
    for (int i = 0; i < 3; ++i)
    {
        stage.PaintRegion(*stage.OfferedOpenRegion());
    }
    EXPECT_EQ(TextsUnder(stage.Manager().extraTextParent.Get()), (std::vector<std::string>{"+1", "+2", "+3"}));
    EXPECT_TRUE(TextsUnder(stage.Manager().scoreTextParent.Get()).empty());
    EXPECT_GT(stage.Any()->TimeLeft(), 60);
}

// A league that loses its lives is won with its score; a stage that is no league neither shows
// nor changes the first league's stored best, after a retry either.
TEST_F(PaintTest, LeaguesKeepTheirOwnBestAndOtherStagesLeaveIt)
{
    {
        GameHarness local;
        StageDriver driver(local);
        driver.Start("w1s10");
        driver.PlayRight();
        for (int i = 0; i < 3; ++i)
        {
            driver.TouchWrong();
            local.Step();
        }
        ASSERT_TRUE(driver.WaitFor("WinPopup(Clone)"));
        const int score = driver.As<DynamicComboPoints>()->Score();
        EXPECT_GT(score, 0);
        EXPECT_EQ(StoredSettings::GetInt(local.GetDevice().Settings(), PREFSKEYS::ligue1), score);
    }
    StoredSettings::SetInt(harness.GetDevice().Settings(), PREFSKEYS::ligue1, 500);
    stage.Start("w1s39");
    ASSERT_TRUE(stage.WaitUntilReady());
    EXPECT_FALSE(stage.Manager().recordText->GetNode().ActiveSelf());
    EXPECT_EQ(stage.As<DynamicComboPoints>()->maxScore, 0);
    stage.Manager().ResetStage();
    harness.RunFor(1.5);
    EXPECT_FALSE(stage.Manager().recordText->GetNode().ActiveSelf()) << "not after a retry either";
    stage.PlayToTheEnd();
    ASSERT_TRUE(stage.WaitFor("WinPopup(Clone)"));
    EXPECT_EQ(StoredSettings::GetInt(harness.GetDevice().Settings(), PREFSKEYS::ligue1), 500);
}

// The clock running out between two flags cancels the next flag; the continue brings it, with
// its palette, instead of the finished one.
TEST_F(PaintTest, ATimeOutBetweenFlagsOrRoundsThenAContinueBringsTheNextOne)
{
    for (LEVELTYPE type : {LEVELTYPE::ComboPoints, LEVELTYPE::MultiFlags})
    {
        GameHarness local;
        StageDriver driver(local);
        StageDO record = PaintStage(type, 6, {3, 4, 6}, 0);
        record.loseCondition = {LOSECONDITION::Time, 20};
        record.inGameBoosters = {INGAMEBOOSTERTYPE::ExtraContinue};
        if (type == LEVELTYPE::MultiFlags)
        {
            record.flagsRounds = {RoundDO{"Round 1", {FLAG_TYPE::Italy, FLAG_TYPE::France}},
                RoundDO{"Round 2", {FLAG_TYPE::Germany, FLAG_TYPE::Poland}}};
        }
        driver.AddStage(record);
        driver.Start(record.id);
        StageManager& manager = driver.Manager();
        const StageDelays defaults;
        if (type == LEVELTYPE::ComboPoints)
        {
            driver.PlayRight();
        }
        manager.nextFlagDelay = 120;
        manager.nextMultiFlagsDelay = 120;
        manager.hideMultiFlagsDelay = 120;
        driver.PlayRight(false);
        const int finished = driver.Any()->SuccesFlagCount();
        ASSERT_EQ(finished, 2) << EnumName(type);
        ASSERT_TRUE(driver.WaitFor("PreLosePopup(Clone)", 100)) << EnumName(type);
        ASSERT_TRUE(local.Tap("PreLosePopup(Clone)/ButtonsGroup/PayButton")) << EnumName(type);
        ASSERT_TRUE(driver.WaitUntilReady(3)) << EnumName(type) << ": the next flag and its palette come";
        EXPECT_EQ(driver.Any()->SuccesFlagCount(), finished);
        EXPECT_GT(driver.Any()->TimeLeft(), 30) << EnumName(type);
        manager.nextFlagDelay = defaults.nextFlagDelay;
        manager.nextMultiFlagsDelay = defaults.nextMultiFlagsDelay;
        manager.hideMultiFlagsDelay = defaults.hideMultiFlagsDelay;
        driver.PlayToTheEnd();
        EXPECT_TRUE(driver.WaitFor("WinPopup(Clone)")) << EnumName(type);
    }
}

// A flag of two red regions and one white yields three palettes, red twice.
TEST_F(PaintTest, OneColourOffersEachRegionsColourOnItsOwnPalette)
{
    StageDO record = PaintStage(LEVELTYPE::OneByOne, 1, {1, 1, 1}, 3);
    record.flagsRounds = {RoundDO{"Round 1", {FLAG_TYPE::Austria}}};
    Start(record);
    const Flag* flag = stage.FlagInPlay();
    ASSERT_EQ(flag->ColorMap().size(), 3u);
    std::vector<Color> needed;
    while (stage.FlagInPlay() == flag)
    {
        const ColorMapping* region = stage.OfferedOpenRegion();
        ASSERT_NE(region, nullptr);
        needed.push_back(region->color);
        stage.PaintRegion(*region);
        harness.RunUntil([&] { return stage.FlagInPlay() != flag || stage.PaletteInPlay() != nullptr; }, 3);
    }
    const std::vector<Color> all = flag->GetAllFlagColors();
    EXPECT_TRUE(std::is_permutation(needed.begin(), needed.end(), all.begin(), all.end()));
}

// The rocket takes decoys and finished colours only: never the needed colour of a one-colour
// palette nor the highlighted region's colour of a one-zone palette.
TEST_F(PaintTest, TheRocketSparesTheNeededAndTheHighlightedColours)
{
    for (LEVELTYPE type : {LEVELTYPE::OneByOne, LEVELTYPE::OneByFull})
    {
        GameHarness local;
        StageDriver driver(local);
        StageDO record = PaintStage(type, 3, {1, 2, 3}, 3);
        record.palette = PALETTE_TYPE::Palette6;
        record.rocketBoosterStartPack = 10;
        record.inGameBoosters = {INGAMEBOOSTERTYPE::Rocket};
        driver.AddStage(record);
        driver.Start(record.id);
        ASSERT_TRUE(driver.WaitUntilReady());
        const Flag* flag = driver.FlagInPlay();
        const Color spared = type == LEVELTYPE::OneByFull
            ? flag->ColorMap()[static_cast<size_t>(driver.As<DynamicOneByFull>()->currentRandomIndexZone)].color
            : driver.OfferedOpenRegion()->color;
        for (int shot = 0; shot < 6; ++shot)
        {
            driver.Manager().OnRocketBoosterButtonClick();
            local.RunFor(1.1);
        }
        bool offered = false;
        for (size_t i = 0; i < driver.PaletteInPlay()->colorButtons.size(); ++i)
        {
            offered = offered || driver.PaletteInPlay()->ButtonImageAt(i)->color == spared;
        }
        EXPECT_TRUE(offered) << EnumName(type);
        EXPECT_LT(driver.As<DynamicPainting>()->RocketBoosterAmount(), 10) << EnumName(type) << ": decoys were taken";
    }
}

// A wild card taken while the next palette of a flag is pending replaces the flag, and that
// palette never comes: one palette stands, made for the wild flag.
TEST_F(PaintTest, AWildCardInTheHalfSecondAfterARightRegionDropsThePendingPalette)
{
    StageDO record = PaintStage(LEVELTYPE::OneByOne, 3, {1, 2, 3}, 3);
    record.wildBoosterStartPack = 2;
    record.inGameBoosters = {INGAMEBOOSTERTYPE::WildCard};
    stage.AddStage(record);
    stage.Start(record.id);
    ASSERT_TRUE(stage.WaitUntilReady());
    stage.Store().AddFlagAndSave(FLAG_TYPE::Japan);
    const Flag* replaced = stage.FlagInPlay();
    stage.PaintRegion(*stage.OfferedOpenRegion());
    ASSERT_EQ(stage.FlagInPlay(), replaced) << "the flag is not finished by one region";
    stage.Manager().OnWildCardBoosterClick();
    harness.RunFor(3);
    ASSERT_TRUE(stage.Ready());
    EXPECT_EQ(stage.FlagInPlay()->flagType, FLAG_TYPE::Japan);
    EXPECT_EQ(stage.Palettes(), 1u);
    EXPECT_NE(stage.OfferedOpenRegion(), nullptr) << "the palette is the wild flag's";
}

// A finished round takes no second tap: it counts its flags once and one panel follows.
TEST_F(PaintTest, ASecondTapOnAFinishedRoundChangesNothing)
{
    StageDO record = PaintStage(LEVELTYPE::MultiFlags, 2, {2, 3, 4}, 0);
    record.loseCondition = {LOSECONDITION::Time, 120};
    record.flagsRounds = {RoundDO{"Round 1", {FLAG_TYPE::Italy, FLAG_TYPE::France}}, RoundDO{"Round 2", {FLAG_TYPE::Germany, FLAG_TYPE::Poland}}};
    Start(record);
    auto* multi = stage.As<DynamicMultiFlags>();
    const std::vector<Handle<Flag>> panel = multi->currentsFlags;
    const ColorMapping last = panel.back()->ColorMap().back();
    stage.PlayRight(false);
    EXPECT_EQ(multi->SuccesFlagCount(), 2);
    EXPECT_EQ(multi->CurrentColor(), Color::Clear());
    stage.PickColor(last.color);
    stage.TouchImage(last.image.Get());
    EXPECT_EQ(multi->SuccesFlagCount(), 2);
    EXPECT_EQ(multi->CurrentRound(), 2);
    ASSERT_TRUE(stage.WaitUntilReady(4));
    size_t panels = 0;
    for (const MultiFlagUI* ui : harness.GetDevice().FindObjectsOfType<MultiFlagUI>())
    {
        panels += ui->GetNode().DestroyQueued() ? 0 : 1;
    }
    EXPECT_EQ(panels, 1u);
    EXPECT_EQ(multi->SuccesFlagCount(), 2);
}

// The super eraser clears only wrong regions and protects the right and the grey ones; the
// single eraser then clears every unprotected painted region, a protected one painted wrong
// since included.
TEST_F(PaintTest, ErasersClearByPaintedColourAndHonourProtections)
{
    StageDO record = PaintStage(LEVELTYPE::MultiFlags, 2, {2, 2, 2}, 0);
    record.loseCondition = {LOSECONDITION::Time, 120};
    record.flagsRounds = {RoundDO{"Round 1", {FLAG_TYPE::Italy, FLAG_TYPE::France}}};
    record.eraserBoosterStartPack = 1;
    record.inGameBoosters = {INGAMEBOOSTERTYPE::Eraser};
    Start(record);
    auto* multi = stage.As<DynamicMultiFlags>();
    Flag* italy = multi->currentsFlags[0].Get();
    ColorMapping& right = italy->ColorMap()[0];
    ColorMapping& wrong = italy->ColorMap()[1];
    ColorMapping& later = italy->ColorMap()[2];
    stage.PaintRegion(right);
    ASSERT_TRUE(stage.PickColor(right.color));
    stage.TouchImage(wrong.image.Get());
    ASSERT_NE(wrong.targetedColor, wrong.color);

    stage.Manager().OnSuperEraserBoosterClick();
    EXPECT_EQ(wrong.targetedColor, Color::Clear()) << "the wrong region is cleared";
    EXPECT_EQ(right.targetedColor, right.color) << "the right region stays";
    EXPECT_EQ(multi->EraserBoosterAmount(), 0);

    stage.PaintRegion(later);
    ASSERT_TRUE(stage.PickColor(wrong.color == right.color ? later.color : right.color));
    stage.TouchImage(wrong.image.Get());
    stage.Manager().OnEraserButtonClick();
    EXPECT_EQ(right.targetedColor, right.color) << "protected at the super eraser";
    EXPECT_EQ(wrong.targetedColor, Color::Clear()) << "cleared by the super eraser, so never protected";
    EXPECT_EQ(later.targetedColor, later.color) << "grey at the super eraser, so protected";
    harness.RunFor(2);
    EXPECT_TRUE(stage.Ready());
}

// The panel scales the flag area by the screen's band: 2.17 and 1.6 for two flags, 1.6 for four.
TEST_F(PaintTest, ThePanelFitsTheScreensAspectBand)
{
    struct Case
    {
        Vec2 canvas;
        int flags;
        float scale;
        float y;
    };
    const Case cases[] = {{{1000, 2170}, 2, 1.2f, -1}, {{1000, 1600}, 2, 0.9f, -1}, {{1080, 1920}, 2, 1.0f, -1},
        {{1000, 1600}, 3, 0.95f, 10}, {{1080, 1920}, 4, 1.0f, -1}};
    for (const Case& c : cases)
    {
        GameHarness local;
        StageDriver driver(local);
        StageDO record = PaintStage(LEVELTYPE::MultiFlags, c.flags, {1, 1, 1}, 0);
        record.loseCondition = {LOSECONDITION::Time, 120};
        driver.AddStage(record);
        local.GetDevice().SetCanvasSize(c.canvas);
        driver.Start(record.id);
        ASSERT_TRUE(driver.WaitUntilReady());
        const Node& parent = *driver.Manager().flagParent;
        EXPECT_FLOAT_EQ(parent.rect.localScale.x, c.scale) << c.canvas.y << " " << c.flags;
        if (c.y >= 0)
        {
            EXPECT_FLOAT_EQ(parent.rect.anchoredPosition.y, c.y);
        }
        auto* multi = driver.As<DynamicMultiFlags>();
        const Node* group1 = multi->multiFlagUI->group1.Get();
        EXPECT_EQ(group1->ChildCount(), c.flags >= 3 ? 2u : 1u) << "flags 1 and 3 share the first holder";
    }
}
}

namespace pq
{
// A flag with more allowed colours than the palette has buttons still gets the highlighted
// region's colour on every palette, so it can always be finished.
TEST(OneZonePalette, AlwaysOffersTheHighlightedColourEvenOnASmallPalette)
{
    for (PALETTE_TYPE palette : {PALETTE_TYPE::Palette2, PALETTE_TYPE::Palette3})
    {
        GameHarness harness;
        StageDriver stage(harness);
        StageDO record = FixtureStage("z1", 2, {1, 2, 2}, 3);
        record.levelType = LEVELTYPE::OneByFull;
        record.palette = palette;
        record.flagsRounds = {RoundDO{"Round 1", {FLAG_TYPE::Germany, FLAG_TYPE::Mali}}};
        stage.AddStage(record);
        stage.Start(record.id);
        stage.PlayToTheEnd();
        ASSERT_FALSE(::testing::Test::HasFatalFailure()) << EnumName(palette);
        EXPECT_TRUE(stage.WaitFor("WinPopup(Clone)")) << EnumName(palette);
    }
}
}
