/*
 * Sets up a stage scene from its record and links its interface to the mechanic that plays it.
 * OnStart finds the canvases and starts a routine that looks up the record, fills the header and
 * attaches the mechanic at once, after a delay, or only when a free booster offer is taken. From
 * then on button handlers go to the mechanic through `stageDynamic`, while score, star, booster
 * and banner methods update the screen. Much of it depends on two shared members: `stageDO`, null
 * until a record is found, and `hasGetBoosterPack`, which decides whether a booster tap uses the
 * booster or opens an offer.
 */
#include "game/stage/StageManager.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/data/ColorLibrary.h"
#include "game/data/LocalizationManager.h"
#include "game/data/RewardManager.h"
#include "game/data/StageDO.h"
#include "game/data/StageDataManager.h"
#include "game/data/StorageManager.h"
#include "game/data/TextCase.h"
#include "game/frame/AlphaZigZagUI.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/ColorPointsUI.h"
#include "game/stage/ComboBarUI.h"
#include "game/stage/CountDownUI.h"
#include "game/stage/Dynamic.h"
#include "game/stage/LevelMechanics.h"
#include "game/stage/FlagNameTextUI.h"
#include "game/stage/Flag.h"
#include "game/stage/LifesUIController.h"
#include "game/stage/StageManagerServices.h"
#include "game/stage/StageScenePopup.h"
#include "game/stage/TimerUIController.h"
#include "game/stage/BeginBoosterPopup.h"
#include "game/stage/FreeBoosterPopup.h"

#include <algorithm>
#include <array>

namespace pq
{
namespace
{
// On these stages `hasGetBoosterPack` stays false at the start, so the first booster tap opens an
// offer.
constexpr std::array<std::string_view, 6> stagesWithoutPack = {"w1s1", "w1s2", "w1s3", "w1s6", "w1s11", "w1s13"};
// Each of these is also in `stagesWithoutPack`, which is what lets a tap reach the free offer. The
// other two, w1s1 and w1s2, open the begin-booster popup instead.
constexpr std::array<std::string_view, 4> freeOfferStages = {"w1s3", "w1s6", "w1s11", "w1s13"};
// Matched exactly, not as thresholds: 5 flags left raises an alert, 4 does not unless forced, and
// a count that jumps from 6 to 4 misses the 5.
constexpr std::array<int, 8> flagsLeftMilestones = {25, 20, 15, 10, 5, 3, 2, 1};
constexpr double flagsLeftAlertLifetime = 3.0;
constexpr double scoreTextLifetime = 1.7;
constexpr double boosterTextLifetime = 3.0;
constexpr float pauseDelay = 0.2f;
constexpr float missionStarSoundDelay = 0.1f;

template <class T, class List>
bool Contains(const T& value, const List& list)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

template <class T>
void SetActiveOf(const Handle<T>& component, bool active)
{
    if (T* c = component.Get())
    {
        c->GetNode().SetActive(active);
    }
}

bool IsActive(const Handle<Node>& node)
{
    const Node* n = node.Get();
    return n != nullptr && n->ActiveSelf();
}

void SetText(const Handle<Text>& text, std::string value)
{
    if (Text* t = text.Get())
    {
        t->text = std::move(value);
    }
}

// The special font of Japanese and Korean, when the language in use needs it.
void ApplySpecialFont(Text* text)
{
    const LocalizationManager* localization = LocalizationManager::Instance();
    if (text != nullptr && localization != nullptr && localization->RequireBoldCharacters() &&
        !localization->specialFont.empty())
    {
        text->font = localization->specialFont;
    }
}

std::string Localized(LOCALIZED_TEXT key)
{
    const LocalizationManager* localization = LocalizationManager::Instance();
    // Without a localization manager the key's own name is shown, so the label is readable though
    // untranslated.
    return localization != nullptr ? localization->GetLocalizedValue(key) : std::string(EnumName(key));
}

// Level types whose flag shows its name banner: not the ones whose answers are the names.
bool ShowsFlagName(LEVELTYPE levelType)
{
    switch (levelType)
    {
    case LEVELTYPE::Memory:
    case LEVELTYPE::LostColor:
    case LEVELTYPE::Question:
    case LEVELTYPE::CapitalOf:
    case LEVELTYPE::WichCorrect:
    case LEVELTYPE::OneByOne:
    case LEVELTYPE::ComboPoints:
    case LEVELTYPE::WichColorIncorrect:
    case LEVELTYPE::MultiFlags:
    case LEVELTYPE::OneByFull:
    case LEVELTYPE::WichFlag:
        return true;
    // Covers CountryOf and ContinentOf as well as the types that have no mechanic.
    default:
        return false;
    }
}
}

StageDelays StageDelays::Load(Resources& resources)
{
    StageDelays delays;
    const std::optional<std::string> text = resources.LoadText(dataPath);
    if (!text)
    {
        Log::Error("No scene data \"", dataPath, "\"; stage play uses its default delays");
        return delays;
    }
    std::string problem;
    // Parsed into a second object, so a document that fails halfway cannot leave some of its
    // values in the defaults being returned.
    StageDelays read;
    if (!json::FromText(*text, read, &problem))
    {
        Log::Error("Scene data \"", dataPath, "\" cannot be read (", problem, "); stage play uses its default delays");
        return delays;
    }
    // A value that is no delay falls back alone; the good ones stay.
    const StageDelays defaults;
    auto check = [](const char* name, float& value, float fallback) {
        // Written as a negated comparison so that NaN fails too, since NaN >= 0 is false. Both
        // ends are allowed: 0 and 60 pass, -1 and 61 fall back.
        if (!(value >= 0) || value > 60)
        {
            Log::Error("Scene data \"", dataPath, "\": ", name, " = ", value, " is no delay; ", fallback, " s is used");
            value = fallback;
        }
    };
    // A new delay needs a line here and one in SetDelays; without them it goes unchecked and does
    // not reach the manager.
    check("closeMemoryPopupDelay", read.closeMemoryPopupDelay, defaults.closeMemoryPopupDelay);
    check("nextFlagDelay", read.nextFlagDelay, defaults.nextFlagDelay);
    check("hideFlagDelay", read.hideFlagDelay, defaults.hideFlagDelay);
    check("hideMultiFlagsDelay", read.hideMultiFlagsDelay, defaults.hideMultiFlagsDelay);
    check("nextMultiFlagsDelay", read.nextMultiFlagsDelay, defaults.nextMultiFlagsDelay);
    check("showWinDelay", read.showWinDelay, defaults.showWinDelay);
    check("showLoseDelay", read.showLoseDelay, defaults.showLoseDelay);
    check("showLoseWCDelay", read.showLoseWCDelay, defaults.showLoseWCDelay);
    return read;
}

void StageManager::SetDelays(const StageDelays& delays)
{
    // Values are taken as they come; the range check is in StageDelays::Load.
    closeMemoryPopupDelay = delays.closeMemoryPopupDelay;
    nextFlagDelay = delays.nextFlagDelay;
    hideFlagDelay = delays.hideFlagDelay;
    hideMultiFlagsDelay = delays.hideMultiFlagsDelay;
    nextMultiFlagsDelay = delays.nextMultiFlagsDelay;
    showWinDelay = delays.showWinDelay;
    showLoseDelay = delays.showLoseDelay;
    showLoseWCDelay = delays.showLoseWCDelay;
}

bool StageManager::StartsWithoutBoosterPack(std::string_view stageId)
{
    return Contains(stageId, stagesWithoutPack);
}

bool StageManager::HasFreeBoosterOffer(std::string_view stageId)
{
    return Contains(stageId, freeOfferStages);
}

void StageManager::FindCanvases()
{
    Device& device = GetDevice();
    // A canvas that is not found leaves the current handle alone, so one assigned beforehand still
    // serves.
    if (Node* canvas = device.Find("Canvas"))
    {
        mainCanvas = canvas;
    }
    if (Node* popups = device.Find("CanvasPopups"))
    {
        canvasPopups = popups;
    }
}

void StageManager::OnStart()
{
    // Must come before the start routine, because popups are opened under `canvasPopups`.
    FindCanvases();
    ApplySpecialFont(stageDynamicNameText.Get());
    StartRoutine(StageStartRoutine());
}

Dynamic* StageManager::StageDynamic() const
{
    return stageDynamic.Get();
}

void StageManager::SetStageDynamic(Dynamic* dynamic)
{
    stageDynamic = dynamic;
}

bool StageManager::IsMission() const
{
    // The number of star targets tells the kinds of stage apart: exactly one makes a mission, none
    // a stage without stars.
    return stageDO != nullptr && stageDO->Stars().size() == 1;
}

Routine StageManager::StageStartRoutine()
{
    StageDataManager* catalogue = StageDataManager::Instance();
    StageDO* stage = nullptr;
    if (catalogue != nullptr)
    {
        auto found = catalogue->StagesData().find(catalogue->CurrentLevelId());
        if (found != catalogue->StagesData().end())
        {
            // Points at the catalogue's own record, not a copy, so that entry must stay in place
            // for as long as the stage runs.
            stage = &found->second;
        }
    }
    if (stage == nullptr)
    {
        Log::Warning("No stage record for \"", catalogue != nullptr ? catalogue->CurrentLevelId() : std::string(),
            "\"; the stage scene stays idle");
        co_return;
    }
    // Set before anything below, because UpdateStarsGUI does nothing without it and AttachAtStart
    // reads it unchecked.
    stageDO = stage;

    switch (stage->Stars().size())
    {
    case 0:
        SetActive(starsGroup, false);
        break;
    case 1:
        SetActive(star2Main, false);
        SetActive(star3Main, false);
        // A score of 0 writes the full target into the countdown text.
        UpdateStarsGUI(0);
        break;
    default:
        UpdateStarsGUI(0);
        break;
    }

    const LocalizationManager* localization = LocalizationManager::Instance();
    const LEVELTYPE levelType = stage->LevelType();
    if (stage->Stars().size() == 1)
    {
        SetText(stageNameText, "");
        // The number's badge has nothing to show on a mission.
        if (Text* number = stageNameText.Get(); number != nullptr && number->GetNode().Parent() != nullptr)
        {
            number->GetNode().Parent()->SetActive(false);
        }
        SetActiveOf(missionNameText, true);
        SetText(missionNameText, localization != nullptr ? localization->GetMissionName(stage->Id()) : stage->Id());
        ApplySpecialFont(missionNameText.Get());
    }
    else
    {
        SetText(stageNameText, std::to_string(stage->Number()));
    }
    // With star targets the title is the mechanic's name. A ranked stage without stars gets a name
    // looked up with its id, and any other stage shows the name from its record.
    if (!stage->Stars().empty())
    {
        SetText(stageDynamicNameText, localization != nullptr ? localization->GetDynamicName(levelType, false, "")
                                                               : std::string(EnumName(levelType)));
    }
    else if (stage->Ranked())
    {
        SetText(stageDynamicNameText, localization != nullptr ? localization->GetDynamicName(levelType, true, stage->Id())
                                                               : std::string(EnumName(levelType)));
    }
    else
    {
        SetText(stageDynamicNameText, stage->Name());
    }

    if (UiImage* header = headBgImage.Get())
    {
        if (const ColorLibrary* colors = ColorLibrary::Instance())
        {
            // Combo stages against the clock have a header picture of their own.
            const bool alter = levelType == LEVELTYPE::ComboPoints && stage->LoseCondiditon().Condition() == LOSECONDITION::Time;
            if (auto sprite = colors->GetSpriteDynamic(levelType, alter))
            {
                header->sprite = std::move(sprite);
                // The picture shows in its own colours.
                header->color = Color::White();
            }
        }
    }

    if (StorageManager::Instance() != nullptr && !StartsWithoutBoosterPack(stage->Id()))
    {
        // Must be decided before AttachAtStart, because EnableBoosters writes the booster counts
        // only when the pack is held. Without a storage manager there is no pack either.
        hasGetBoosterPack = true;
    }

    AttachAtStart();

    const LOSECONDITION rule = stage->LoseCondiditon().Condition();
    if (LifesUIController* row = lifesUIController.Get())
    {
        // Only the grid of lives is switched when there is one, leaving the rest of the row alone;
        // otherwise the whole row is.
        Node* grid = row->lifesGrid ? &row->lifesGrid->GetNode() : &row->GetNode();
        grid->SetActive(rule == LOSECONDITION::Errors);
    }
    SetActiveOf(timeLeftText, rule == LOSECONDITION::Time);
    // The timer's own frame goes with its text.
    SetActiveOf(timeUIController, rule == LOSECONDITION::Time);
    SetActive(helpController, true);
}

Dynamic* StageManager::AttachDynamic()
{
    // Needs `stageDO`. The new mechanic replaces the one in `stageDynamic`, which the button
    // handlers read at every tap.
    Dynamic* dynamic = LevelMechanics::Attach(stageDO->LevelType(), GetNode());
    stageDynamic = dynamic;
    return dynamic;
}

// Chooses when the mechanic starts. Most stages break out of the switch and attach at the end;
// certain stage ids wait some seconds through AddDynamicDelayed, and a few return with no mechanic
// and rely on OnFreeBoosterTaken to attach it.
void StageManager::AttachAtStart()
{
    const std::string& id = stageDO->Id();
    const LEVELTYPE levelType = stageDO->LevelType();
    auto attachNow = [this](bool hideScore, bool enableBoosters) {
        AttachDynamic();
        if (hideScore)
        {
            SetActiveOf(scoreText, false);
        }
        if (enableBoosters)
        {
            EnableBoosters();
        }
    };
    auto delayed = [this](float seconds) { StartRoutine(AddDynamicDelayed(seconds)); };

    switch (levelType)
    {
    case LEVELTYPE::LostColor:
        if (id == "w1s3")
        {
            // Only the booster buttons appear. With no pack held, a tap on one opens the free
            // offer, and taking it attaches the mechanic.
            EnableBoosters();
            return;
        }
        break;
    case LEVELTYPE::Memory:
        if (id == "w1s2")
        {
            delayed(5);
        }
        else
        {
            // Boosters stay off here because the player begins by memorising; they are enabled
            // later, between the phases.
            attachNow(true, false);
        }
        return;
    case LEVELTYPE::WichCorrect:
        if (id == "w1s17")
        {
            delayed(5);
            return;
        }
        break;
    case LEVELTYPE::OneByOne:
        if (id == "w1s4")
        {
            delayed(7.5f);
            return;
        }
        if (id == "w1s6" || id == "w1s11")
        {
            // Both ids have a free offer, so the mechanic waits for it just as on w1s3.
            EnableBoosters();
            return;
        }
        break;
    case LEVELTYPE::CapitalOf:
    case LEVELTYPE::CountryOf:
    case LEVELTYPE::ContinentOf:
        if (id == "w1s5b" || id == "w1s12b" || id == "w1s32")
        {
            delayed(4);
            return;
        }
        break;
    case LEVELTYPE::Question:
        break;
    case LEVELTYPE::ComboPoints:
        if (stageDO->Ranked())
        {
            // Done before the delayed return below, so the record is on screen while the player
            // waits for the mechanic.
            SetRecord();
        }
        if (id == "w1s10" || id == "w1s28")
        {
            delayed(9.5f);
            return;
        }
        ShowComboBar();
        // The score text is not hidden here, because ShowComboBar has just decided whether it
        // shows.
        attachNow(false, true);
        return;
    case LEVELTYPE::WichColorIncorrect:
        if (id == "w1s7")
        {
            delayed(4);
            return;
        }
        break;
    case LEVELTYPE::MultiFlags:
        if (id == "w1s13")
        {
            if (TimerUIController* timer = timeUIController.Get())
            {
                // No mechanic exists yet to set the clock, so the stage's time limit is put on the
                // timer directly.
                timer->SetupTime(stageDO->LoseCondiditon().AmountCondition());
            }
            return;
        }
        break;
    case LEVELTYPE::OneByFull:
        if (id == "w1s30")
        {
            delayed(4);
            return;
        }
        break;
    case LEVELTYPE::WichFlag:
        if (id == "w1s44")
        {
            delayed(4);
            return;
        }
        break;
    case LEVELTYPE::Basic:
    case LEVELTYPE::GraphicHints:
    case LEVELTYPE::BadColor:
    case LEVELTYPE::MultiPalette:
    case LEVELTYPE::Random:
        Log::Info("Stage ", id, " is of level type ", EnumName(levelType), ", which names no mechanic; it idles");
        return;
    }
    // Reached by the ordinary stages of each type that broke out above: score hidden, boosters on.
    attachNow(true, true);
}

void StageManager::ShowComboBar()
{
    const bool againstClock = stageDO->LoseCondiditon().Condition() == LOSECONDITION::Time;
    if (ComboBarUI* bar = comboBarUIController.Get())
    {
        bar->GetNode().SetActive(true);
        bar->SetupColor(againstClock ? comboBarTimeColor : comboBarColor);
    }
    // The score text shows beside it unless the stage runs against the clock.
    if (!againstClock)
    {
        SetActiveOf(scoreText, true);
    }
}

Routine StageManager::AddDynamicDelayed(float delay)
{
    co_await Seconds(delay);
    // Checked again because the wait has let other code run.
    if (stageDO == nullptr)
    {
        co_return;
    }
    // Has to list every type that AttachAtStart delays. A type delayed there but absent here falls
    // to the default and its stage gets no mechanic.
    switch (stageDO->LevelType())
    {
    case LEVELTYPE::Memory:
        // As at an immediate start, memory attaches without enabling the boosters.
        AttachDynamic();
        break;
    case LEVELTYPE::OneByOne:
    case LEVELTYPE::CapitalOf:
    case LEVELTYPE::CountryOf:
    case LEVELTYPE::ContinentOf:
    case LEVELTYPE::WichColorIncorrect:
    case LEVELTYPE::WichCorrect:
    case LEVELTYPE::OneByFull:
    case LEVELTYPE::WichFlag:
        AttachDynamic();
        EnableBoosters();
        break;
    case LEVELTYPE::ComboPoints:
        // The bar is made active before the mechanic attaches, the same order as an immediate
        // start.
        ShowComboBar();
        AttachDynamic();
        EnableBoosters();
        break;
    default:
        break;
    }
}

BoosterButtonUI* StageManager::BoosterButton(INGAMEBOOSTERTYPE booster) const
{
    switch (booster)
    {
    case INGAMEBOOSTERTYPE::Eraser:
        return eraserBooster.Get();
    case INGAMEBOOSTERTYPE::Rocket:
        return rocketBooster.Get();
    case INGAMEBOOSTERTYPE::ColorHint:
        return hintBooster.Get();
    case INGAMEBOOSTERTYPE::WildCard:
        return wildCardBooster.Get();
    case INGAMEBOOSTERTYPE::PirateFlag:
    case INGAMEBOOSTERTYPE::ExtraContinue:
        break;
    }
    // These two kinds have no button in the stage, so callers must test for null.
    return nullptr;
}

void StageManager::EnableBoosters()
{
    if (stageDO == nullptr)
    {
        return;
    }
    const std::vector<INGAMEBOOSTERTYPE>& listed = stageDO->InGameBoosters();
    const std::pair<INGAMEBOOSTERTYPE, int> packs[] = {
        {INGAMEBOOSTERTYPE::Eraser, stageDO->EraserBoosterStartPack()},
        {INGAMEBOOSTERTYPE::Rocket, stageDO->RocketBoosterStartPack()},
        {INGAMEBOOSTERTYPE::ColorHint, stageDO->HintBoosterStartPack()},
        {INGAMEBOOSTERTYPE::WildCard, stageDO->WildBoosterStartPack()},
    };
    // A mechanic that holds its pack shows what it has left, not the start pack again (memory
    // calls this after every memorise phase).
    const Dynamic* holder = stageDynamic.Get();
    if (holder != nullptr && !holder->HoldsBoosterPack())
    {
        holder = nullptr;
    }
    // The first pass goes over all four kinds to hide the unlisted ones and write the counts. The
    // second shows the listed ones, so a button appears with its number already set.
    for (const auto& [kind, pack] : packs)
    {
        BoosterButtonUI* button = BoosterButton(kind);
        if (button == nullptr)
        {
            continue;
        }
        if (std::find(listed.begin(), listed.end(), kind) == listed.end())
        {
            button->GetNode().SetActive(false);
        }
        else if (hasGetBoosterPack || holder != nullptr)
        {
            if (Text* count = button->boosterCountText.Get())
            {
                // With a start pack of 3 and two already used, a mechanic that holds its pack
                // shows 1. Before any mechanic holds one, the 3 is shown.
                count->text = std::to_string(holder != nullptr ? holder->BoosterAmount(kind) : pack);
            }
        }
    }
    for (INGAMEBOOSTERTYPE kind : listed)
    {
        if (BoosterButtonUI* button = BoosterButton(kind))
        {
            button->GetNode().SetActive(true);
            // The plain eraser comes with the eraser booster, except on w1s13.
            if (kind == INGAMEBOOSTERTYPE::Eraser && stageDO->Id() != "w1s13")
            {
                SetActiveOf(simpleEraser, true);
            }
        }
    }
    SetActive(boosterGroup, true);
}

// The common path of the four booster buttons. With the pack held, `use` runs only while the
// mechanic is playing; without it the tap opens an offer. The flag chooses whether the tap sound
// comes before or after the action.
void StageManager::BoosterTap(bool playTapSoundFirst, const std::function<void(Dynamic&)>& use)
{
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    if (playTapSoundFirst)
    {
        services.PlayTapButtonSound();
    }
    if (hasGetBoosterPack)
    {
        Dynamic* dynamic = stageDynamic.Get();
        // Taps during a pause, a popup or the end of a stage make their sound but spend nothing.
        if (dynamic != nullptr && dynamic->GameState() == GAME_STATE::Playing)
        {
            use(*dynamic);
        }
    }
    else if (GetDevice().Find("PreLosePopup(Clone)") == nullptr)
    {
        // Skipped while the continue offer is open, so two offers do not stack.
        ShowBeginBoosterPopup();
    }
    if (!playTapSoundFirst)
    {
        services.PlayTapButtonSound();
    }
}

void StageManager::OnHintBoosterButtonClick()
{
    BoosterTap(true, [this](Dynamic& dynamic) {
        // A hint needs a flag to act on. Multi-flag stages are let through without this test,
        // since they do not play one single flag.
        if (stageDO->LevelType() == LEVELTYPE::MultiFlags || dynamic.FlagInPlay() != nullptr)
        {
            dynamic.HintBooster();
        }
    });
}

void StageManager::OnRocketBoosterButtonClick()
{
    // The rocket is the one booster whose tap sound comes after its action.
    BoosterTap(false, [](Dynamic& dynamic) { dynamic.RocketBooster(); });
}

void StageManager::OnWildCardBoosterClick()
{
    BoosterTap(true, [](Dynamic& dynamic) { dynamic.WildCardBooster(); });
}

void StageManager::OnSuperEraserBoosterClick()
{
    BoosterTap(true, [](Dynamic& dynamic) { dynamic.SuperEraserBooster(); });
}

void StageManager::OnEraserButtonClick()
{
    // The plain eraser bypasses BoosterTap: it needs no pack, opens no offer and makes no tap
    // sound here.
    Dynamic* dynamic = stageDynamic.Get();
    if (dynamic != nullptr && dynamic->GameState() == GAME_STATE::Playing)
    {
        dynamic->EraserBooster();
    }
}

void StageManager::ShowBeginBoosterPopup()
{
    if (stageDO == nullptr)
    {
        return;
    }
    Device& device = GetDevice();
    Dynamic* dynamic = stageDynamic.Get();
    // This branch also works with no mechanic attached, as on the stages that wait for the offer
    // before they start.
    if (HasFreeBoosterOffer(stageDO->Id()))
    {
        Node* popup = StageScenePopup::OpenOnce(device, freeBoosterPopupTemplate, canvasPopups.Get());
        // Opened before the pause, so if no popup comes back the mechanic plays on undisturbed.
        if (popup == nullptr)
        {
            return;
        }
        if (dynamic != nullptr)
        {
            dynamic->Pause();
            // BoosterTap and the plain eraser act only in the Playing state, so this also keeps
            // them off while the offer is up.
            dynamic->SetGameState(GAME_STATE::WaitingForPopup);
        }
        if (auto* offer = popup->GetComponent<FreeBoosterPopup>())
        {
            // A handle is captured because the popup may answer after this manager is gone.
            offer->SetupPopup([manager = Handle<StageManager>(this)] {
                if (StageManager* self = manager.Get())
                {
                    self->OnFreeBoosterTaken();
                }
            });
        }
        return;
    }
    // Tested before pausing, so a second tap while the popup is open does not pause the mechanic
    // again.
    if (dynamic == nullptr || StageScenePopup::FindOpen(device, beginBoosterPopupTemplate) != nullptr)
    {
        return;
    }
    dynamic->Pause();
    Node* popup = StageScenePopup::OpenOnce(device, beginBoosterPopupTemplate, canvasPopups.Get());
    dynamic->SetGameState(GAME_STATE::WaitingForPopup);
    if (BeginBoosterPopup* offer = popup != nullptr ? popup->GetComponent<BeginBoosterPopup>() : nullptr)
    {
        offer->SetupPopup([manager = Handle<StageManager>(this)] {
            StageManager* self = manager.Get();
            // Looked up when the offer is accepted, not captured at the tap, so the mechanic
            // attached at that moment receives the pack.
            Dynamic* mechanic = self != nullptr ? self->StageDynamic() : nullptr;
            if (mechanic == nullptr)
            {
                return;
            }
            self->GetDevice().Get<StageManagerServices>().PlayGetBoosterSoundWithDelay();
            mechanic->SetupBoosterAmount();
            // From here booster taps reach the mechanic instead of opening this popup again.
            self->hasGetBoosterPack = true;
            mechanic->SetGameState(GAME_STATE::Playing);
            mechanic->ContinueAfterPause();
        });
    }
}

void StageManager::OnFreeBoosterTaken()
{
    // With a mechanic in play the offer was opened mid-game, so the mechanic receives the pack and
    // resumes. Without one, the stage has been waiting and starts now.
    if (Dynamic* dynamic = stageDynamic.Get())
    {
        dynamic->SetupBoosterAmount();
        hasGetBoosterPack = true;
        GetDevice().Get<StageManagerServices>().PlayGetBoosterSoundWithDelay();
        dynamic->ContinueAfterPause();
        dynamic->SetGameState(GAME_STATE::Playing);
        return;
    }
    // The tutorial stages that wait for the offer get their mechanic now, holding the pack, so
    // it takes the start pack at its own start-up.
    switch (stageDO->LevelType())
    {
    case LEVELTYPE::LostColor:
    case LEVELTYPE::Memory:
    case LEVELTYPE::OneByOne:
    case LEVELTYPE::WichColorIncorrect:
    case LEVELTYPE::MultiFlags:
        AttachDynamic();
        break;
    default:
        break;
    }
    // Set for the types without a case as well, so the offer does not come back at the next tap.
    hasGetBoosterPack = true;
}

void StageManager::OnPauseButtonClick()
{
    if (Button* pause = pauseButton.Get())
    {
        // Locked first, so a second tap cannot start another pause in the 0.2 s before the popup
        // opens.
        pause->SetInteractable(false);
    }
    Dynamic* dynamic = stageDynamic.Get();
    if (dynamic == nullptr || stageDO == nullptr)
    {
        return;
    }
    GetDevice().Get<StageManagerServices>().PlayTapButtonSound();
    const LEVELTYPE levelType = stageDO->LevelType();
    // Exactly one second still counts as too late: 1.0 s left refuses the pause, 1.1 s allows it.
    if ((levelType == LEVELTYPE::ComboPoints || levelType == LEVELTYPE::MultiFlags) &&
        stageDO->LoseCondiditon().Condition() == LOSECONDITION::Time && dynamic->TimeLeft() <= 1.0f)
    {
        // Too late to pause; the button comes back with the mechanic's next state.
        return;
    }
    // Play stops at the tap while the popup follows 0.2 s later, so the clock does not run on in
    // between.
    dynamic->Pause();
    LineTimeDelayer([this] { ShowPauseWithDelay(); }, pauseDelay);
}

void StageManager::ShowPauseWithDelay()
{
    StageScenePopup::OpenOnce(GetDevice(), pausePopupTemplate, canvasPopups.Get());
}

void StageManager::OnPauseBackButtonClick()
{
    // Undoes what OnPauseButtonClick did: the button is unlocked and the mechanic goes on.
    if (Button* pause = pauseButton.Get())
    {
        pause->SetInteractable(true);
    }
    if (Dynamic* dynamic = stageDynamic.Get())
    {
        dynamic->ContinueAfterPause();
    }
    GetDevice().Get<StageManagerServices>().PlaySlideSound();
}

void StageManager::ResetStage()
{
    StartRoutine(ResetRoutine());
}

// Clears the screen of the last attempt first, then resets the mechanic and gives it a new booster
// pack, all in one go without waiting. The same mechanic object is kept; nothing is attached
// again.
Routine StageManager::ResetRoutine()
{
    DisableFlagName();
    for (INGAMEBOOSTERTYPE kind : {INGAMEBOOSTERTYPE::ColorHint, INGAMEBOOSTERTYPE::Eraser, INGAMEBOOSTERTYPE::Rocket, INGAMEBOOSTERTYPE::WildCard})
    {
        ClearBoosterUI(kind);
    }
    Dynamic* dynamic = stageDynamic.Get();
    if (dynamic != nullptr)
    {
        // The mechanic's points and the bar that shows them are separate, so both have to go back
        // to zero.
        dynamic->SetColorPoints(0);
    }
    if (ColorPointsUI* counter = colorPointsUI.Get())
    {
        counter->ResetBar();
    }
    hasGetBoosterPack = false;
    ResetStarsGUI();
    for (const Handle<Node>& fireworks : {fireworks0, fireworks1})
    {
        // Either firework may still be running if the last attempt earned it, and it would carry
        // over into the new one.
        if (IsActive(fireworks))
        {
            fireworks->SetActive(false);
        }
    }
    // Every stage holds its pack from the first retry on, the six that start without it too.
    hasGetBoosterPack = true;
    if (dynamic != nullptr)
    {
        // Reset comes before the booster amounts, so the pack is handed to a mechanic already back
        // at its start.
        dynamic->Reset();
        if (hasGetBoosterPack)
        {
            dynamic->SetupBoosterAmount();
        }
    }
    for (const Handle<BoosterButtonUI>& booster : {wildCardBooster, hintBooster, rocketBooster, eraserBooster})
    {
        if (BoosterButtonUI* button = booster.Get())
        {
            if (Button* face = button->boosterButton.Get())
            {
                // A button locked during the last attempt would otherwise stay locked in the new
                // one.
                face->SetInteractable(true);
            }
        }
    }
    // Nothing above waits, so this statement is what makes the function a coroutine; without it
    // there would be no Routine to return.
    co_return;
}

void StageManager::GoHome()
{
    GoHome("StageSelectionScene");
}

void StageManager::GoHome(std::string_view sceneName)
{
    // The change goes through a shared request, not a direct load, whichever scene is named.
    StageScenePopup::RequestSceneChange(GetDevice(), sceneName);
}

// Writes how many points each star still needs and shows the highest star reached. With targets
// 10, 20 and 30, a score of 22 writes 8 for the third star, shows star 2 and hides its countdown.
// Stages with neither three targets nor one are left alone.
void StageManager::UpdateStarsGUI(int score)
{
    if (stageDO == nullptr)
    {
        return;
    }
    const std::vector<StarDO>& targets = stageDO->Stars();
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    if (targets.size() == 3)
    {
        SetText(star3StarsLeft, std::to_string(targets[2].TargetStar() - score));
        SetText(star2StarsLeft, std::to_string(targets[1].TargetStar() - score));
        SetText(star1StarsLeft, std::to_string(targets[0].TargetStar() - score));
        Handle<Node> shown;
        // Tested from the highest target down, because a score that reaches the third star passes
        // the lower tests too. This relies on the targets rising in order.
        if (score >= targets[2].TargetStar())
        {
            shown = star3;
            SetActiveOf(star3StarsLeft, false);
            SetActiveOf(star2StarsLeft, false);
        }
        else if (score >= targets[1].TargetStar())
        {
            shown = star2;
            SetActiveOf(star2StarsLeft, false);
            SetActiveOf(star3StarsLeft, true);
        }
        else if (score >= targets[0].TargetStar())
        {
            shown = star1;
            SetActiveOf(star1StarsLeft, false);
            SetActiveOf(star2StarsLeft, true);
        }
        if (shown)
        {
            // Read before the star is switched on. This method runs again as the score changes,
            // and the sound should play only when the star first appears.
            const bool wasActive = IsActive(shown);
            shown->SetActive(true);
            if (!wasActive)
            {
                services.PlayStarSound(0.1f);
            }
        }
    }
    else if (targets.size() == 1)
    {
        SetText(star1StarsLeft, std::to_string(targets[0].TargetStar() - score));
        if (score >= targets[0].TargetStar())
        {
            // The same first-time test as above, so a mission's sound is not repeated by later
            // scores.
            const bool wasActive = IsActive(star1);
            SetActive(star1, true);
            SetActiveOf(star1StarsLeft, false);
            SetActiveOf(star2StarsLeft, true);
            if (!wasActive)
            {
                // A mission's star has a sound of its own, played 0.1 s late by a timer here
                // instead of by PlayStarSound.
                LineTimeDelayer([this] { GetDevice().Get<StageManagerServices>().PlaySound("missionStar"); }, missionStarSoundDelay);
            }
        }
    }
}

// Returns the stars to the look of a score of 0: all stars off, each text at its full target, and
// only the first countdown visible. UpdateStarsGUI brings out the next countdown as each star is
// reached.
void StageManager::ResetStarsGUI()
{
    if (stageDO == nullptr)
    {
        return;
    }
    const std::vector<StarDO>& targets = stageDO->Stars();
    if (targets.size() == 3)
    {
        SetActive(star1, false);
        SetActive(star2, false);
        SetActive(star3, false);
        SetText(star3StarsLeft, std::to_string(targets[2].TargetStar()));
        SetText(star2StarsLeft, std::to_string(targets[1].TargetStar()));
        SetText(star1StarsLeft, std::to_string(targets[0].TargetStar()));
        SetActiveOf(star1StarsLeft, true);
        SetActiveOf(star2StarsLeft, false);
        SetActiveOf(star3StarsLeft, false);
    }
    else if (targets.size() == 1)
    {
        SetActive(star1, false);
        SetText(star1StarsLeft, std::to_string(targets[0].TargetStar()));
        SetActiveOf(star1StarsLeft, true);
    }
}

Node* StageManager::CreateFloatingText(std::string_view text, Node* parent, double lifetime)
{
    Node* node = GetDevice().Instantiate(floatingTextTemplate, parent);
    if (node == nullptr)
    {
        return nullptr;
    }
    // A template without the text component still yields its node, so a caller gets null only when
    // nothing was created.
    if (auto* floating = node->GetComponent<FlagNameTextUI>())
    {
        if (Text* main = floating->mainText.Get())
        {
            main->text = std::string(text);
        }
    }
    // A lifetime of 0 means no timed removal here; the node then lasts until something else
    // destroys it.
    if (lifetime > 0)
    {
        GetDevice().Destroy(node, lifetime);
    }
    return node;
}

void StageManager::ShowFlagsLeftAlert(int flagsLeft, bool force)
{
    if (!force && !Contains(flagsLeft, flagsLeftMilestones))
    {
        return;
    }
    Node* toast = GetDevice().Instantiate(flagsLeftAlertTemplate, flagAlertParent.Get());
    if (toast == nullptr)
    {
        return;
    }
    if (auto* floating = toast->GetComponent<FlagNameTextUI>())
    {
        const LocalizationManager* localization = LocalizationManager::Instance();
        if (Text* main = floating->mainText.Get())
        {
            // Without localization the alert falls back to the bare number.
            main->text = localization != nullptr ? localization->GetLocalizedFlagLeftAlert(flagsLeft) : std::to_string(flagsLeft);
            ApplySpecialFont(main);
        }
    }
    GetDevice().Destroy(toast, flagsLeftAlertLifetime);
}

void StageManager::EnableFlagName(std::string_view name)
{
    if (stageDO == nullptr || !ShowsFlagName(stageDO->LevelType()))
    {
        return;
    }
    // One banner at a time: a name shown again (a resume, a question during a pause) replaces it.
    DisableFlagName();
    Node* banner = GetDevice().Instantiate(flagNameTemplate, flagNameParent.Get());
    auto* floating = banner != nullptr ? banner->GetComponent<FlagNameTextUI>() : nullptr;
    // Stored even when null, so the manager does not keep pointing at the banner just dismissed.
    currentFlagText = floating;
    if (floating != nullptr)
    {
        if (Text* main = floating->mainText.Get())
        {
            main->text = TextCase::ToUpper(name);
            ApplySpecialFont(main);
        }
    }
}

void StageManager::DisableFlagName()
{
    if (FlagNameTextUI* banner = currentFlagText.Get())
    {
        banner->DestroyFloatingText();
    }
}

FlagNameTextUI* StageManager::CurrentFlagText() const
{
    return currentFlagText.Get();
}

void StageManager::UpdateScoreGUI(int score)
{
    SetText(scoreText, Localized(LOCALIZED_TEXT::score) + ": " + std::to_string(score));
}

void StageManager::SetRecord()
{
    const StorageManager* store = StorageManager::Instance();
    // A stage against the clock shows no record, and neither does a manager without storage or a
    // stage record.
    if (store == nullptr || stageDO == nullptr || stageDO->LoseCondiditon().Condition() == LOSECONDITION::Time)
    {
        return;
    }
    const int best = store->GetLeaderboardScore(stageDO->Id());
    // Nothing to beat yet, so the record text is left as it is instead of showing a 0.
    if (best <= 0)
    {
        return;
    }
    SetActiveOf(recordText, true);
    SetText(recordText, Localized(LOCALIZED_TEXT::newRecord) + ": " + std::to_string(best));
    ApplySpecialFont(recordText.Get());
}

void StageManager::UpdateRecordGUI(int score)
{
    // Changes the words only. SetRecord is what makes the text visible, so a stage with no earlier
    // record does not start showing one from here.
    SetText(recordText, Localized(LOCALIZED_TEXT::newRecord) + ": " + std::to_string(score));
}

void StageManager::AddExtrasTextEffect(std::string_view text)
{
    // Passes a lifetime of 0, so this effect is not removed by a timer from here.
    CreateFloatingText("+" + std::string(text), extraTextParent.Get(), 0);
}

void StageManager::AddScoreTextEffect(std::string_view text, bool record)
{
    // A record text is shown as given, while an ordinary gain gets a plus sign: "50" becomes
    // "+50". Both vanish after 1.7 s.
    Node* node = CreateFloatingText(record ? std::string(text) : "+" + std::string(text), scoreTextParent.Get(), scoreTextLifetime);
    auto* floating = node != nullptr ? node->GetComponent<FlagNameTextUI>() : nullptr;
    if (Text* main = floating != nullptr ? floating->mainText.Get() : nullptr)
    {
        main->fontSize = 40;
        main->maxSize = 40;
        if (record)
        {
            main->alignment = Alignment::MiddleRight;
        }
    }
}

void StageManager::StartBoosterEffect(INGAMEBOOSTERTYPE booster, int boosterAmount)
{
    BoosterButtonUI* button = BoosterButton(booster);
    // A button hidden by itself or by a parent gets no effect, as the floating text would have no
    // visible place to rise from.
    if (button == nullptr || !button->GetNode().ActiveInHierarchy())
    {
        return;
    }
    CreateFloatingText("+" + std::to_string(boosterAmount), button->addTextPath.Get(), boosterTextLifetime);
}

void StageManager::UpdateBoosterUI(INGAMEBOOSTERTYPE booster, int boosterAmount)
{
    if (BoosterButtonUI* button = BoosterButton(booster))
    {
        // The button is told whether the pack is held as well, because an amount alone does not
        // say whether a tap would use it or open an offer.
        button->UpdateCount(boosterAmount, hasGetBoosterPack);
    }
}

// The amount is ignored; clearing does not depend on what was left.
void StageManager::ClearBoosterUI(INGAMEBOOSTERTYPE booster, int)
{
    if (BoosterButtonUI* button = BoosterButton(booster))
    {
        button->ClearCount();
    }
}

void StageManager::CreateCountDown(float time)
{
    // Placed under the header when there is one; otherwise it is created without a parent.
    Node* parent = headBgImage ? &headBgImage->GetNode() : nullptr;
    Node* node = GetDevice().Instantiate(countDownTemplate, parent);
    if (auto* countDown = node != nullptr ? node->GetComponent<CountDownUI>() : nullptr)
    {
        countDown->StartCountDown(time, true);
    }
}

void StageManager::EnableColorPointsUI()
{
    const RewardManager* rewards = RewardManager::Instance();
    ColorPointsUI* counter = colorPointsUI.Get();
    // The counter appears only when the reward rules allow it for this stage number and kind;
    // otherwise its visibility is left untouched.
    if (rewards == nullptr || counter == nullptr || stageDO == nullptr ||
        !rewards->ColorPointsAvaiable(stageDO->Number(), IsMission()))
    {
        return;
    }
    // It is the counter's parent that gets switched on, so the frame around it appears too.
    if (Node* parent = counter->GetNode().Parent(); parent != nullptr && !parent->ActiveSelf())
    {
        parent->SetActive(true);
    }
}

RoutineHandle StageManager::LineTimeDelayer(std::function<void()> actionDelayed, float delay)
{
    // The returned handle refers to the pending action, for callers that need to keep hold of it.
    return RunAfter(delay, std::move(actionDelayed));
}

void StageManager::SetupPlayingState()
{
    if (Dynamic* dynamic = stageDynamic.Get())
    {
        dynamic->SetGameState(GAME_STATE::Playing);
    }
}

void StageManager::StopWarningAura()
{
    // The warning can sit in three places: on the manager itself, on the lives row and on the
    // timer. Missing ones may go into the list as null, since the loop skips them.
    std::vector<Node*> auras;
    if (Node* aura = warningAura.Get())
    {
        auras.push_back(aura);
    }
    if (LifesUIController* row = lifesUIController.Get())
    {
        auras.push_back(row->warningAura.Get());
    }
    if (TimerUIController* timer = timeUIController.Get())
    {
        auras.push_back(timer->warningAura.Get());
    }
    for (Node* aura : auras)
    {
        if (aura == nullptr || !aura->ActiveSelf())
        {
            continue;
        }
        // A pulsing aura is ended through its own animation; one without that component is just
        // switched off.
        if (AlphaZigZagUI* pulse = aura->GetComponent<AlphaZigZagUI>())
        {
            pulse->StopAlphaZigZag();
        }
        else
        {
            aura->SetActive(false);
        }
    }
}
}
