#include "game/mechanics/DynamicDataButton.h"

#include "game/mechanics/MechanicKit.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/data/LocalizationManager.h"
#include "game/data/StageDO.h"
#include "game/mechanics/QuizDraw.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/LifesUIController.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageManagerServices.h"

#include <algorithm>

namespace pq
{
namespace
{
constexpr float gateSeconds = 1.0f;
constexpr float removalDelay = 0.6f;
constexpr float rocketHitDelay = 0.2f;
constexpr Color destroyedButtonColor{247, 147, 30, 255};
// The tint of an eliminated answer over the disabled-button picture.
constexpr Color eliminatedColor{150, 156, 170, 255};

Vec2 AnchorOf(const Palette& palette, const Node& button)
{
    const int index = palette.IndexOfButton(&button);
    return index >= 0 && static_cast<size_t>(index) < palette.target3d.size() ? MechanicKit::WorldPositionOf(palette.target3d[static_cast<size_t>(index)])
                                                                               : button.WorldPosition();
}

void SetTakesTaps(Node& node, bool value)
{
    if (Button* button = node.GetComponent<Button>())
    {
        button->SetInteractable(value);
    }
}

bool IsDataPalette(PALETTE_TYPE palette)
{
    return palette == PALETTE_TYPE::PaletteData2 || palette == PALETTE_TYPE::PaletteData3 || palette == PALETTE_TYPE::PaletteData4;
}
}

void DynamicDataButton::OnStart()
{
    Dynamic::OnStart();
    if (!HasStage())
    {
        return;
    }
    if (!IsDataPalette(Stage().Palette()))
    {
        Log::Error("Stage ", Stage().Id(), " asks its answers with palette ", EnumName(Stage().Palette()),
            "; a capital, country or continent stage needs PaletteData2, 3 or 4, so it idles");
        return;
    }
    PrepareGame();
}

void DynamicDataButton::PrepareGame()
{
    Dynamic::PrepareGame();
    if (BuildNextQuestion())
    {
        GetStageManager()->ShowFlagsLeftAlert(static_cast<int>(flagsLeft.size()), true);
        SetGameState(GAME_STATE::Playing);
    }
}

void DynamicDataButton::PrepareNextFlag()
{
    if (BuildNextQuestion())
    {
        GetStageManager()->ShowFlagsLeftAlert(static_cast<int>(flagsLeft.size()), false);
    }
}

bool DynamicDataButton::BuildNextQuestion()
{
    while (!flagsLeft.empty())
    {
        CreateNextFlag();
        if (CurrentFlag() != nullptr)
        {
            CreatePalette();
            if (SetupPalette())
            {
                return true;
            }
        }
        Log::Warning("Stage ", Stage().Id(), ": the question of ", EnumName(flagsLeft.front()), " cannot be built; it is passed over");
        if (Flag* flag = CurrentFlag())
        {
            flag->DestroyFlag();
        }
        SetFlagInPlay(nullptr);
        if (Palette* palette = CurrentPalette())
        {
            GetDevice().Destroy(&palette->GetNode());
        }
        RemoveFirstFlagLeft();
    }
    EndAfterLastQuestion(GetStageManager()->GetLoseDelay());
    return false;
}

void DynamicDataButton::CreateNextFlag()
{
    Dynamic::CreateNextFlag();
    if (Flag* flag = CurrentFlag())
    {
        flag->SetupCorrectColor();
        GetStageManager()->EnableFlagName(flag->FlagData().Name());
    }
}

std::vector<std::string> DynamicDataButton::WrongAnswers(const FlagDO& shown, size_t count) const
{
    const LocalizationManager* localization = LocalizationManager::Instance();
    Random& random = GetDevice().GetRandom();
    std::vector<std::string> texts;
    if (Stage().LevelType() == LEVELTYPE::ContinentOf)
    {
        const std::function<std::string(const FLAG_CONTINENT&)> name = [localization](const FLAG_CONTINENT& continent) {
            return localization->GetContinentName(continent);
        };
        for (FLAG_CONTINENT continent : QuizDraw::DrawDistinct(QuizDraw::WrongContinents(shown, *localization), count, random, name))
        {
            texts.push_back(name(continent));
        }
        return texts;
    }
    const bool capital = Stage().LevelType() == LEVELTYPE::CapitalOf;
    const std::function<std::string(const FLAG_TYPE&)> text = [localization, capital](const FLAG_TYPE& flag) {
        const std::shared_ptr<const FlagDO> data = localization->GetFlagData(flag);
        return capital ? data->CapitalCity() : data->Name();
    };
    for (FLAG_TYPE flag : QuizDraw::DrawDistinct(QuizDraw::WrongFlags(shown, capital, *localization), count, random, text))
    {
        texts.push_back(text(flag));
    }
    return texts;
}

bool DynamicDataButton::SetupPalette()
{
    Palette* palette = CurrentPalette();
    const Flag* flag = CurrentFlag();
    const LocalizationManager* localization = LocalizationManager::Instance();
    if (palette == nullptr || flag == nullptr || localization == nullptr)
    {
        return false;
    }
    const std::shared_ptr<const FlagDO> shown = localization->GetFlagData(flag->flagType);
    if (shown == nullptr)
    {
        Log::Error("Flag ", EnumName(flag->flagType), " has no flag data in the language ", localization->GetLanguageId());
        return false;
    }
    const size_t buttons = palette->colorButtons.size();
    std::vector<std::string> answers = WrongAnswers(*shown, buttons > 0 ? buttons - 1 : 0);
    if (answers.empty())
    {
        Log::Error("No wrong answer can be drawn for ", EnumName(flag->flagType));
        return false;
    }
    const std::string right = Stage().LevelType() == LEVELTYPE::ContinentOf ? localization->GetContinentName(shown->FlagGroup())
        : Stage().LevelType() == LEVELTYPE::CapitalOf                      ? shown->CapitalCity()
                                                                            : shown->Name();
    const size_t rightIndex = static_cast<size_t>(GetDevice().GetRandom().Range(0, static_cast<int>(answers.size()) + 1));
    answers.insert(answers.begin() + static_cast<std::ptrdiff_t>(rightIndex), right);

    std::vector<Node*> spare;
    const Handle<Palette> owner(palette);
    const Handle<DynamicDataButton> self(this);
    for (size_t i = 0; i < buttons; ++i)
    {
        Node* node = palette->colorButtons[i].Get();
        Button* button = palette->ButtonAt(i);
        if (node == nullptr || button == nullptr)
        {
            continue;
        }
        if (i >= answers.size())
        {
            spare.push_back(node);
            continue;
        }
        if (Node* label = node->Child("Text"))
        {
            if (Text* text = label->GetComponent<Text>())
            {
                text->text = answers[i];
            }
        }
        const bool isRight = i == rightIndex;
        if (isRight)
        {
            correctButton = node;
        }
        button->RemoveAllListeners();
        button->AddListener([self, owner, answer = Handle<Node>(node), isRight] {
            if (DynamicDataButton* mechanic = self.Get())
            {
                if (isRight)
                {
                    mechanic->OnCorrectFlagButtonClick(owner.Get(), answer.Get());
                }
                else
                {
                    mechanic->OnFakeFlagButtonClick(owner.Get(), answer.Get());
                }
            }
        });
        button->SetInteractable(true);
    }
    if (!spare.empty())
    {
        Log::Warning("Only ", answers.size(), " answers for the ", buttons, " buttons of stage ", Stage().Id(), " about ",
            EnumName(flag->flagType), "; the spare buttons are hidden");
    }
    for (Node* node : spare)
    {
        palette->DisableColorButton(node);
        node->SetActive(false);
    }
    return true;
}

bool DynamicDataButton::Accepts(const Palette* palette) const
{
    if (palette == nullptr || palette != CurrentPalette() || FlagInPlay() == nullptr || gameState != GAME_STATE::Playing)
    {
        return false;
    }
    // Under the lives rule a tap after the last life is ignored.
    return Stage().LoseCondiditon().Condition() != LOSECONDITION::Errors || lifes > 0;
}

void DynamicDataButton::ShowEliminated(Node& button) const
{
    SetTakesTaps(button, false);
    if (UiImage* image = button.GetComponent<UiImage>())
    {
        if (const StageManager* manager = GetStageManager(); manager != nullptr && manager->disableSpriteData != nullptr)
        {
            image->sprite = manager->disableSpriteData;
        }
        image->color = eliminatedColor;
    }
    if (Node* label = button.Child("Text"))
    {
        label->SetActive(false);
    }
}

void DynamicDataButton::Eliminate(Palette& palette, Node& button) const
{
    GetDevice().Get<StageManagerServices>().PlayEffect("destroyColorButton", AnchorOf(palette, button), destroyedButtonColor);
    palette.DisableColorButton(&button);
    ShowEliminated(button);
}

void DynamicDataButton::OnCorrectFlagButtonClick(Palette* palette, Node* button)
{
    if (!Accepts(palette) || button == nullptr)
    {
        return;
    }
    StageManager* manager = GetStageManager();
    Flag* flag = CurrentFlag();
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    for (const Handle<Node>& answer : std::vector<Handle<Node>>(palette->colorButtons))
    {
        Node* node = answer.Get();
        if (node == nullptr)
        {
            continue;
        }
        SetTakesTaps(*node, false);
        if (node != button)
        {
            services.PlayEffect("destroyColorButton", AnchorOf(*palette, *node), destroyedButtonColor);
            ShowEliminated(*node);
        }
    }
    RemoveFirstFlagLeft();
    allowBoosterRocket = false;
    LineTimeDelayer([this] { RocketBoosterSwitchToOn(); }, gateSeconds);
    if (wildBoosterAmount > 0)
    {
        allowBoosterWild = false;
        LineTimeDelayer([this] { WildBoosterSwitchToOn(); }, gateSeconds);
    }
    AddToMemory(flag);
    flag->DisableFlagAfterSucces();
    AddColorPoint();
    succesFlagCount += 1;
    AddCompleted(flag->flagType);
    if (!Stage().Stars().empty())
    {
        stars = CheckStars(succesFlagCount);
    }
    manager->UpdateStarsGUI(succesFlagCount);
    manager->DisableFlagName();
    LeavePlay();
    if (!flagsLeft.empty())
    {
        DestroyPaletteAfter(removalDelay);
        PlayStep([this] { PrepareNextFlag(); }, manager->GetNextFlagDelay());
    }
    else
    {
        DestroyCurrentPalette();
        EndAfterLastQuestion(manager->GetLoseDelay());
    }
    services.PlaySuccesSound();
}

void DynamicDataButton::OnFakeFlagButtonClick(Palette* palette, Node* button)
{
    if (!Accepts(palette) || button == nullptr)
    {
        return;
    }
    StageManager* manager = GetStageManager();
    Flag* flag = CurrentFlag();
    if (Animator* animator = flag->GetNode().GetComponent<Animator>())
    {
        animator->SetTrigger("Shake");
    }
    GetDevice().Get<StageManagerServices>().PlayWrongSound();
    if (Stage().LoseCondiditon().Condition() == LOSECONDITION::Errors)
    {
        lifes -= 1;
        if (LifesUIController* row = manager->lifesUIController.Get())
        {
            row->RemoveLife(lifes);
        }
        Eliminate(*palette, *button);
        if (lifes > 0)
        {
            return;
        }
        AddToMemory(flag);
        flag->DisableFlagAndClearColors();
        manager->DisableFlagName();
        if (IsLocalMatch())
        {
            flag->DisableFlag();
            FinishMultiplayerRound(0.2f);
        }
        else if (CheckWin(succesFlagCount))
        {
            RemoveFirstFlagLeft();
            Win();
        }
        else if (PreLoseAvaiable() && !preLoseUsed)
        {
            SetGameState(GAME_STATE::WaitingForPopup);
            preLoseUsed = true;
            LineTimeDelayer(
                [owner = Handle<Palette>(palette)] {
                    if (Palette* hidden = owner.Get())
                    {
                        hidden->DisablePalette();
                    }
                },
                removalDelay);
            LineTimeDelayer([this] { ShowPreLose(); }, manager->GetLoseDelay() + removalDelay);
        }
        else
        {
            SetGameState(GAME_STATE::WaitingForPopup);
            DestroyPaletteAfter(removalDelay);
            LineTimeDelayer([this] { Lose(); }, manager->GetLoseDelay() + removalDelay);
        }
        return;
    }
    // Under the clock or no rule a wrong answer loses the question.
    for (const Handle<Node>& answer : palette->colorButtons)
    {
        if (Node* node = answer.Get())
        {
            SetTakesTaps(*node, false);
        }
    }
    RemoveFirstFlagLeft();
    AddToMemory(flag);
    flag->SetupAllColorsAfterFail();
    flag->DisableFlag();
    ShowEliminated(*button);
    GetDevice().Get<StageManagerServices>().PlayEffect("destroyColorButton", GetDevice().Get<Input>().PointerPosition(), destroyedButtonColor);
    if (!Stage().Stars().empty())
    {
        stars = CheckStars(succesFlagCount);
    }
    manager->UpdateStarsGUI(succesFlagCount);
    manager->DisableFlagName();
    LeavePlay();
    if (!flagsLeft.empty())
    {
        DestroyPaletteAfter(removalDelay);
        PlayStep([this] { PrepareNextFlag(); }, manager->GetNextFlagDelay());
        return;
    }
    DestroyPaletteAfter(removalDelay);
    EndAfterLastQuestion(manager->GetLoseDelay() + removalDelay);
}

void DynamicDataButton::EndAfterLastQuestion(float loseDelay)
{
    if (IsLocalMatch())
    {
        FinishMultiplayerRound(0.2f);
    }
    else if (CheckWin(succesFlagCount))
    {
        Win();
    }
    else
    {
        SetGameState(GAME_STATE::WaitingForPopup);
        LineTimeDelayer([this] { Lose(); }, loseDelay);
    }
}

void DynamicDataButton::DestroyPaletteAfter(float delay)
{
    LineTimeDelayer(
        [owner = Handle<Palette>(CurrentPalette())] {
            if (Palette* palette = owner.Get())
            {
                palette->DestroyPalette();
            }
        },
        delay);
}

bool DynamicDataButton::PreLoseAvaiable() const
{
    return CheckStars(succesFlagCount + static_cast<int>(flagsLeft.size())) > 0;
}

void DynamicDataButton::ContinuePlaying()
{
    Dynamic::ContinuePlaying();
    Flag* flag = CurrentFlag();
    if (flag != nullptr)
    {
        flag->SetupCorrectColor();
    }
    SetFlagInPlay(flag);
    if (Palette* palette = CurrentPalette())
    {
        palette->EnablePalette();
    }
}

void DynamicDataButton::RocketBooster()
{
    Palette* palette = CurrentPalette();
    if (!allowBoosterRocket || FlagInPlay() == nullptr || palette == nullptr || palette->colorButtons.size() <= 1 ||
        rocketBoosterAmount <= 0)
    {
        return;
    }
    std::vector<Node*> candidates;
    for (const Handle<Node>& answer : palette->colorButtons)
    {
        Node* node = answer.Get();
        const Button* button = node != nullptr ? node->GetComponent<Button>() : nullptr;
        if (node != nullptr && answer != correctButton && button != nullptr && button->IsInteractable())
        {
            candidates.push_back(node);
        }
    }
    if (candidates.empty())
    {
        return;
    }
    allowBoosterRocket = false;
    LineTimeDelayer([this] { RocketBoosterSwitchToOn(); }, gateSeconds);
    MechanicKit::StartCoolDown(GetStageManager(), INGAMEBOOSTERTYPE::Rocket, gateSeconds);
    Dynamic::RocketBooster();
    Node* target = candidates[static_cast<size_t>(GetDevice().GetRandom().Range(0, static_cast<int>(candidates.size())))];
    SetTakesTaps(*target, false);
    buttonsDestroyed.emplace_back(target);
    GetDevice().Get<StageManagerServices>().PlayEffect("rocket", AnchorOf(*palette, *target), destroyedButtonColor);
    // The answer aimed at, in the palette it was aimed in, whatever is current by then.
    LineTimeDelayer(
        [this, owner = Handle<Palette>(palette), aimed = Handle<Node>(target)] {
            Palette* hit = owner.Get();
            Node* node = aimed.Get();
            if (hit != nullptr && node != nullptr && hit->IndexOfButton(node) >= 0)
            {
                Eliminate(*hit, *node);
            }
        },
        rocketHitDelay);
}

void DynamicDataButton::HintBooster()
{
    if (FlagInPlay() != nullptr)
    {
        Dynamic::HintBooster();
    }
}

void DynamicDataButton::WildCardBooster()
{
    StageManager* manager = GetStageManager();
    Flag* flag = FlagInPlay();
    if (manager == nullptr || flag == nullptr || !allowBoosterWild || flagsLeft.empty() || !IsWildCardAvaiable())
    {
        return;
    }
    Dynamic::WildCardBooster();
    allowBoosterWild = false;
    if (rocketBoosterAmount > 0)
    {
        allowBoosterRocket = false;
        LineTimeDelayer([this] { RocketBoosterSwitchToOn(); }, gateSeconds);
    }
    LineTimeDelayer([this] { WildBoosterSwitchToOn(); }, gateSeconds);
    MechanicKit::StartCoolDown(GetStageManager(), INGAMEBOOSTERTYPE::WildCard, gateSeconds);
    flag->DisableFlagAndClearColors();
    AddToMemory(flag);
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    if (!IsLocalMatch())
    {
        services.PlayEffect("wild", {}, Color::White());
    }
    RemoveFirstFlagLeft();
    const FLAG_TYPE wild = GetWildRandomFlag();
    flagsLeft.insert(flagsLeft.begin(), wild);
    wildFlags.push_back(wild);
    DestroyCurrentPalette();
    manager->DisableFlagName();
    LeavePlay();
    PlayStep([this] { PrepareNextFlag(); }, manager->GetNextFlagDelay());
    services.PlayWildSoundWithDelay();
}

void DynamicDataButton::Reset()
{
    allowBoosterRocket = true;
    allowBoosterWild = true;
    buttonsDestroyed.clear();
    correctButton = Handle<Node>();
    Dynamic::Reset();
}
}
