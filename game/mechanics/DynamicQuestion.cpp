/*
 * Runs a true-or-false round in which each flag left is asked once, as one statement with two
 * buttons. OnStart leads through PrepareGame to BuildNextQuestion, which makes the flag and its
 * palette and lets SetupPalette load the statements, draw one and bind the buttons. A tap comes
 * back through Answer, which either takes the flag off flagsLeft and builds the next question or
 * applies the stage's lose rule. The first entry of flagsLeft is the flag being asked, so it must
 * be removed before the next build. When the list runs out, EndRun decides between win and loss
 * from succesFlagCount.
 */
#include "game/mechanics/DynamicQuestion.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/data/LocalizationManager.h"
#include "game/data/StageDO.h"
#include "game/stage/LifesUIController.h"
#include "game/stage/PaletteQuestion.h"
#include "game/stage/StageManager.h"

namespace pq
{
// For a language id "en" the result is "FlagsQuestionData/en/" followed by the enum name of the
// flag.
std::string DynamicQuestion::QuestionPath(std::string_view languageId, FLAG_TYPE flag)
{
    return "FlagsQuestionData/" + std::string(languageId) + "/" + std::string(EnumName(flag));
}

std::string DynamicQuestion::QuestionPath(FLAG_TYPE flag)
{
    return "FlagsQuestionData/" + std::string(EnumName(flag));
}

void DynamicQuestion::OnStart()
{
    Dynamic::OnStart();
    if (!HasStage())
    {
        return;
    }
    if (Stage().Palette() != PALETTE_TYPE::PaletteQuestion)
    {
        Log::Error("Stage ", Stage().Id(), " asks its statements with palette ", EnumName(Stage().Palette()),
            "; a true-or-false stage needs PaletteQuestion, so it idles");
        return;
    }
    PrepareGame();
}

void DynamicQuestion::PrepareGame()
{
    Dynamic::PrepareGame();
    // On false the run has already ended inside BuildNextQuestion, so the state must not be set to
    // Playing afterwards. Answer ignores taps in any other state.
    if (BuildNextQuestion())
    {
        SetGameState(GAME_STATE::Playing);
    }
}

void DynamicQuestion::CreateNextFlag()
{
    Dynamic::CreateNextFlag();
    if (Flag* flag = CurrentFlag())
    {
        flag->SetupCorrectColor();
        GetStageManager()->EnableFlagName(flag->FlagData().Name());
    }
}

bool DynamicQuestion::BuildNextQuestion()
{
    // Each pass either returns with a question or drops the first flag, so the loop ends. With
    // three flags left and no statement for the first, the second is asked and two remain. An
    // empty list, as after the last answer, goes straight to EndRun.
    while (!flagsLeft.empty())
    {
        CreateNextFlag();
        DestroyCurrentPalette();
        CreatePalette();
        if (CurrentFlag() != nullptr && SetupPalette())
        {
            return true;
        }
        Log::Warning("Stage ", Stage().Id(), ": ", EnumName(flagsLeft.front()), " has no statement to ask; it is passed over");
        if (Flag* flag = CurrentFlag())
        {
            flag->DestroyFlag();
        }
        SetFlagInPlay(nullptr);
        if (Palette* palette = CurrentPalette())
        {
            // After the last flag there is no further pass to call DestroyCurrentPalette, so the
            // palette that got no statement is removed here.
            GetDevice().Destroy(&palette->GetNode());
        }
        RemoveFirstFlagLeft();
    }
    EndRun();
    return false;
}

bool DynamicQuestion::SetupPalette()
{
    auto* palette = dynamic_cast<PaletteQuestion*>(CurrentPalette());
    const Flag* flag = CurrentFlag();
    // The loop below indexes colorButtons at 0 and 1, which this size check allows.
    if (palette == nullptr || flag == nullptr || palette->colorButtons.size() < 2)
    {
        return false;
    }
    Resources& resources = GetDevice().GetResources();
    const LocalizationManager* localization = LocalizationManager::Instance();
    // Without a localization manager the path stays empty, which leads to the file without a
    // language, just as a missing translation does.
    std::string path = localization != nullptr ? QuestionPath(localization->GetLanguageId(), flag->flagType) : std::string();
    if (path.empty() || !resources.Exists(path))
    {
        path = QuestionPath(flag->flagType);
    }
    questionData = QuestionsDO{};
    const std::optional<std::string> text = resources.LoadText(path);
    std::string error;
    if (!text || !json::FromText(*text, questionData, &error))
    {
        Log::Error("Question file \"", path, "\" is ", text ? "unreadable: " + error : std::string("missing"));
        // A failed parse may have filled part of the data, so it is emptied again.
        questionData = QuestionsDO{};
        return false;
    }
    // A file can parse well and still hold an empty list, from which no index could be drawn.
    if (questionData.Questions().empty())
    {
        Log::Error("Question file \"", path, "\" holds no statement");
        return false;
    }
    randomIndex = static_cast<size_t>(GetDevice().GetRandom().Range(0, static_cast<int>(questionData.Questions().size())));
    const QuestionDO& statement = questionData.Questions()[randomIndex];
    if (Text* shown = palette->questionText.Get())
    {
        shown->text = statement.Data();
    }
    // The listener keeps handles, not raw pointers, because the mechanic, palette or button may be
    // gone when it runs; Answer turns down a null palette or button.
    const Handle<DynamicQuestion> self(this);
    const Handle<Palette> owner(palette);
    // Taken by value into the listeners, so a later question that replaces questionData cannot
    // change the verdict on this one.
    const bool isCorrect = statement.IsCorrect();
    for (size_t i = 0; i < 2; ++i)
    {
        Button* button = palette->ButtonAt(i);
        if (button == nullptr)
        {
            continue;
        }
        button->RemoveAllListeners();
        // Button 0 answers true and button 1 answers false; the truth of the statement is passed
        // on unchanged, and the two click methods turn it into right or wrong.
        button->AddListener([self, owner, pressed = Handle<Node>(palette->colorButtons[i]), isCorrect, answersTrue = i == 0] {
            if (DynamicQuestion* mechanic = self.Get())
            {
                if (answersTrue)
                {
                    mechanic->OnTrueButtonClick(owner.Get(), pressed.Get(), isCorrect);
                }
                else
                {
                    mechanic->OnFalseButtonClick(owner.Get(), pressed.Get(), isCorrect);
                }
            }
        });
        button->SetInteractable(true);
    }
    return true;
}

void DynamicQuestion::OnTrueButtonClick(Palette* palette, Node* button, bool isCorrect)
{
    Answer(palette, button, isCorrect);
}

void DynamicQuestion::OnFalseButtonClick(Palette* palette, Node* button, bool isCorrect)
{
    // Saying false is right exactly when the statement is not correct: isCorrect false gives right
    // true.
    Answer(palette, button, !isCorrect);
}

void DynamicQuestion::Answer(Palette* palette, Node* button, bool right)
{
    // A tap on a palette that is no longer the current one, after the end or in a pause is ignored.
    if (palette == nullptr || palette != CurrentPalette() || button == nullptr || FlagInPlay() == nullptr ||
        gameState != GAME_STATE::Playing || flagsLeft.empty())
    {
        return;
    }
    if (!right)
    {
        switch (Stage().LoseCondiditon().Condition())
        {
        case LOSECONDITION::Errors:
            ErrorsConditionBehavior(*button);
            break;
        case LOSECONDITION::None:
            NoneConditionBehavior();
            break;
        // Under the time rule a wrong tap changes nothing here, and the question stays with both
        // answers.
        case LOSECONDITION::Time:
            break;
        }
        return;
    }
    StageManager* manager = GetStageManager();
    // Fetched before the flag leaves the list and play, as the steps below still need it.
    Flag* flag = CurrentFlag();
    RemoveFirstFlagLeft();
    AddToMemory(flag);
    flag->DisableFlag();
    manager->DisableFlagName();
    LeavePlay();
    succesFlagCount += 1;
    if (!Stage().Stars().empty())
    {
        stars = CheckStars(succesFlagCount);
    }
    manager->UpdateStarsGUI(succesFlagCount);
    // Comes last because it may end the run at once, and EndRun reads the success count raised
    // above.
    BuildNextQuestion();
}

// Takes a life for a wrong answer. From 3 lives it goes to 2 and the question stays; from 1 it
// goes to 0 and the run ends, won if CheckWin accepts the flags answered so far.
void DynamicQuestion::ErrorsConditionBehavior(Node& button)
{
    lifes -= 1;
    if (LifesUIController* row = GetStageManager()->lifesUIController.Get())
    {
        row->RemoveLife(lifes);
    }
    if (lifes > 0)
    {
        // The same statement stays with the other answer.
        button.SetActive(false);
        return;
    }
    AddToMemory(CurrentFlag());
    LeavePlay();
    if (CheckWin(succesFlagCount))
    {
        Win();
    }
    else
    {
        Lose();
    }
}

// A wrong answer uses up the flag without raising succesFlagCount: of three flags with one
// answered wrongly, CheckWin gets 2 at the end.
void DynamicQuestion::NoneConditionBehavior()
{
    Flag* flag = CurrentFlag();
    RemoveFirstFlagLeft();
    AddToMemory(flag);
    flag->DisableFlag();
    GetStageManager()->DisableFlagName();
    LeavePlay();
    BuildNextQuestion();
}

void DynamicQuestion::EndRun()
{
    if (CheckWin(succesFlagCount))
    {
        Win();
    }
    else
    {
        Lose();
    }
}
}
