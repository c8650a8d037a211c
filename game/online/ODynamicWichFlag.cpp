/*
 * Plays an online quiz in which one flag is named and the player picks it from among decoys.
 * SetupPalette turns the head of flagsLeft into a question, filling the answer slots and tying
 * each button to the right or the wrong handler. A right answer removes the head and schedules the
 * next question or ends the run; a wrong one drops its decoy and, under Errors, costs a life.
 * currentFlag, correctButton and fakeFlags describe the question on show, and the boosters and
 * losses act through them. Delayed steps read this state when they run, so their order in time
 * matters.
 */
#include "game/online/ODynamicWichFlag.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "game/data/LookAlikeFlags.h"
#include "game/online/OnlineMatchPort.h"
#include "game/stage/FlagFactory.h"
#include "game/stage/PaletteWC.h"
#include "game/stage/StageManagerServices.h"

#include <algorithm>
#include <numeric>

namespace pq
{
namespace
{
// Gives null both for a node that is gone and for one without a Button, so callers need a single
// test.
Button* ButtonOf(const Handle<Node>& node)
{
    return node.Get() != nullptr ? node->GetComponent<Button>() : nullptr;
}

bool Contains(std::span<const FLAG_TYPE> list, FLAG_TYPE flag)
{
    return std::find(list.begin(), list.end(), flag) != list.end();
}
}

// The span is a view into the current table and owns nothing; the pairs last only as long as that
// table keeps them.
std::span<const std::pair<FLAG_TYPE, FLAG_TYPE>> ODynamicWichFlag::LookAlikePairs()
{
    return LookAlikeFlags::Current().Pairs();
}

bool ODynamicWichFlag::LookAlike(FLAG_TYPE a, FLAG_TYPE b)
{
    return LookAlikeFlags::Current().LookAlike(a, b);
}

void ODynamicWichFlag::OnStart()
{
    ODynamic::OnStart();
    // SetupPalette uses the port without testing it, so no question is asked without one.
    if (port != nullptr)
    {
        PrepareGame();
    }
}

void ODynamicWichFlag::PrepareGame()
{
    ODynamic::PrepareGame();
    SetupPalette(false);
    port->ShowFlagsLeftAlert(static_cast<int>(flagsLeft.size()), true);
    // Clicks have no effect until this is set, since both answer handlers test for Playing.
    gameState = GAME_STATE::Playing;
}

void ODynamicWichFlag::DisableLastFlag()
{
    if (Flag* last = currentFlag.Get())
    {
        // The flag is hidden rather than destroyed; flagMemory may hold a handle to the same
        // object.
        last->GetNode().SetActive(false);
    }
}

// A flag qualifies when it is not waiting in flagsLeft, not chosen yet and no look-alike of the
// named flag, which comes first in chosen. Decoys are not compared with each other for likeness.
// If A and B are queued, C is already chosen and D resembles A, then out of A to F only E and F
// remain, and the index drawn is 0 or 1.
std::optional<FLAG_TYPE> ODynamicWichFlag::GenerateRandomFlag(std::span<const FLAG_TYPE> chosen)
{
    // Drawn from the eligible flags directly, so the draw never loops.
    std::vector<FLAG_TYPE> eligible;
    // The fallback is never compared, because the test below skips LookAlike when chosen is empty.
    const FLAG_TYPE named = chosen.empty() ? FLAG_TYPE::Abkhazia : chosen.front();
    for (int i = 0; i < EnumSize<FLAG_TYPE>(); ++i)
    {
        const auto flag = static_cast<FLAG_TYPE>(i);
        if (!Contains(flagsLeft, flag) && !Contains(chosen, flag) && (chosen.empty() || !LookAlike(flag, named)))
        {
            eligible.push_back(flag);
        }
    }
    if (eligible.empty())
    {
        Log::Warning("ODynamicWichFlag: no decoy left to draw");
        return std::nullopt;
    }
    // This relies on Range leaving out its upper bound; the empty list has been turned away above.
    return eligible[static_cast<size_t>(GetDevice().GetRandom().Range(0, static_cast<int>(eligible.size())))];
}

void ODynamicWichFlag::SetupPalette(bool pirate)
{
    // Must come before currentFlag is given the new flag further down, or the wrong one would be
    // hidden.
    DisableLastFlag();
    if (flagsLeft.empty())
    {
        Log::Error("ODynamicWichFlag: a question with no flag left");
        return;
    }
    CreatePalette();
    fakeFlags.clear();
    // The answer slots belong to PaletteWC, so a palette of another type cannot carry a question.
    auto* palette = dynamic_cast<PaletteWC*>(currentPalette.Get());
    if (palette == nullptr)
    {
        Log::Error("ODynamicWichFlag: the palette has no answer slots; the question is not asked");
        return;
    }
    const std::string mark = port->PirateFlagFrameWichFlag();
    if (pirate && !mark.empty())
    {
        GetDevice().Instantiate(mark, &palette->GetNode());
    }
    // Holds the button indexes in random order, and the first of them gets the named flag. With
    // the order 2, 0, 3, 1 the right answer sits at button 2 and the decoys at 0, 3 and 1.
    std::vector<size_t> order(palette->colorButtons.size());
    std::iota(order.begin(), order.end(), size_t{0});
    GetDevice().GetRandom().Shuffle(order);

    std::vector<FLAG_TYPE> chosen{flagsLeft.front()};
    // Starts at 1 because the named flag already takes one place. A failed draw leaves chosen
    // shorter than order, and the filling loop then stops at the end of chosen.
    for (size_t i = 1; i < order.size(); ++i)
    {
        if (std::optional<FLAG_TYPE> decoy = GenerateRandomFlag(chosen))
        {
            chosen.push_back(*decoy);
        }
    }
    for (size_t position = 0; position < order.size() && position < chosen.size(); ++position)
    {
        const size_t index = order[position];
        // Slots and buttons share an index, so each flag lands in the slot of the button that
        // answers for it. A place lacking either one is passed over.
        Node* slot = index < palette->slots.size() ? palette->slots[index].Get() : nullptr;
        Button* button = ButtonOf(palette->colorButtons[index]);
        if (slot == nullptr || button == nullptr)
        {
            continue;
        }
        Flag* flag = FlagFactory::Create(GetDevice(), chosen[position], slot);
        if (flag == nullptr)
        {
            continue;
        }
        flag->GetNode().SetAsFirstSibling();
        flag->SetupCorrectColor();
        // Old listeners go first, so that a click runs just the handler added below.
        button->RemoveAllListeners();
        button->SetInteractable(true);
        if (position == 0)
        {
            currentFlag = flag;
            correctButton = &button->GetNode();
            // The handle is looked up at the click, so a button that outlives this object does
            // nothing.
            button->AddListener([self = Handle<ODynamicWichFlag>(this)] {
                if (ODynamicWichFlag* live = self.Get())
                {
                    live->OnCorrectFlagButtonClick();
                }
            });
        }
        else
        {
            fakeFlags.push_back(flag);
            // The decoy and the node travel as handles too and may have become null by the click,
            // which is why the handler tests them.
            button->AddListener([self = Handle<ODynamicWichFlag>(this), decoy = Handle<Flag>(flag), node = Handle<Node>(&button->GetNode())] {
                if (ODynamicWichFlag* live = self.Get())
                {
                    live->OnFakeFlagButtonClick(decoy.Get(), node.Get());
                }
            });
        }
    }
    if (Flag* named = currentFlag.Get())
    {
        port->EnableFlagName(*named);
        if (!Contains(viewedFlags, named->flagType))
        {
            viewedFlags.push_back(named->flagType);
        }
    }
}

void ODynamicWichFlag::DisableAllButtons()
{
    if (Palette* palette = currentPalette.Get())
    {
        for (const Handle<Node>& node : palette->colorButtons)
        {
            if (Button* button = ButtonOf(node))
            {
                button->SetInteractable(false);
            }
        }
    }
    // The right button is also reached through its own handle, which does not depend on
    // currentPalette still being there.
    if (Button* named = ButtonOf(correctButton))
    {
        named->SetInteractable(false);
    }
}

// Shuts the gate at once and opens it again after boosterGate. The member pointer lets one routine
// serve both allowBoosterWild and allowBoosterHint.
void ODynamicWichFlag::Reopen(bool ODynamicWichFlag::*gate)
{
    this->*gate = false;
    RunAfter(boosterGate, [self = Handle<ODynamicWichFlag>(this), gate] {
        if (ODynamicWichFlag* live = self.Get())
        {
            live->*gate = true;
        }
    });
}

void ODynamicWichFlag::DestroyPaletteWithDelay(double seconds)
{
    RunAfter(seconds, [self = Handle<ODynamicWichFlag>(this)] {
        if (ODynamicWichFlag* live = self.Get())
        {
            // The palette is looked up when the time is up, not when the call is made. The delay
            // therefore has to end before the next SetupPalette, or the new palette would be the
            // one destroyed.
            if (Palette* palette = live->currentPalette.Get())
            {
                palette->DestroyPalette();
            }
        }
    });
}

void ODynamicWichFlag::NextQuestion(bool pirate, double delay)
{
    LineTimeDelayer([this, pirate] {
        // Counted when the delay ends, so a pirate flag put in front is included: B and C waiting
        // behind a pirate show 3.
        port->ShowFlagsLeftAlert(static_cast<int>(flagsLeft.size()), false);
        SetupPalette(pirate);
    }, delay);
}

void ODynamicWichFlag::OnCorrectFlagButtonClick()
{
    if (gameState != GAME_STATE::Playing || RunEnded() || flagsLeft.empty())
    {
        return;
    }
    // Comes first so that the answered question takes no second click while the next one is
    // awaited.
    DisableAllButtons();
    ++colorPoints;
    port->EnableColorPointsUI();
    GetDevice().Get<StageManagerServices>().PlaySuccesSound();
    starTurnCDTime = 0;
    StopInactivity();
    // Read before the erase, which puts the next flag at the head.
    const FLAG_TYPE done = flagsLeft.front();
    flagsLeft.erase(flagsLeft.begin());
    // Only a booster with uses left has its gate shut and reopened; a spent one keeps its gate as
    // it is.
    if (wildBoosterAmount > 0)
    {
        Reopen(&ODynamicWichFlag::allowBoosterWild);
    }
    if (hintBoosterAmount > 0)
    {
        Reopen(&ODynamicWichFlag::allowBoosterHint);
    }
    // Remembered once per flag type: a second flag object of the same type is not added.
    if (Flag* named = currentFlag.Get(); named != nullptr
        && std::none_of(flagMemory.begin(), flagMemory.end(), [&](const Handle<Flag>& f) { return f.Get() != nullptr && f->flagType == done; }))
    {
        flagMemory.push_back(named);
    }
    // The mark belongs to the finished flag, so it is handed over before it is cleared and before
    // a new pirate can set it.
    CompleteFlag(done, frontIsPirate);
    frontIsPirate = false;
    for (const Handle<Flag>& decoy : fakeFlags)
    {
        if (Flag* flag = decoy.Get(); flag != nullptr && flag->GetNode().ActiveInHierarchy())
        {
            flag->SetupAllColorsAfterFail();
        }
    }
    port->DisableFlagName();

    const double next = port->NextFlagDelay();
    if (!flagsLeft.empty())
    {
        bool pirateNext = false;
        // A draw without a result leaves pirateFlagUsed false, so the next right answer tries
        // again.
        if (pirateFlagWaiting && !pirateFlagUsed)
        {
            if (std::optional<FLAG_TYPE> pirate = GetPirateRandomFlag(GetCurrentDificulty()))
            {
                pirateFlagUsed = true;
                flagsLeft.insert(flagsLeft.begin(), *pirate);
                frontIsPirate = pirateNext = true;
            }
        }
        else if (pirateFlagUsed && countPiratesFlags < maxPiratesFlags)
        {
            // Lets a further pirate come while the maximum is not reached. With a maximum of 2, a
            // count from 0, pirateFlagWaiting set and flags remaining, the first answer draws a
            // pirate, the second raises the count to 1 and clears the mark, the third draws again,
            // and the fourth raises the count to 2 and leaves pirateFlagUsed set.
            ++countPiratesFlags;
            if (countPiratesFlags < maxPiratesFlags)
            {
                pirateFlagUsed = false;
            }
        }
        DestroyPaletteWithDelay(paletteDestroyDelay);
        NextQuestion(pirateNext, next + 0.2);
        return;
    }
    // With the queue empty a pirate can still extend the run by one question, which follows its
    // alert by 0.2 s.
    if (pirateFlagWaiting && !pirateFlagUsed)
    {
        if (std::optional<FLAG_TYPE> pirate = GetPirateRandomFlag(GetCurrentDificulty()))
        {
            pirateFlagUsed = true;
            LineTimeDelayer([this] { port->ShowPirateAlert(); }, next);
            flagsLeft.insert(flagsLeft.begin(), *pirate);
            frontIsPirate = true;
            DestroyPaletteWithDelay(paletteDestroyDelay);
            NextQuestion(true, next + 0.2);
            return;
        }
    }
    DestroyPaletteWithDelay(paletteDestroyDelay);
    EndRun();
}

void ODynamicWichFlag::OnFakeFlagButtonClick(Flag* decoy, Node* button)
{
    if (gameState != GAME_STATE::Playing || RunEnded())
    {
        return;
    }
    GetDevice().Get<StageManagerServices>().PlayWrongSound();
    // A picked decoy goes dead at once, so it can cost no more than one life.
    if (Button* picked = button != nullptr ? button->GetComponent<Button>() : nullptr)
    {
        picked->SetInteractable(false);
        picked->RemoveAllListeners();
    }
    // Used on both paths below. With a null decoy the erase still drops the handles whose flag is
    // gone.
    auto forget = [&] {
        std::erase_if(fakeFlags, [&](const Handle<Flag>& f) { return f.Get() == decoy; });
        if (decoy != nullptr)
        {
            decoy->SetupAllColorsAfterFail();
        }
    };
    const LOSECONDITION rule = port->StageData().loseCondition.Condition();
    if (rule != LOSECONDITION::Errors)
    {
        forget();
        return;
    }
    // From 2 lives the count goes to 1 and the same question stays open; from 1 it goes to 0 and
    // the run is lost.
    lifes = std::max(0, lifes - 1);
    port->RemoveLife(lifes);
    port->SendLifes(lifes);
    if (auto* palette = dynamic_cast<PaletteWC*>(currentPalette.Get()))
    {
        palette->RemoveAnswer(button);
    }
    forget();
    if (lifes > 0)
    {
        return;
    }
    port->PaintInGrayMainFlag();
    LoseRun();
}

// Decoys already picked or taken by the hint have left fakeFlags, so they keep the look they were
// given then.
void ODynamicWichFlag::GreyEverything()
{
    if (Flag* named = currentFlag.Get())
    {
        named->SetupStartColor(false);
    }
    for (const Handle<Flag>& decoy : fakeFlags)
    {
        if (Flag* flag = decoy.Get())
        {
            flag->SetupStartColor(false);
        }
    }
}

// The common end of both losses, after the callers have dealt with the lives and the main flag.
// The palette goes only after a delay, so the grey answers stay on show for a moment, while
// WaitingForPopup refuses clicks and boosters.
void ODynamicWichFlag::LoseRun()
{
    DisableAllButtons();
    GreyEverything();
    port->DisableFlagName();
    gameState = GAME_STATE::WaitingForPopup;
    DestroyPaletteWithDelay(paletteDestroyDelay);
    EndRun();
}

void ODynamicWichFlag::WildCardBooster()
{
    if (!allowBoosterWild || flagsLeft.empty() || gameState != GAME_STATE::Playing || RunEnded() || wildBoosterAmount <= 0)
    {
        return;
    }
    // Drawn before the booster is spent, so a draw without a result costs nothing.
    const std::optional<FLAG_TYPE> wild = GetWildRandomFlag(GetCurrentDificulty());
    if (!wild)
    {
        return;
    }
    Reopen(&ODynamicWichFlag::allowBoosterWild);
    ODynamic::WildCardBooster();
    DisableAllButtons();
    if (Flag* named = currentFlag.Get())
    {
        flagMemory.push_back(named);
    }
    // The wild flag takes the replaced flag's place, pirate mark included.
    flagsLeft.front() = *wild;
    wildFlags.push_back(*wild);
    port->DisableFlagName();
    GetDevice().Get<StageManagerServices>().PlayWildSoundWithDelay();
    DestroyPaletteWithDelay(0.1);
    const double next = port->NextFlagDelay();
    LineTimeDelayer([this] { port->ShowFlagsLeftAlert(static_cast<int>(flagsLeft.size()), false); }, std::max(0.0, next - 0.1));
    // With a next-flag delay of 1 s, the old palette goes at 0.1 s, the new question comes at 0.8
    // s and the alert at 0.9 s. The max keeps a short delay from turning negative.
    LineTimeDelayer([this] { SetupPalette(false); }, std::max(0.0, next - 0.2));
}

void ODynamicWichFlag::HintBooster()
{
    auto* palette = dynamic_cast<PaletteWC*>(currentPalette.Get());
    // With one button or none there is no decoy to take away, so the hint is not spent.
    if (palette == nullptr || palette->colorButtons.size() <= 1 || !allowBoosterHint || gameState != GAME_STATE::Playing
        || hintBoosterAmount <= 0)
    {
        return;
    }
    std::vector<size_t> decoys;
    for (size_t i = 0; i < palette->colorButtons.size(); ++i)
    {
        if (palette->colorButtons[i].Get() != correctButton.Get())
        {
            decoys.push_back(i);
        }
    }
    if (decoys.empty())
    {
        return;
    }
    Reopen(&ODynamicWichFlag::allowBoosterHint);
    ODynamic::HintBooster();
    // The draw picks a place in decoys, which holds palette indexes. With four buttons and the
    // right one at 2, decoys is 0, 1, 3, and drawing place 2 gives index 3.
    const size_t index = decoys[static_cast<size_t>(GetDevice().GetRandom().Range(0, static_cast<int>(decoys.size())))];
    Node* buttonNode = palette->colorButtons[index].Get();
    Node* slot = index < palette->slots.size() ? palette->slots[index].Get() : nullptr;
    if (Flag* decoy = slot != nullptr ? slot->GetComponentInChildren<Flag>() : nullptr)
    {
        decoy->SetupStartColor(false);
        std::erase_if(fakeFlags, [&](const Handle<Flag>& f) { return f.Get() == decoy; });
    }
    // The greyed decoy is out of the question: it can no longer be picked.
    if (Button* button = buttonNode != nullptr ? buttonNode->GetComponent<Button>() : nullptr)
    {
        button->RemoveAllListeners();
        button->SetInteractable(false);
    }
    // Comes last, so index has been used only on the lists as they stood when decoys was filled.
    palette->RemoveAnswer(buttonNode);
}

std::vector<AutoPlayMove> ODynamicWichFlag::AutoPlayMoves() const
{
    std::vector<AutoPlayMove> moves;
    const Palette* palette = currentPalette.Get();
    if (gameState != GAME_STATE::Playing || RunEnded() || Paused() || palette == nullptr || palette->Destroying())
    {
        return moves;
    }
    // Offers one tap for each button that can still be clicked, so answers already ruled out by a
    // wrong pick or the hint are not offered again.
    for (const Handle<Node>& node : palette->colorButtons)
    {
        const Button* button = ButtonOf(node);
        if (button != nullptr && button->IsInteractable() && node->ActiveInHierarchy())
        {
            moves.push_back({{node->WorldRect().Center()}, node.Get() == correctButton.Get()});
        }
    }
    return moves;
}

void ODynamicWichFlag::OnFrame()
{
    // Frames outside Playing add no time, so the inactivity clock stands still during them.
    if (gameState != GAME_STATE::Playing || port == nullptr || RunEnded())
    {
        return;
    }
    // The rule looks before this frame's time is counted.
    WatchInactivity();
    starTurnCDTime += GetDevice().DeltaTime();
}

void ODynamicWichFlag::LoseForInactivity()
{
    // Running out of time takes all the lives at once, whatever the lose condition.
    lifes = 0;
    port->UpdateLifes(0);
    port->SendLifes(0);
    port->PaintInGrayMainFlag();
    if (!flagsLeft.empty())
    {
        // The unanswered flag leaves the queue too, but CompleteFlag is not called for it.
        flagsLeft.erase(flagsLeft.begin());
    }
    if (Flag* named = currentFlag.Get())
    {
        flagMemory.push_back(named);
    }
    LoseRun();
}
}
