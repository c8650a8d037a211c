/*
 * Asks one question per flag: the banner names the flag at the head of flagsLeft, and the palette
 * shows its right copy among wrong ones, each behind a button. BuildNextQuestion builds from the
 * head of the list; a settling pick removes that head, takes the flag out of play, schedules the
 * palette's removal and either schedules the next question or ends the run. Handlers require a
 * flag in play, so late taps and boosters do nothing. CurrentFlag still names the answered copy
 * after that, which lets it be parked later. Parked copies stay alive until Reset destroys them.
 */
#include "game/mechanics/DynamicPickFlag.h"

#include "game/mechanics/MechanicKit.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "game/data/ColorLibrary.h"
#include "game/data/StageDO.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/FlagFactory.h"
#include "game/stage/LifesUIController.h"
#include "game/stage/PaletteWC.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageManagerServices.h"

#include <algorithm>
#include <numeric>

namespace pq
{
namespace
{
constexpr float removalDelay = 0.6f;
// The copy is parked this long after its palette started to hide, before the palette goes.
constexpr float parkDelay = 0.5f;
// How long the wild card and hint gates stay shut after a right answer or a wild card.
constexpr float pickGateSeconds = 1.5f;
// A wild card clears the palette sooner than an answer does, after 0.1 instead of 0.6 seconds.
constexpr float wildRemovalDelay = 0.1f;

void Trigger(Node* node, const char* trigger)
{
    if (Animator* animator = node != nullptr ? node->GetComponent<Animator>() : nullptr)
    {
        animator->SetTrigger(trigger);
    }
}

// With two answers a wrong pick leaves just the right one, so it settles the question; with four
// the player may go on picking.
bool IsTwoAnswerStage(const StageDO& stage)
{
    return stage.Palette() == PALETTE_TYPE::PaletteWC2;
}
}

PaletteWC* DynamicPickFlag::AnswerPalette() const
{
    // The result is null both without a palette and with one of another kind; SetupPalette asks
    // CurrentPalette to tell the two apart.
    return dynamic_cast<PaletteWC*>(CurrentPalette());
}

void DynamicPickFlag::OnStart()
{
    Dynamic::OnStart();
    if (!HasStage())
    {
        return;
    }
    const PALETTE_TYPE palette = Stage().Palette();
    if (palette != PALETTE_TYPE::PaletteWC2 && palette != PALETTE_TYPE::PaletteWC4)
    {
        Log::Error("Stage ", Stage().Id(), " asks its flags with palette ", EnumName(palette),
            "; a pick-the-flag stage needs PaletteWC2 or PaletteWC4, so it idles");
        return;
    }
    if (Stage().Stars().empty())
    {
        Log::Warning("Stage ", Stage().Id(), " has no star target; any score wins it");
    }
    PrepareGame();
}

void DynamicPickFlag::PrepareGame()
{
    // Set by Reset and used up once, so the retry's flags are chosen before the base prepares the
    // game with them.
    if (retrying)
    {
        retrying = false;
        ChooseRetryFlags();
    }
    Dynamic::PrepareGame();
    // On failure BuildNextQuestion has already ended the run, and going to Playing here would undo
    // the state it set.
    if (BuildNextQuestion())
    {
        GetStageManager()->ShowFlagsLeftAlert(static_cast<int>(flagsLeft.size()), true);
        SetGameState(GAME_STATE::Playing);
    }
}

bool DynamicPickFlag::BuildNextQuestion()
{
    // A flag whose question cannot be built is dropped without cost: of {A, B, C} with B unusable,
    // A and C are asked. Each failure shortens the list, so the loop ends.
    while (!flagsLeft.empty())
    {
        if (SetupPalette())
        {
            return true;
        }
        Log::Warning("Stage ", Stage().Id(), ": the question of ", EnumName(flagsLeft.front()), " cannot be built; it is passed over");
        RemoveFirstFlagLeft();
    }
    EndAfterLastQuestion();
    return false;
}

bool DynamicPickFlag::SetupPalette()
{
    StageManager* manager = GetStageManager();
    if (manager == nullptr || flagsLeft.empty())
    {
        return false;
    }
    // When the answers are other flags, the previous question's copy is parked here; otherwise
    // DestroyPaletteWithDelay has seen to it.
    if (AnswersAreOtherFlags())
    {
        DisableLastFlag();
    }
    fakeFlags.clear();
    CreatePalette();
    PaletteWC* palette = AnswerPalette();
    if (palette == nullptr)
    {
        if (Palette* other = CurrentPalette())
        {
            Log::Error("Palette \"", other->GetNode().Name(), "\" holds no answer copies");
            GetDevice().Destroy(&other->GetNode());
        }
        return false;
    }
    // An answer needs both a button and a slot, so 4 buttons over 3 slots make 3 answers.
    const size_t answers = std::min(palette->colorButtons.size(), palette->slots.size());
    if (answers < 2)
    {
        Log::Error("Palette \"", palette->GetNode().Name(), "\" has fewer than two answers");
        GetDevice().Destroy(&palette->GetNode());
        return false;
    }
    // The shuffled order decides who sits where: {2, 0, 3, 1} puts the right copy in slot 2 and
    // leaves 0, 3 and 1 to the wrong ones.
    std::vector<size_t> order(answers);
    std::iota(order.begin(), order.end(), size_t{0});
    GetDevice().GetRandom().Shuffle(order);
    Node* group = palette->GetNode().Child("ColorButtons_Group");
    if (Node* memory = manager->flagMemoryGroup.Get(); memory != nullptr && group != nullptr && !IsLocalMatch())
    {
        // Parked copies move under this group, so it takes the scale of the button group they come
        // from.
        memory->rect.localScale = group->rect.localScale;
    }

    Flag* correct = CreateCopy(*palette, order[0], flagsLeft.front());
    const std::vector<size_t> wrongSlots(order.begin() + 1, order.end());
    // A question is built whole or not at all. On failure the fakes, the palette and the flag in
    // play are cleared, and the caller passes over the flag.
    if (correct == nullptr || !CreateWrongCopies(*palette, *correct, wrongSlots))
    {
        fakeFlags.clear();
        GetDevice().Destroy(&palette->GetNode());
        SetFlagInPlay(nullptr);
        return false;
    }
    correct->SetupCorrectColor();
    SetFlagInPlay(correct);
    Node* buttonNode = palette->colorButtons[order[0]].Get();
    if (Button* button = palette->ButtonAt(order[0]))
    {
        button->RemoveAllListeners();
        // The listener holds handles instead of pointers, so a tap that arrives after the mechanic
        // is gone does nothing. The palette goes along so that the handler can refuse a tap from
        // one that is no longer current.
        button->AddListener([self = Handle<DynamicPickFlag>(this), owner = Handle<Palette>(palette)] {
            if (DynamicPickFlag* mechanic = self.Get())
            {
                mechanic->OnCorrectFlagButtonClick(owner.Get());
            }
        });
        button->SetInteractable(true);
    }
    // HintBooster compares against this node to keep the right answer out of its draw.
    correctButton = buttonNode;
    manager->EnableFlagName(correct->FlagData().Name());
    if (std::find(viewedFlags.begin(), viewedFlags.end(), correct->flagType) == viewedFlags.end())
    {
        viewedFlags.push_back(correct->flagType);
    }
    return true;
}

// Null means that the slot is missing or the flag could not be created; for the right copy,
// SetupPalette then gives up the question.
Flag* DynamicPickFlag::CreateCopy(PaletteWC& palette, size_t index, FLAG_TYPE flagType)
{
    Node* slot = index < palette.slots.size() ? palette.slots[index].Get() : nullptr;
    if (slot == nullptr)
    {
        return nullptr;
    }
    Flag* copy = FlagFactory::Create(GetDevice(), flagType, slot);
    if (copy == nullptr)
    {
        return nullptr;
    }
    // Drawn behind the button, which takes the taps.
    copy->GetNode().SetAsFirstSibling();
    // The regions must not compete with the button for the tap.
    copy->DisableAllColliders();
    return copy;
}

void DynamicPickFlag::BindWrongAnswer(PaletteWC& palette, size_t index, Flag* copy)
{
    // The copy is listed before the button is looked up, so one without a button still fades with
    // the rest.
    fakeFlags.emplace_back(copy);
    Node* node = index < palette.colorButtons.size() ? palette.colorButtons[index].Get() : nullptr;
    Button* button = palette.ButtonAt(index);
    if (button == nullptr)
    {
        return;
    }
    button->RemoveAllListeners();
    // Besides the palette, the listener carries the copy and the button node, because the handler
    // must know which of the wrong answers was picked.
    button->AddListener([self = Handle<DynamicPickFlag>(this), owner = Handle<Palette>(&palette), picked = Handle<Flag>(copy),
                            answer = Handle<Node>(node)] {
        if (DynamicPickFlag* mechanic = self.Get())
        {
            mechanic->OnFakeFlagButtonClick(owner.Get(), picked.Get(), answer.Get());
        }
    });
    button->SetInteractable(true);
}

void DynamicPickFlag::ForgetFake(const Flag* copy)
{
    // Dead handles go too, so an empty list afterwards means that no live wrong copy is left;
    // OnWrongPickFourAnswers relies on that.
    std::erase_if(fakeFlags, [copy](const Handle<Flag>& fake) { return fake.Get() == copy || fake.Get() == nullptr; });
}

void DynamicPickFlag::SetAnswersTakeTaps(bool value) const
{
    const Palette* palette = CurrentPalette();
    if (palette == nullptr)
    {
        return;
    }
    for (size_t i = 0; i < palette->colorButtons.size(); ++i)
    {
        if (Button* button = palette->ButtonAt(i))
        {
            button->SetInteractable(value);
        }
    }
    // The right button is also reached through its own handle, so it follows even if the loop
    // above did not yield it.
    if (Node* correct = correctButton.Get())
    {
        if (Button* button = correct->GetComponent<Button>())
        {
            button->SetInteractable(value);
        }
    }
}

void DynamicPickFlag::ParticlesOver(const Flag& copy, bool stopAtGrey) const
{
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    for (const ColorMapping& region : copy.ColorMap())
    {
        const UiImage* image = region.image.Get();
        if (image == nullptr)
        {
            continue;
        }
        // A region still in its start colour gets no effect. With stopAtGrey it also ends the run:
        // painted, grey, painted gives one effect with the flag set and two without.
        if (copy.IsPaintedWithStartColor(image))
        {
            if (stopAtGrey)
            {
                return;
            }
            continue;
        }
        services.PlayEffect("paint", MechanicKit::WorldPositionOf(region.target3d), image->color);
    }
}

void DynamicPickFlag::Fade(Flag* copy) const
{
    // Parked copies are inactive, so they are left as they are.
    if (copy != nullptr && copy->GetNode().ActiveInHierarchy())
    {
        copy->SetupAllColorsAfterFail();
    }
}

bool DynamicPickFlag::MemoryHasType(FLAG_TYPE flagType) const
{
    return std::any_of(flagMemory.begin(), flagMemory.end(),
        [flagType](const Handle<Flag>& flag) { return flag.Get() != nullptr && flag->flagType == flagType; });
}

void DynamicPickFlag::RecordCurrentByType()
{
    // Recording by type keeps a flag that comes up twice from entering the memory twice by this
    // path.
    if (Flag* flag = CurrentFlag(); flag != nullptr && !MemoryHasType(flag->flagType))
    {
        AddToMemory(flag);
    }
}

void DynamicPickFlag::OnCorrectFlagButtonClick(Palette* palette)
{
    Flag* copy = FlagInPlay();
    // The tap counts only from the current palette, with a question open and the game playing; a
    // tap left over from an earlier question fails here.
    if (palette == nullptr || palette != CurrentPalette() || copy == nullptr || gameState != GAME_STATE::Playing)
    {
        return;
    }
    StageManager* manager = GetStageManager();
    // The buttons close first, so one question cannot be answered twice.
    SetAnswersTakeTaps(false);
    GetDevice().Get<StageManagerServices>().PlaySuccesSound();
    AddColorPoint();
    Trigger(palette->GetNode().Child("ColorButtons_Group"), "Touch");
    // The head goes before the checks below, so flagsLeft then holds just the questions still to
    // come.
    RemoveFirstFlagLeft();
    // A gate is shut for a while only if that booster has uses left, and a timer opens it again.
    if (wildBoosterAmount > 0)
    {
        allowBoosterWild = false;
        LineTimeDelayer([this] { WildBoosterSwitchToOn(); }, pickGateSeconds);
    }
    if (hintBoosterAmount > 0)
    {
        allowBoosterHint = false;
        LineTimeDelayer([this] { HintBoosterSwitchToOn(); }, pickGateSeconds);
    }
    AddCompleted(copy->flagType);
    RecordCurrentByType();
    succesFlagCount += 1;
    stars = CheckStars(succesFlagCount);
    for (const Handle<Flag>& fake : fakeFlags)
    {
        if (Flag* other = fake.Get())
        {
            // When the wrong copies are not other flags, the effects on each stop at its first
            // grey region.
            ParticlesOver(*other, !AnswersAreOtherFlags());
            Fade(other);
        }
    }
    manager->UpdateStarsGUI(succesFlagCount);
    manager->DisableFlagName();
    // The delayed parking spares a flag that is in play, so the answered copy has to leave play to
    // be put away.
    LeavePlay();
    if (!flagsLeft.empty())
    {
        DestroyPaletteWithDelay(removalDelay);
        NextQuestionAfter(manager->GetNextFlagDelay() + 0.2f);
        return;
    }
    EndAfterLastQuestion();
}

void DynamicPickFlag::OnFakeFlagButtonClick(Palette* palette, Flag* flag, Node* flagButton)
{
    PaletteWC* answers = AnswerPalette();
    if (palette == nullptr || palette != answers || FlagInPlay() == nullptr || gameState != GAME_STATE::Playing ||
        flag == nullptr || flagButton == nullptr)
    {
        return;
    }
    GetDevice().Get<StageManagerServices>().PlayWrongSound();
    ParticlesOver(*flag, false);
    const bool twoAnswers = IsTwoAnswerStage(Stage());
    // Two answers close together because the question is over; with four, just the picked button
    // closes and the others stay open.
    if (twoAnswers)
    {
        SetAnswersTakeTaps(false);
    }
    else if (Button* button = flagButton->GetComponent<Button>())
    {
        button->SetInteractable(false);
    }
    OnCopyPicked(*flag);
    Trigger(palette->GetNode().Child("ColorButtons_Group"), "Shake");

    if (Stage().LoseCondiditon().Condition() == LOSECONDITION::Errors)
    {
        // The row gets the count after the loss: going from 3 lives to 2, it is told to remove
        // life 2.
        lifes -= 1;
        if (LifesUIController* row = GetStageManager()->lifesUIController.Get())
        {
            row->RemoveLife(lifes);
        }
        if (twoAnswers)
        {
            OnWrongPickTwoAnswers(*flag);
        }
        else if (lifes > 0)
        {
            // With a life left the question stays open: the picked answer leaves, and the flag
            // keeps its place at the head of the list.
            answers->RemoveAnswer(flagButton);
            ForgetFake(flag);
            Fade(flag);
        }
        else
        {
            OnLivesOutFourAnswers(*answers, *flag, *flagButton);
        }
        return;
    }
    if (twoAnswers)
    {
        OnWrongPickTwoAnswers(*flag);
    }
    else
    {
        OnWrongPickFourAnswers(*flag);
    }
}

void DynamicPickFlag::OnWrongPickTwoAnswers(Flag& picked)
{
    StageManager* manager = GetStageManager();
    const bool errors = Stage().LoseCondiditon().Condition() == LOSECONDITION::Errors;
    // Read before the branch below, which may point currentFlag at the picked copy.
    Flag* correct = CurrentFlag();
    RemoveFirstFlagLeft();
    manager->DisableFlagName();
    if (AnswersAreOtherFlags())
    {
        // Where errors cost lives, each wrong pick is recorded; otherwise a type is recorded once.
        if (errors || !MemoryHasType(picked.flagType))
        {
            AddToMemory(&picked);
        }
        if (errors)
        {
            // The next question parks the picked copy.
            currentFlag = &picked;
        }
        for (const Handle<Flag>& fake : fakeFlags)
        {
            Fade(fake.Get());
        }
    }
    else
    {
        if (errors)
        {
            AddToMemory(&picked);
        }
        else
        {
            RecordCurrentByType();
        }
        if (correct != nullptr)
        {
            // The effects use the regions' present colours, so they must run before the copy is
            // recoloured.
            ParticlesOver(*correct, false);
            if (errors)
            {
                correct->SetupStartColor(false);
            }
            else
            {
                Fade(correct);
            }
        }
        for (const Handle<Flag>& fake : fakeFlags)
        {
            Fade(fake.Get());
        }
    }
    LeavePlay();
    // Without lives to lose, only the list decides: go on while questions remain, else end the
    // run.
    if (!errors)
    {
        if (!flagsLeft.empty())
        {
            DestroyPaletteWithDelay(removalDelay);
            NextQuestionAfter(manager->GetNextFlagDelay() + 0.2f);
            return;
        }
        EndAfterLastQuestion();
        return;
    }
    // Going on takes both a life and a question; missing either one ends the run below.
    if (lifes > 0 && !flagsLeft.empty())
    {
        DestroyPaletteWithDelay(removalDelay);
        NextQuestionAfter(manager->GetNextFlagDelay() + 0.2f);
        return;
    }
    // The last question, or no life left: the run ends, with no continue offer.
    if (IsLocalMatch())
    {
        FinishMultiplayerRound();
        return;
    }
    // A player who has already met the target wins even when this pick cost the last life.
    if (CheckWin(succesFlagCount))
    {
        AddToMemory(&picked);
        Win();
        return;
    }
    SetGameState(GAME_STATE::WaitingForPopup);
    if (lifes <= 0)
    {
        DestroyPaletteWithDelay(removalDelay);
    }
    LoseAfterPickDelay();
}

void DynamicPickFlag::OnWrongPickFourAnswers(Flag& picked)
{
    // The question stays open while another wrong copy remains. With three wrong copies and no
    // hint used, the first two wrong picks return early and the third settles it, since just the
    // right copy is left.
    ForgetFake(&picked);
    if (!fakeFlags.empty())
    {
        Fade(&picked);
        return;
    }
    StageManager* manager = GetStageManager();
    SetAnswersTakeTaps(false);
    manager->DisableFlagName();
    RemoveFirstFlagLeft();
    AddToMemory(&picked);
    Fade(&picked);
    if (AnswersAreOtherFlags())
    {
        // DisableLastFlag parks whatever CurrentFlag names when the next question is built, so the
        // picked copy takes that role.
        currentFlag = &picked;
    }
    LeavePlay();
    if (!flagsLeft.empty())
    {
        DestroyPaletteWithDelay(removalDelay);
        NextQuestionAfter(manager->GetNextFlagDelay() + 0.2f);
        return;
    }
    if (IsLocalMatch())
    {
        FinishMultiplayerRound();
    }
    else if (CheckWin(succesFlagCount))
    {
        Win();
    }
    else
    {
        SetGameState(GAME_STATE::WaitingForPopup);
        LoseAfterPickDelay();
    }
}

// Handles the pick that costs the last life: reveals by effects and recolouring, then ends the
// round, wins, offers a continue or loses, in that order. The flag is not removed from flagsLeft
// here.
void DynamicPickFlag::OnLivesOutFourAnswers(PaletteWC& palette, Flag& picked, Node& button)
{
    SetAnswersTakeTaps(false);
    Flag* correct = CurrentFlag();
    if (correct != nullptr)
    {
        ParticlesOver(*correct, false);
        if (AnswersAreOtherFlags())
        {
            correct->SetupStartColor(false);
        }
        else
        {
            Fade(correct);
        }
    }
    // The picked copy is still listed at this point, so it is reset along with the others and
    // forgotten afterwards.
    for (const Handle<Flag>& fake : fakeFlags)
    {
        if (Flag* copy = fake.Get())
        {
            ParticlesOver(*copy, true);
            copy->SetupStartColor(false);
        }
    }
    palette.RemoveAnswer(&button);
    ForgetFake(&picked);
    GetStageManager()->DisableFlagName();
    if (IsLocalMatch())
    {
        FinishMultiplayerRound();
        return;
    }
    if (CheckWin(succesFlagCount))
    {
        // The memory takes the right copy when the answers are other flags, and the picked copy
        // when they are not.
        Flag* recorded = AnswersAreOtherFlags() ? correct : &picked;
        AddToMemory(recorded);
        Fade(recorded);
        Win();
        return;
    }
    SetGameState(GAME_STATE::WaitingForPopup);
    if (PreLoseAvaiable() && !preLoseUsed)
    {
        // The question stays first in the list, so a continue resumes it.
        preLoseUsed = true;
        // The palette is hidden, not destroyed, because ContinuePlaying shows this same one again.
        palette.DisablePalette();
        LineTimeDelayer([this] { ShowPreLose(); }, GetStageManager()->GetLoseWCDelay());
        return;
    }
    Fade(&picked);
    DestroyPaletteWithDelay(removalDelay);
    LoseAfterPickDelay();
}

// The ending for an empty list, reached from a pick or from BuildNextQuestion. A local match
// finishes its round whatever the score; otherwise the target decides between win and loss.
void DynamicPickFlag::EndAfterLastQuestion()
{
    if (IsLocalMatch())
    {
        FinishMultiplayerRound();
        return;
    }
    if (CheckWin(succesFlagCount))
    {
        Win();
        return;
    }
    SetGameState(GAME_STATE::WaitingForPopup);
    StageManager* manager = GetStageManager();
    LineTimeDelayer(
        [this, copy = Handle<Flag>(CurrentFlag())] {
            // No further question will come to put the last copy away, so it is done here,
            // provided the copy still exists and is still the current one.
            if (Flag* flag = copy.Get(); flag != nullptr && flag == CurrentFlag())
            {
                DisableLastFlag();
            }
        },
        manager->GetNextFlagDelay() + 0.2f);
    DestroyPaletteWithDelay(removalDelay);
    LoseAfterPickDelay();
}

std::vector<FLAG_TYPE> DynamicPickFlag::FlagsOfNextQuestion()
{
    return flagsLeft.empty() ? std::vector<FLAG_TYPE>{} : std::vector<FLAG_TYPE>{flagsLeft.front()};
}

void DynamicPickFlag::NextQuestionAfter(float delay)
{
    // The images start loading now, so the wait before the next question is used for them.
    StartRoutine(MechanicKit::WarmFlagImages(GetDevice(), FlagsOfNextQuestion()));
    PlayStep(
        [this] {
            // The alert goes out before the build, so it counts flags that BuildNextQuestion may
            // still pass over.
            GetStageManager()->ShowFlagsLeftAlert(static_cast<int>(flagsLeft.size()), false);
            BuildNextQuestion();
        },
        delay);
}

void DynamicPickFlag::LoseAfterPickDelay()
{
    LineTimeDelayer([this] { Lose(); }, GetStageManager()->GetLoseWCDelay());
}

void DynamicPickFlag::DestroyPaletteWithDelay(float delay)
{
    // The palette is captured now, because CurrentPalette may already name the next question's
    // palette when the delay ends.
    const Handle<Palette> palette(CurrentPalette());
    // The copy of the question answered, parked only by the mechanic whose copies are the flag.
    const Handle<Flag> copy(AnswersAreOtherFlags() ? nullptr : CurrentFlag());
    LineTimeDelayer(
        [this, palette, copy] {
            if (Palette* answered = palette.Get())
            {
                answered->DestroyPalette();
            }
            if (copy.Get() != nullptr)
            {
                // The waits add up: after an answer the palette starts to hide at 0.6 seconds and
                // the copy is parked at 1.1; after a wild card these are 0.1 and 0.6.
                LineTimeDelayer(
                    [this, copy] {
                        // By now the copy may have been destroyed or put back in play; either way
                        // it must not be parked.
                        if (Flag* flag = copy.Get(); flag != nullptr && flag != FlagInPlay())
                        {
                            Park(*flag);
                        }
                    },
                    parkDelay);
            }
        },
        delay);
}

void DynamicPickFlag::DisableLastFlag()
{
    if (Flag* flag = CurrentFlag())
    {
        Park(*flag);
    }
}

void DynamicPickFlag::Park(Flag& flag)
{
    StageManager* manager = GetStageManager();
    flag.GetNode().SetActive(false);
    if (Node* memory = manager != nullptr ? manager->flagMemoryGroup.Get() : nullptr)
    {
        flag.GetNode().SetParent(memory);
    }
    // A parked copy is hidden, not destroyed, and this list is how Reset finds it again.
    parkedCopies.emplace_back(&flag);
}

void DynamicPickFlag::Win()
{
    // The state changes before the delays start, so no answer is accepted while the win is on its
    // way.
    SetGameState(GAME_STATE::WaitingForPopup);
    DestroyPaletteWithDelay(removalDelay);
    if (StageManager* manager = GetStageManager())
    {
        ShowWin(manager->GetShowWinDelay());
    }
}

bool DynamicPickFlag::PreLoseAvaiable() const
{
    // When the last life goes with four answers, the failed question is still in flagsLeft, so it
    // counts among those a continue could win.
    return MechanicKit::ContinueOfferOpen(*this, Stage(), succesFlagCount, static_cast<int>(flagsLeft.size()));
}

// Reopens the question that ended the run, on the same palette: lives, colours, buttons and banner
// come back before play does.
void DynamicPickFlag::ContinuePlaying()
{
    StageManager* manager = GetStageManager();
    if (manager == nullptr)
    {
        return;
    }
    if (Stage().LoseCondiditon().Condition() == LOSECONDITION::Errors)
    {
        if (LifesUIController* row = manager->lifesUIController.Get())
        {
            row->SetupLifes(2);
        }
        // The count must match the row set up above, since RemoveLife is later called with it.
        lifes = 2;
    }
    Flag* correct = CurrentFlag();
    if (correct != nullptr)
    {
        correct->SetupCorrectColor();
    }
    RecolourCopiesForContinue();
    // Undoes the closing of the buttons in OnLivesOutFourAnswers.
    SetAnswersTakeTaps(true);
    if (Palette* palette = CurrentPalette())
    {
        palette->EnablePalette();
    }
    if (correct != nullptr)
    {
        manager->EnableFlagName(correct->FlagData().Name());
    }
    // The answer handlers ask for both a flag in play and the Playing state, so a tap counts again
    // once both are set.
    SetFlagInPlay(correct);
    SetGameState(GAME_STATE::Playing);
}

void DynamicPickFlag::HintBooster()
{
    PaletteWC* palette = AnswerPalette();
    if (FlagInPlay() == nullptr || palette == nullptr || palette->colorButtons.size() <= 1 || !allowBoosterHint ||
        hintBoosterAmount <= 0)
    {
        return;
    }
    // Only wrong answers that still take taps: a picked or hinted one is already out.
    std::vector<size_t> candidates;
    for (size_t i = 0; i < palette->colorButtons.size(); ++i)
    {
        const Button* button = palette->ButtonAt(i);
        if (palette->colorButtons[i] != correctButton && button != nullptr && button->IsInteractable())
        {
            candidates.push_back(i);
        }
    }
    // Returning here leaves the gate open and spends nothing, because both happen further down.
    if (candidates.empty())
    {
        return;
    }
    allowBoosterHint = false;
    Dynamic::HintBooster();
    // The draw is a position among the candidates, not a button number: with candidates {0, 3}, a
    // draw of 1 removes answer 3.
    const size_t index = candidates[static_cast<size_t>(GetDevice().GetRandom().Range(0, static_cast<int>(candidates.size())))];
    Node* answer = palette->colorButtons[index].Get();
    // The effect flies to the slot's target point, or to the button itself when the palette has no
    // point for that index.
    const Vec2 target = index < palette->target3d.size() ? MechanicKit::WorldPositionOf(palette->target3d[index]) : answer->WorldPosition();
    const BoosterButtonUI* hint = GetStageManager()->hintBooster.Get();
    GetDevice().Get<StageManagerServices>().PlayHintEffect(target, HintColor(), hint != nullptr ? MechanicKit::WorldPositionOf(hint->target3d) : Vec2{});
    // The remaining answers keep their places.
    if (Node* holder = answer->Parent(); holder != nullptr && holder->Parent() != nullptr)
    {
        if (auto* layout = holder->Parent()->GetComponent<GridLayoutGroup>())
        {
            layout->SetEnabled(false);
        }
    }
    Node* slot = index < palette->slots.size() ? palette->slots[index].Get() : nullptr;
    // The copy is the slot's first child because CreateCopy puts it ahead of its siblings.
    Flag* copy = slot != nullptr && slot->ChildCount() > 0 ? slot->GetChild(0)->GetComponent<Flag>() : nullptr;
    if (copy != nullptr)
    {
        // The effects must come before the reset: regions in the start colour give none.
        ParticlesOver(*copy, false);
        copy->SetupStartColor(false);
    }
    palette->RemoveAnswer(answer);
    if (Button* button = answer->GetComponent<Button>())
    {
        button->SetInteractable(false);
    }
    LineTimeDelayer([this] { HintBoosterSwitchToOn(); }, HintGateSeconds());
    MechanicKit::StartCoolDown(GetStageManager(), INGAMEBOOSTERTYPE::ColorHint, HintGateSeconds());
}

void DynamicPickFlag::RocketBooster()
{
    // Between questions the base rocket is not reached, so nothing is spent.
    if (FlagInPlay() != nullptr)
    {
        Dynamic::RocketBooster();
    }
}

void DynamicPickFlag::WildCardBooster()
{
    StageManager* manager = GetStageManager();
    // Everything is checked before the gate shuts and the base spends the card, so a refused press
    // costs nothing.
    if (manager == nullptr || FlagInPlay() == nullptr || !allowBoosterWild || flagsLeft.empty() || !IsWildCardAvaiable())
    {
        return;
    }
    allowBoosterWild = false;
    Dynamic::WildCardBooster();
    if (hintBoosterAmount > 0)
    {
        allowBoosterHint = false;
        LineTimeDelayer([this] { HintBoosterSwitchToOn(); }, pickGateSeconds);
    }
    LineTimeDelayer([this] { WildBoosterSwitchToOn(); }, pickGateSeconds);
    MechanicKit::StartCoolDown(GetStageManager(), INGAMEBOOSTERTYPE::WildCard, pickGateSeconds);
    SetAnswersTakeTaps(false);
    // The flag given up is recorded while CurrentFlag still names it.
    RecordCurrentByType();
    RemoveFirstFlagLeft();
    const FLAG_TYPE wild = GetWildRandomFlag();
    // The wild flag takes over the head of the list, so the number of questions left does not
    // change: {A, B} becomes {W, B}.
    flagsLeft.insert(flagsLeft.begin(), wild);
    wildFlags.push_back(wild);
    manager->DisableFlagName();
    LeavePlay();
    DestroyPaletteWithDelay(wildRemovalDelay);
    StartRoutine(MechanicKit::WarmFlagImages(GetDevice(), FlagsOfNextQuestion()));
    const float nextFlagDelay = manager->GetNextFlagDelay();
    PlayStep(
        [this] {
            if (StageManager* stage = GetStageManager())
            {
                stage->ShowFlagsLeftAlert(static_cast<int>(flagsLeft.size()), false);
            }
        },
        std::max(nextFlagDelay - 0.1f, 0.0f));
    // With a next-flag delay of 1 second the question is built at 0.8 and the alert follows at
    // 0.9. The lower bound keeps a short delay from turning negative.
    PlayStep([this] { BuildNextQuestion(); }, std::max(nextFlagDelay - 0.2f, 0.0f));
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    if (!IsLocalMatch())
    {
        services.PlayEffect("wild", {}, Color::White());
    }
    services.PlayWildSoundWithDelay();
}

void DynamicPickFlag::Pause()
{
    EnterPause();
    // Outside Playing both answer handlers refuse taps, so a pause cannot be used to answer.
    gameState = GAME_STATE::WaitingForPopup;
    if (StageManager* manager = GetStageManager())
    {
        manager->DisableFlagName();
    }
    HideCurrentPalette();
}

void DynamicPickFlag::ContinueAfterPause()
{
    // A question answered before the pause stays gone; the next one comes with the resume.
    if (Flag* flag = FlagInPlay())
    {
        GetStageManager()->EnableFlagName(flag->FlagData().Name());
        if (Palette* palette = CurrentPalette())
        {
            palette->EnablePalette();
        }
    }
    // Set even when no question is up: BuildNextQuestion does not change the state itself, so the
    // next question would otherwise refuse its taps.
    gameState = GAME_STATE::Playing;
    LeavePause();
}

void DynamicPickFlag::Reset()
{
    for (const Handle<Flag>& parked : parkedCopies)
    {
        // Parked copies were moved out of their palettes, so they are destroyed one by one here; a
        // handle whose copy is already gone is skipped.
        if (Flag* flag = parked.Get())
        {
            flag->DestroyFlag();
        }
    }
    parkedCopies.clear();
    fakeFlags.clear();
    correctButton = Handle<Node>();
    // The timers that would reopen the gates belong to the run being dropped, so both are opened
    // here.
    allowBoosterHint = true;
    allowBoosterWild = true;
    // Tells the next PrepareGame to choose the retry's flags first.
    retrying = true;
    Dynamic::Reset();
}
}
