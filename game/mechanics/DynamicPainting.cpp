/*
 * Supplies the steps that painting mechanics share: start-up, building a usable flag and palette,
 * the wild exchange, the rocket and the end of a stage. The head of flagsLeft stands for the flag
 * being played, so replacing or skipping a flag also changes the head of that list. Start-up
 * prepares the game before it colours the palette, then clears the chosen colour. Screen widgets
 * are reached through the stage controller and skipped when it or the widget is absent, except in
 * WinOrLoseAfterDelay, which needs the controller for its delay.
 */
#include "game/mechanics/DynamicPainting.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/data/StageDO.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/ColorPointsUI.h"
#include "game/stage/Flag.h"
#include "game/stage/Palette.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageManagerServices.h"

#include <algorithm>

namespace pq
{
namespace
{
constexpr int smallestPalette = 2;
constexpr int largestPalette = 10;
}

void DynamicPainting::OnStart()
{
    Dynamic::OnStart();
    if (!HasStage())
    {
        return;
    }
    PrepareGame();
    SetupPaletteColors();
    ResetCurrentColor();
}

void DynamicPainting::WinOrLoseAfterDelay()
{
    if (CheckWin(succesFlagCount))
    {
        Win();
        return;
    }
    // Leaving Playing before the wait makes PaintingPlays false, so painting is closed while the
    // loss is pending.
    SetGameState(GAME_STATE::WaitingForPopup);
    PlayStep([this] { Lose(); }, GetStageManager()->GetLoseDelay());
}

bool DynamicPainting::ListsExtraContinue() const
{
    const std::vector<INGAMEBOOSTERTYPE>& boosters = Stage().InGameBoosters();
    return std::find(boosters.begin(), boosters.end(), INGAMEBOOSTERTYPE::ExtraContinue) != boosters.end();
}

int DynamicPainting::StarsStillReachable() const
{
    // Counts as if each flag left were finished: 4 done and 3 left are rated as 7.
    return CheckStars(succesFlagCount + static_cast<int>(flagsLeft.size()));
}

Palette* DynamicPainting::PaletteInPlay() const
{
    Palette* palette = CurrentPalette();
    // A palette being destroyed is reported as none, so callers do not colour or bind buttons that
    // are about to go.
    return palette != nullptr && !palette->Destroying() ? palette : nullptr;
}

BoosterButtonUI* DynamicPainting::PaintingBoosterButton(INGAMEBOOSTERTYPE booster) const
{
    StageManager* manager = GetStageManager();
    return manager != nullptr ? manager->BoosterButton(booster) : nullptr;
}

void DynamicPainting::RocketBooster()
{
    // The gate, the amount and a removable colour are all checked before anything is spent.
    if (!IsRocketBoosterAllowed() || !allowBoosterRocket || rocketBoosterAmount <= 0)
    {
        return;
    }
    // The gate shuts before the effect starts, so a second press in the meantime stops at the
    // check above.
    ShutGate(allowBoosterRocket);
    StartCoolDown(INGAMEBOOSTERTYPE::Rocket);
    Dynamic::RocketBooster();
    RocketBoosterEffect();
}

void DynamicPainting::ExchangeFlagForWild()
{
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    services.PlayEffect("wild", {}, Color::White());
    if (Flag* flag = FlagInPlay())
    {
        // The flag leaves for good: none of its regions may take a touch while it fades out.
        flag->DisableAllColliders();
        flag->DisableFlagAndClearColors();
        AddToMemory(flag);
    }
    LeavePlay();
    // The wild flag takes the place of the one given up, so the number left stays the same: {A, B,
    // C} becomes {W, B, C}.
    RemoveFirstFlagLeft();
    const FLAG_TYPE wild = GetWildRandomFlag();
    flagsLeft.insert(flagsLeft.begin(), wild);
    // Recorded apart from flagsLeft, since its entry there is removed when the flag is done.
    wildFlags.push_back(wild);
    DestroyCurrentPalette();
    HideBanner();
    services.PlayWildSoundWithDelay();
}

Flag* DynamicPainting::CreatePlayableFlag()
{
    // Each failed pass drops the head of the list, which is what ends the loop; null means that no
    // flag could be built from what was left.
    while (!flagsLeft.empty())
    {
        Dynamic::CreateNextFlag();
        Flag* flag = CurrentFlag();
        if (flag != nullptr && !flag->ColorMap().empty())
        {
            return flag;
        }
        Log::Error("Flag ", EnumName(flagsLeft.front()), " of stage ", Stage().Id(),
            " was built without regions; it is skipped and costs nothing");
        if (flag != nullptr)
        {
            GetDevice().Destroy(&flag->GetNode());
        }
        // The rejected flag is on its way to destruction, so it must not stay registered as the
        // flag in play.
        SetFlagInPlay(nullptr);
        RemoveFirstFlagLeft();
    }
    return nullptr;
}

void DynamicPainting::CreateCountedPalette(int buttons, Node* parent)
{
    // The count is clamped into the range of templates: 12 becomes 10 and 0 becomes 2.
    const int count = std::clamp(buttons, smallestPalette, largestPalette);
    if (count != buttons)
    {
        Log::Warning("Stage ", Stage().Id(), " asks for a palette of ", buttons, " buttons; \"Palettes/Palette", count,
            "\" is used");
    }
    const std::string name = "Palettes/Palette" + std::to_string(count);
    Node* node = GetDevice().Instantiate(name, parent);
    Palette* palette = node != nullptr ? node->GetComponent<Palette>() : nullptr;
    if (palette == nullptr)
    {
        Log::Error("Palette template \"", name, "\" has no palette; the flag gets none");
        if (node != nullptr)
        {
            GetDevice().Destroy(node);
        }
    }
    // Assigned even when null, so that the previous flag's palette is not taken for the current
    // one.
    currentPalette = palette;
}

void DynamicPainting::AddColorPoints(int amount)
{
    if (IsLocalMatch() || amount <= 0)
    {
        return;
    }
    // The total grows even when there is no counter on screen to show it.
    colorPoints += amount;
    if (StageManager* manager = GetStageManager())
    {
        manager->EnableColorPointsUI();
        if (ColorPointsUI* counter = manager->colorPointsUI.Get())
        {
            counter->IncreaseBar(amount);
        }
    }
}

void DynamicPainting::TriggerFlag(Flag& flag, const char* trigger)
{
    if (auto* animator = flag.GetNode().GetComponent<Animator>())
    {
        animator->SetTrigger(trigger);
    }
}

void DynamicPainting::HideBanner() const
{
    if (StageManager* manager = GetStageManager())
    {
        manager->DisableFlagName();
    }
}

void DynamicPainting::ShowBanner(std::string_view name) const
{
    if (StageManager* manager = GetStageManager())
    {
        manager->EnableFlagName(name);
    }
}
}
