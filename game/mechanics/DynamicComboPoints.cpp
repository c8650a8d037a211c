#include "game/mechanics/DynamicComboPoints.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/ui/UiImage.h"
#include "game/data/ColorLibrary.h"
#include "game/data/ListExtension.h"
#include "game/data/LocalizationManager.h"
#include "game/data/StageDO.h"
#include "game/data/StorageManager.h"
#include "game/stage/ComboBarUI.h"
#include "game/stage/Flag.h"
#include "game/stage/LifesUIController.h"
#include "game/stage/Palette.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageManagerServices.h"
#include "game/stage/TimerUIController.h"

#include <algorithm>
#include <array>

namespace pq
{
namespace
{
constexpr std::array<std::string_view, 5> leagueStages = {"w1s10", "w1s25", "w1s50", "w1s100", "w1s152"};
}

bool DynamicComboPoints::IsLeague(std::string_view stageId)
{
    return std::find(leagueStages.begin(), leagueStages.end(), stageId) != leagueStages.end();
}

std::optional<int> DynamicComboPoints::RankedScore() const
{
    return Stage().Ranked() ? std::optional<int>(score) : std::nullopt;
}

int DynamicComboPoints::GetMaxScoreForLevel() const
{
    const std::string& id = Stage().Id();
    if (id == "w1s10")
    {
        return 1290;
    }
    if (id == "w1s25")
    {
        return 3205;
    }
    if (id == "w1s50")
    {
        return 4845;
    }
    if (id == "w1s100")
    {
        return 7855;
    }
    return 10730;
}

ComboBarUI* DynamicComboPoints::ComboBar() const
{
    const StageManager* manager = GetStageManager();
    return manager != nullptr ? manager->comboBarUIController.Get() : nullptr;
}

void DynamicComboPoints::PrepareGame()
{
    Dynamic::PrepareGame();
    const StorageManager* store = StorageManager::Instance();
    maxScore = store != nullptr && IsLeague(Stage().Id()) ? store->GetLeaderboardScore(Stage().Id()) : 0;
    if (ComboBarUI* bar = ComboBar())
    {
        bar->StartComboBar();
    }
    score = 0;
    if (Stage().RandomizeFlags())
    {
        flagsLeft = ListExtension::RandomizeList(flagsLeft, GetDevice().GetRandom());
    }
    CreateNextFlag();
    CreatePalette();
    if (StageManager* manager = GetStageManager())
    {
        manager->UpdateScoreGUI(0);
    }
    SetGameState(GAME_STATE::Playing);
}

void DynamicComboPoints::CreatePalette()
{
    const Flag* flag = FlagInPlay();
    if (Stage().Ranked() || flag == nullptr)
    {
        Dynamic::CreatePalette();
        return;
    }
    // Every colour of the flag and one decoy.
    CreateCountedPalette(static_cast<int>(flag->GetFlagColors().size()) + 1, GetStageManager()->paletteParent.Get());
}

void DynamicComboPoints::CreateNextFlag()
{
    Flag* flag = CreatePlayableFlag();
    if (flag == nullptr)
    {
        return;
    }
    flag->SetupStartColor(false);
    flagColors = flag->GetFlagColors();
    ResetCurrentColor();
    ShowBanner(flag->FlagData().Name());
}

void DynamicComboPoints::SetupPaletteColors()
{
    Palette* palette = PaletteInPlay();
    const Flag* flag = FlagInPlay();
    if (palette == nullptr || flag == nullptr)
    {
        return;
    }
    paletteColors = flagColors;
    if (paletteColors.size() > palette->colorButtons.size())
    {
        Log::Error("Flag \"", flag->FlagData().Name(), "\" has ", paletteColors.size(), " colours for a palette of ",
            palette->colorButtons.size(), " buttons on stage ", Stage().Id(), "; it cannot be finished");
    }
    if (const ColorLibrary* library = ColorLibrary::Instance())
    {
        paletteColors = library->GenerateListOfColors(static_cast<int>(palette->colorButtons.size()), paletteColors, flag->ColorsExceptions());
    }
    BindPaletteColors();
}

void DynamicComboPoints::PrepareNextFlag()
{
    CreateNextFlag();
    CreatePalette();
    SetupPaletteColors();
    if (StageManager* manager = GetStageManager())
    {
        manager->ShowFlagsLeftAlert(static_cast<int>(flagsLeft.size()), false);
    }
}

void DynamicComboPoints::OnFrame()
{
    if (const std::optional<Touch> touch = BeganTouch(); touch && currentColor != Color::Clear() && touch->hit != nullptr)
    {
        GetDevice().Get<StageManagerServices>().PlayEffect("paint", touch->point, currentColor);
        Flag* flag = FlagInPlay();
        UiImage* image = ColoreableRegion(*touch);
        if (flag != nullptr && image != nullptr && flag->GetRealColor(image))
        {
            if (flag->IsCorrectTheColor(image, currentColor))
            {
                GetDevice().Get<StageManagerServices>().PlaySuccesSound();
                ColorSuccesBehaviour(image, currentColor);
            }
            else
            {
                OnWrongRegion(*flag, *image);
            }
        }
    }
    RunClock();
}

void DynamicComboPoints::ColorSuccesBehaviour(UiImage* image, Color color)
{
    Flag* flag = FlagInPlay();
    StageManager* manager = GetStageManager();
    flag->SetupColorAfterSucces(image, color);
    ComboBarUI* bar = ComboBar();
    if (bar != nullptr)
    {
        bar->IcreaseCombo();
    }
    const int comboLevel = bar != nullptr ? bar->comboLevel : 1;
    const int points = comboLevel * defaultFlagPoints;
    score = std::clamp(score + points, 0, GetMaxScoreForLevel());
    timeLeft += static_cast<float>(comboLevel);
    AddColorPoints(1);
    if (Stage().LoseCondiditon().Condition() == LOSECONDITION::Time)
    {
        manager->AddExtrasTextEffect(std::to_string(comboLevel));
    }
    else if (maxScore > 0 && score > maxScore && !maxScoreReach)
    {
        maxScoreReach = true;
        const LocalizationManager* localization = LocalizationManager::Instance();
        manager->AddScoreTextEffect(localization != nullptr ? localization->GetLocalizedValue(LOCALIZED_TEXT::newRecord) : "newRecord", true);
    }
    else
    {
        // The region's points, also when the cap cut them.
        manager->AddScoreTextEffect(std::to_string(points), false);
    }
    if (maxScore < score && IsLeague(Stage().Id()))
    {
        manager->UpdateRecordGUI(score);
    }
    manager->UpdateScoreGUI(score);
    if (!flag->IsFlagComplete(image, color))
    {
        TriggerFlag(*flag, "Touch");
        return;
    }
    RemoveFirstFlagLeft();
    GetDevice().Get<StageManagerServices>().PlayTapButtonSound();
    ShutHeldBoosterGates(wildBoosterAmount, rocketBoosterAmount);
    KeepLatestInMemory(flag);
    AddCompleted(flag->flagType);
    flag->DisableFlagAfterSucces();
    LeavePlay();
    succesFlagCount += 1;
    stars = CheckStars(succesFlagCount);
    manager->UpdateStarsGUI(succesFlagCount);
    manager->DisableFlagName();
    if (!flagsLeft.empty())
    {
        DestroyCurrentPalette();
        PlayStep([this] { PrepareNextFlag(); }, manager->GetNextFlagDelay());
    }
    else if (currentRound < static_cast<int>(Stage().FlagsRounds().size()))
    {
        NextRound();
    }
    else
    {
        WinOrLoseAfterDelay();
    }
}

void DynamicComboPoints::NextRound()
{
    currentRound += 1;
    flagsLeft = Stage().FlagsRounds()[static_cast<size_t>(currentRound - 1)].Flags();
    DestroyCurrentPalette();
    PrepareGame();
    SetupPaletteColors();
    ResetCurrentColor();
}

void DynamicComboPoints::OnWrongRegion(Flag& flag, UiImage& image)
{
    GetDevice().Get<StageManagerServices>().PlayWrongSound();
    if (ComboBarUI* bar = ComboBar())
    {
        bar->StartComboBar();
    }
    TriggerFlag(flag, "Shake");
    flag.SetupColorAfterFail(&image, currentColor, false);
    if (Stage().LoseCondiditon().Condition() != LOSECONDITION::Errors)
    {
        return;
    }
    StageManager* manager = GetStageManager();
    lifes -= 1;
    if (LifesUIController* row = manager->lifesUIController.Get())
    {
        row->RemoveLife(lifes);
    }
    if (lifes > 0)
    {
        return;
    }
    flag.DisableAllColliders();
    KeepLatestInMemory(&flag);
    flag.DisableFlagAndClearColors();
    manager->DisableFlagName();
    if (Stage().Ranked())
    {
        // A league ends with its lives and keeps the points scored.
        LeavePlay();
        Win();
        return;
    }
    SetGameState(GAME_STATE::WaitingForPopup);
    PlayStep([this] { Lose(); }, manager->GetLoseDelay());
}

void DynamicComboPoints::RunClock()
{
    if (gameState != GAME_STATE::Playing || !timeMode || Stage().LoseCondiditon().Condition() != LOSECONDITION::Time)
    {
        return;
    }
    timeLeft -= GetDevice().DeltaTime();
    StageManager* manager = GetStageManager();
    if (TimerUIController* timer = manager->timeUIController.Get())
    {
        timer->SetupTime(timeLeft);
    }
    if (timeLeft <= 0)
    {
        TimeOut();
    }
}

void DynamicComboPoints::TimeOut()
{
    StageManager* manager = GetStageManager();
    timeMode = false;
    manager->DisableFlagName();
    Flag* flag = FlagInPlay();
    if (flag != nullptr)
    {
        flag->DisableAllColliders();
        KeepLatestInMemory(flag);
        flag->DisableFlagAndClearColors();
    }
    // Pending steps go, a next flag among them: a continue brings that flag itself.
    StopAllRoutines();
    if (CheckWin(succesFlagCount))
    {
        if (flag != nullptr)
        {
            RemoveFirstFlagLeft();
            LeavePlay();
        }
        DestroyCurrentPalette();
        Win();
        return;
    }
    if (flag != nullptr)
    {
        TriggerFlag(*flag, "Shake");
    }
    SetGameState(GAME_STATE::WaitingForPopup);
    if (PreLoseAvaiable() && !preLoseUsed)
    {
        preLoseUsed = true;
        PlayStep([this] { ShowPreLose(); }, manager->GetLoseDelay());
        HideCurrentPalette();
        return;
    }
    DestroyCurrentPalette();
    PlayStep([this] { Lose(); }, manager->GetLoseDelay());
}

void DynamicComboPoints::KeepLatestInMemory(Flag* flag)
{
    const Handle<Flag> handle(flag);
    if (flag == nullptr || std::find(flagMemory.begin(), flagMemory.end(), handle) != flagMemory.end())
    {
        return;
    }
    for (const Handle<Flag>& older : flagMemory)
    {
        if (Flag* played = older.Get())
        {
            played->DestroyFlag();
        }
    }
    flagMemory.clear();
    flagMemory.push_back(handle);
}

void DynamicComboPoints::HintBooster()
{
    Flag* flag = FlagInPlay();
    if (flag == nullptr || flag->IsFlagComplete() || !allowBoosterHint || hintBoosterAmount <= 0 || PaletteInPlay() == nullptr)
    {
        return;
    }
    std::vector<const ColorMapping*> open;
    for (const ColorMapping& region : flag->ColorMap())
    {
        if (region.targetedColor != region.color)
        {
            open.push_back(&region);
        }
    }
    if (open.empty())
    {
        return;
    }
    allowBoosterHint = false;
    Dynamic::HintBooster();
    const ColorMapping& region = *open[static_cast<size_t>(GetDevice().GetRandom().Range(0, static_cast<int>(open.size())))];
    PlayHintEffect(region);
    ColorSuccesBehaviour(region.image.Get(), region.color);
    LineTimeDelayer([this] { HintBoosterSwitchToOn(); }, gateSeconds);
    StartCoolDown(INGAMEBOOSTERTYPE::ColorHint);
}

bool DynamicComboPoints::IsRocketTarget(Color color) const
{
    const Flag* flag = FlagInPlay();
    return flag != nullptr && IsColorDone(*flag, color);
}

void DynamicComboPoints::WildCardBooster()
{
    if (Stage().LoseCondiditon().Condition() != LOSECONDITION::Time || !IsWildCardAvaiable() || !allowBoosterWild ||
        flagsLeft.empty() || FlagInPlay() == nullptr)
    {
        return;
    }
    Dynamic::WildCardBooster();
    ShutGate(allowBoosterWild);
    if (hintBoosterAmount > 0)
    {
        ShutGate(allowBoosterHint);
    }
    if (rocketBoosterAmount > 0)
    {
        ShutGate(allowBoosterRocket);
    }
    StartCoolDown(INGAMEBOOSTERTYPE::WildCard);
    ExchangeFlagForWild();
    PlayStep([this] { PrepareNextFlag(); }, GetStageManager()->GetNextFlagDelay());
}

void DynamicComboPoints::ContinuePlaying()
{
    Dynamic::ContinuePlaying();
    timeMode = Stage().LoseCondiditon().Condition() == LOSECONDITION::Time;
    // The time-out cancelled the gates' re-openings.
    OpenGates();
    if (Flag* flag = FlagInPlay())
    {
        flag->SetupFlagForContinue();
        if (Palette* palette = PaletteInPlay())
        {
            palette->EnablePalette();
        }
    }
    else if (!flagsLeft.empty())
    {
        // The time ran out between two flags: the next one comes now, with its palette.
        PrepareNextFlag();
    }
}

void DynamicComboPoints::Reset()
{
    Dynamic::Reset();
    SetupPaletteColors();
    ResetCurrentColor();
    if (IsLeague(Stage().Id()))
    {
        GetStageManager()->SetRecord();
    }
    timeMode = Stage().LoseCondiditon().Condition() == LOSECONDITION::Time;
    maxScoreReach = false;
    OpenGates();
}

void DynamicComboPoints::Win()
{
    SetGameState(GAME_STATE::WaitingForPopup);
    DestroyCurrentPalette();
    if (StorageManager* store = StorageManager::Instance(); store != nullptr && IsLeague(Stage().Id()))
    {
        store->SaveLeaderboardScore(Stage().Id(), score);
    }
    ShowWin(GetStageManager()->GetShowWinDelay());
}

int DynamicComboPoints::CheckStars(int finishedFlags) const
{
    const std::vector<StarDO>& targets = Stage().Stars();
    for (size_t i = std::min<size_t>(targets.size(), 3); i > 0; --i)
    {
        if (finishedFlags >= targets[i - 1].TargetStar())
        {
            return static_cast<int>(i);
        }
    }
    return 0;
}

bool DynamicComboPoints::PreLoseAvaiable() const
{
    const std::vector<StarDO>& targets = Stage().Stars();
    if (targets.empty() || !ListsExtraContinue())
    {
        return false;
    }
    // The combo's own star rule counts what is still reachable.
    return CheckStars(succesFlagCount + static_cast<int>(flagsLeft.size())) > 0 && succesFlagCount > targets[0].TargetStar() / 2;
}
}
