/*
 * Drives the set-up menu of a local match by tapping its arrows and buttons, then compares what
 * the selectors show with what MultiLocalSettings holds. The settings belong to the harness's
 * device and not to the scene, so a test can load the scene again and see which choices survive.
 * The fixture's tests call Open first, because the other helpers look nodes up in the loaded
 * scene. The last test loads MultiLocalMenuData directly and needs no scene.
 */
#include "game/frame/ValueBoxUI.h"
#include "game/stage/LevelMechanics.h"
#include "game/stage/MultiLocalMenuSceneController.h"
#include "game/stage/MultiLocalText.h"
#include "tests/game/stage/MultiLocalTestKit.h"

namespace pq
{
namespace
{
class MultiLocalMenu : public ::testing::Test
{
protected:
    // Menu() and LitHearts() dereference what they find without a check, so this must run before
    // them.
    void Open()
    {
        harness.LoadScene("MultiLocalMenuScene");
        harness.Step(2);
    }

    MultiLocalSettings& Settings() { return harness.GetDevice().Get<MultiLocalSettings>(); }
    MultiLocalMenuSceneController& Menu() { return *harness.FindComponent<MultiLocalMenuSceneController>(); }
    // Null when the node is missing or carries no ValueBoxUI, which lets ValueOf report a missing
    // selector instead of crashing.
    ValueBoxUI* Box(std::string_view name) { return harness.Find(name) ? harness.Find(name)->GetComponent<ValueBoxUI>() : nullptr; }
    std::string ValueOf(std::string_view box)
    {
        const Text* text = Box(box) != nullptr ? MultiLocalMenuSceneController::ValueText(*Box(box)) : nullptr;
        return text != nullptr ? text->text : "<no selector " + std::string(box) + ">";
    }
    // The heart slots of the lives selector that are lit.
    int LitHearts()
    {
        // Each child of ValueText is one heart slot, and the slot's first child is the part that
        // is switched on when the heart is lit.
        const Node* slots = harness.Find("LifesBox")->Child("ValueText");
        int lit = 0;
        for (size_t k = 0; k < slots->ChildCount(); ++k)
        {
            lit += slots->GetChild(k)->GetChild(0)->ActiveSelf() ? 1 : 0;
        }
        return lit;
    }
    Vec2 MarkPosition() { return Menu().playersButtonMark->rect.anchoredPosition; }
    Vec2 SlotPosition(int player) { return harness.Find("PlayerSlot" + std::to_string(player))->rect.anchoredPosition; }

    // A failed ASSERT in here leaves only this helper, so the calling test carries on with its own
    // checks. The taps come one after another, with a single Step after the last.
    void StepBox(std::string_view box, bool up, int times = 1)
    {
        for (int i = 0; i < times; ++i)
        {
            ASSERT_TRUE(harness.Tap(std::string(box) + (up ? "/IncreaseButton" : "/DecreaseButton")));
        }
        harness.Step();
    }

    GameHarness harness;
};
}

TEST_F(MultiLocalMenu, AFirstVisitMarksOnePlayerShowsThreeRandomChallengesAndFiveHearts)
{
    Open();
    // The expected text comes from the same lookup as the menu's, so the test holds in whichever
    // language is active.
    const std::string random = MultiLocalText::Localized(LOCALIZED_TEXT::random);
    EXPECT_EQ(MarkPosition(), SlotPosition(1));
    EXPECT_EQ(Menu().challengeTypes.size(), 3u);
    for (const char* box : {"ChallengeBox1", "ChallengeBox2", "ChallengeBox3"})
    {
        EXPECT_EQ(ValueOf(box), random) << box;
    }
    // Opening the scene alone must fill the settings, before a selector is touched.
    EXPECT_EQ(Settings().levelTypes, std::vector<LEVELTYPE>(3, LEVELTYPE::Random));
    EXPECT_EQ(ValueOf("ChallengeCountBox"), "3");
    EXPECT_EQ(ValueOf("LifesBox"), "5");
    EXPECT_EQ(LitHearts(), 5);
    EXPECT_EQ(Settings().numberOfFlags, 10);
    EXPECT_EQ(harness.Find("TitleText")->GetComponent<Text>()->text, MultiLocalText::Localized(LOCALIZED_TEXT::localMultiplayer));
}

TEST_F(MultiLocalMenu, TheSelectorsOfferRandomAndTheBuiltMechanicsInOrder)
{
    Open();
    // The value -1 stands for the Random entry, which comes first; the mechanics follow with their
    // enum values.
    std::vector<int> expected{-1};
    for (LEVELTYPE levelType : {LEVELTYPE::LostColor, LEVELTYPE::CapitalOf, LEVELTYPE::CountryOf, LEVELTYPE::ContinentOf,
             LEVELTYPE::WichCorrect, LEVELTYPE::OneByOne, LEVELTYPE::WichColorIncorrect, LEVELTYPE::OneByFull, LEVELTYPE::WichFlag})
    {
        // Mechanics that are not built are left out of the expected list, so the test keeps
        // holding when another one is built.
        if (LevelMechanics::IsBuilt(levelType))
        {
            expected.push_back(static_cast<int>(levelType));
        }
    }
    // The steps below count on LostColor being the entry right after Random.
    ASSERT_TRUE(LevelMechanics::IsBuilt(LEVELTYPE::LostColor));
    EXPECT_EQ(Box("ChallengeBox1")->values, expected);

    StepBox("ChallengeBox2", true);
    EXPECT_EQ(ValueOf("ChallengeBox2"), MultiLocalText::DynamicName(LEVELTYPE::LostColor));
    EXPECT_EQ(Settings().levelTypes[1], LEVELTYPE::LostColor);
    // The last arrow step stays on the last entry.
    StepBox("ChallengeBox2", true, static_cast<int>(expected.size()) + 2);
    // With ten entries, for example, the box stands at index 1 and gets 12 more taps: 8 reach
    // index 9 and the other 4 must do nothing. A list that wrapped round would end at index 3.
    EXPECT_EQ(Settings().levelTypes[1], static_cast<LEVELTYPE>(expected.back()));
    EXPECT_EQ(Settings().levelTypes.size(), 3u);
}

TEST_F(MultiLocalMenu, FewerChallengesDropTheLastSelectorAndMoreStartANewOneOnRandom)
{
    Open();
    // The third selector leaves Random first, so that its later return to Random shows a new
    // selector and not a remembered choice.
    StepBox("ChallengeBox3", true);
    ASSERT_EQ(Settings().levelTypes[2], LEVELTYPE::LostColor);

    StepBox("ChallengeCountBox", false);
    harness.Step();
    EXPECT_EQ(ValueOf("ChallengeCountBox"), "2");
    EXPECT_EQ(Settings().numberOfChallenges, 2);
    EXPECT_EQ(Settings().levelTypes.size(), 2u);
    EXPECT_EQ(harness.Find("ChallengeBox3"), nullptr);

    StepBox("ChallengeCountBox", true);
    // Going from 3 to 2 and back to 3 must not bring LostColor back in the third place.
    EXPECT_EQ(Settings().levelTypes, std::vector<LEVELTYPE>(3, LEVELTYPE::Random));
    EXPECT_EQ(ValueOf("ChallengeBox3"), MultiLocalText::Localized(LOCALIZED_TEXT::random));

    // Down to one, and the arrow stops there.
    StepBox("ChallengeCountBox", false, 4);
    harness.Step();
    // Two of the four taps lead from 3 to 1; the other two must not reach 0.
    EXPECT_EQ(Settings().numberOfChallenges, 1);
    EXPECT_EQ(Settings().levelTypes.size(), 1u);
    EXPECT_EQ(Menu().challengeTypes.size(), 1u);
}

TEST_F(MultiLocalMenu, AValueOutsideTheChallengeListChangesNothing)
{
    Open();
    // This puts the box on index 1, LostColor, just below the place where the foreign value goes
    // in.
    StepBox("ChallengeBox2", true);
    ValueBoxUI* box = Box("ChallengeBox2");
    // Basic names no local challenge; the step onto it leaves the challenge as it was.
    box->values.insert(box->values.begin() + 2, static_cast<int>(LEVELTYPE::Basic));
    // Basic now sits at index 2, so a single tap up lands exactly on it.
    StepBox("ChallengeBox2", true);
    EXPECT_EQ(Settings().levelTypes, (std::vector<LEVELTYPE>{LEVELTYPE::Random, LEVELTYPE::LostColor, LEVELTYPE::Random}));
    EXPECT_EQ(ValueOf("ChallengeBox2"), MultiLocalText::DynamicName(LEVELTYPE::LostColor));
}

TEST_F(MultiLocalMenu, PlayersAndLivesAreChosenAndKeptForTheNextVisit)
{
    Open();
    ASSERT_TRUE(harness.Tap("PlayerButton4"));
    // Three steps down from the first visit's 5 lives give 2.
    StepBox("LifesBox", false, 3);
    EXPECT_EQ(Settings().numberOfPlayers, 4);
    EXPECT_EQ(Settings().numberOfLifes, 2);
    EXPECT_EQ(LitHearts(), 2);

    // Back from a match: the scene opens again on the same choices, the challenges on Random.
    StepBox("ChallengeBox1", true);
    harness.LoadScene("MultiLocalMenuScene");
    harness.Step(2);
    EXPECT_EQ(MarkPosition(), SlotPosition(4));
    EXPECT_EQ(LitHearts(), 2);
    EXPECT_EQ(ValueOf("LifesBox"), "2");
    // ChallengeBox1 had been moved off Random before the reload, so this shows a reset, while the
    // players and lives are kept.
    EXPECT_EQ(Settings().levelTypes, std::vector<LEVELTYPE>(3, LEVELTYPE::Random));
    EXPECT_EQ(Settings().numberOfPlayers, 4);
}

TEST_F(MultiLocalMenu, PlayHomeAndSettingsActOnceEach)
{
    struct Case
    {
        const char* button;
        const char* opens;
        // Null for a button that opens a popup without leaving the scene.
        const char* scene;
    };
    for (const Case c : {Case{"PlayButton", "loadingPopup(Clone)", "MultiLocalGamePlayScene"},
             Case{"HomeButton", "loadingPopup(Clone)", "WorldSelectionScene"}, Case{"SettingsButton", "SettingsPopup(Clone)", nullptr}})
    {
        SCOPED_TRACE(c.button);
        Open();
        ASSERT_TRUE(harness.Tap(c.button));
        // The second tap's result is not asserted, since the opened popup may already cover the
        // button. What counts is that no second popup appears.
        harness.Tap(c.button);
        harness.Step();
        size_t open = 0;
        // A popup may be a root itself or a direct child of one, so both levels are counted.
        for (const Node* root : harness.GetDevice().Roots())
        {
            open += root->Name() == c.opens ? 1 : 0;
            for (size_t i = 0; i < root->ChildCount(); ++i)
            {
                open += root->GetChild(i)->Name() == c.opens ? 1 : 0;
            }
        }
        EXPECT_EQ(open, 1u);
        if (c.scene != nullptr)
        {
            EXPECT_TRUE(harness.RunUntil([&] { return harness.GetDevice().ActiveSceneName() == c.scene; }, 10));
        }
    }
}
}

namespace pq
{
TEST(MultiLocalMenuData, BadSceneDataIsLoggedAndTheDefaultListsStay)
{
    struct Case
    {
        const char* text;
        const char* logged;
    };
    const Case cases[] = {
        {"{not json", "cannot be read"},
        {R"({"challengeCounts": [], "lifes": [1, 2]})", "empty or holds a count below 1"},
        {R"({"challengeCounts": [1, 2], "lifes": [0, 1]})", "empty or holds a count below 1"},
    };
    const MultiLocalMenuData defaults;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // A fresh harness for each case keeps the added text and the logged errors from reaching
        // the next one.
        GameHarness harness;
        harness.GetDevice().GetResources().AddText(std::string(MultiLocalMenuData::dataPath), c.text);
        const MultiLocalMenuData data = MultiLocalMenuData::Load(harness.GetDevice().GetResources());
        // Both lists are compared in each case: one bad list rejects the whole data. With
        // challengeCounts empty, the valid lifes [1, 2] must not be taken either.
        EXPECT_EQ(data.challengeCounts, defaults.challengeCounts);
        EXPECT_EQ(data.lifes, defaults.lifes);
        EXPECT_TRUE(harness.Log().Contains(LogLevel::Error, c.logged));
    }
}
}
