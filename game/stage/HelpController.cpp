/*
 * Runs the timed help of the tutorial stages. OnStart matches the stage id to one coroutine, which
 * shows texts and pulsing icons and moves on after a delay or once a polled condition holds.
 * Routines live across many frames, so they look objects up through handles again after waiting.
 * They share `currentTextHelp`, which remembers a single text, so RemoveText has to come before
 * the next ShowText. They also share `screen`, which a routine must set before it calls LowAnchor.
 */
#include "game/stage/HelpController.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/data/StageDO.h"
#include "game/frame/AlphaZigZagUI.h"
#include "game/mechanics/DynamicLosedColor.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/FlagNameTextUI.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageScenePopup.h"

#include <cmath>

namespace pq
{
namespace
{
constexpr std::string_view freeOfferPopup = "Popups/FreeBoosterPopup";
}

SCREENRATIO HelpController::GetCurrentAspectRatio(float width, float height)
{
    // Written as negated comparisons so that NaN is refused too, along with zero and negative
    // sizes, before the division.
    if (!(width > 0) || !(height > 0))
    {
        return SCREENRATIO::none;
    }
    // Rounded to two decimals with halves to even, then compared as single-precision numbers.
    const double hundredths = static_cast<double>(height) / static_cast<double>(width) * 100;
    const float ratio = static_cast<float>(std::nearbyint(hundredths) / 100);
    // A 1080 x 1920 canvas gives 177.78, rounded to 178, so 1.78 matches here. 1125 x 2436 gives
    // 216.53 and so 2.17, the iphoneX case, but 1242 x 2688 gives 216.43 and so 2.16, which
    // matches nothing and ends as none.
    if (ratio == 1.78f)
    {
        return SCREENRATIO::ratio169;
    }
    if (ratio == 1.33f)
    {
        return SCREENRATIO::ratio34;
    }
    if (ratio == 1.6f)
    {
        return SCREENRATIO::ratio1610;
    }
    if (ratio == 2.17f)
    {
        return SCREENRATIO::iphoneX;
    }
    return SCREENRATIO::none;
}

SCREENRATIO HelpController::GetCurrentAspectRatio() const
{
    // The ratio is height over width, so a canvas wider than it is tall falls below 1 and yields
    // none.
    const Vec2 size = GetDevice().CanvasSize();
    return GetCurrentAspectRatio(size.x, size.y);
}

void HelpController::OnStart()
{
    stageManager = GetDevice().FindObjectOfType<StageManager>();
    const StageDO* stage = stageManager ? stageManager->StageData() : nullptr;
    // Without a stage manager or stage data no routine starts, so the routines can use
    // `stageManager` directly until their first wait.
    if (stage == nullptr)
    {
        return;
    }
    const std::string& id = stage->Id();
    // The ids exclude one another, so at most one routine runs, and a stage not listed here gets
    // no help.
    if (id == "w1s1")
    {
        StartRoutine(Tutorial1Routine());
    }
    else if (id == "w1s2")
    {
        StartRoutine(Tutorial2Routine());
    }
    else if (id == "w1s3")
    {
        // The list holds the boosters that pulse until the offer opens. The single booster after
        // it pulses once the pack has been granted, together with the given text for the given
        // seconds.
        StartRoutine(FreeOfferRoutine({stageManager->rocketBooster}, stageManager->rocketBooster, LOCALIZED_TEXT::tut3Step2, 4));
    }
    else if (id == "w1s6")
    {
        StartRoutine(FreeOfferRoutine({stageManager->rocketBooster, stageManager->hintBooster}, stageManager->hintBooster,
            LOCALIZED_TEXT::tut4Step1, 5));
    }
    else if (id == "w1s11")
    {
        StartRoutine(FreeOfferRoutine({stageManager->rocketBooster, stageManager->hintBooster, stageManager->wildCardBooster},
            stageManager->wildCardBooster, LOCALIZED_TEXT::tut10Step1, 4));
    }
    else if (id == "w1s13")
    {
        StartRoutine(Tutorial10Routine());
    }
    else if (id == "w1s4")
    {
        StartRoutine(TextsRoutine(LOCALIZED_TEXT::tut6Step1, 3, LOCALIZED_TEXT::tut6Step2, 3));
    }
    else if (id == "w1s5b")
    {
        StartRoutine(TextsRoutine(LOCALIZED_TEXT::tut5Step1, 3, std::nullopt, 0));
    }
    else if (id == "w1s7")
    {
        StartRoutine(TextsRoutine(LOCALIZED_TEXT::tut7Step1, 3, std::nullopt, 0));
    }
    else if (id == "w1s10")
    {
        StartRoutine(TextsRoutine(LOCALIZED_TEXT::tut8Step1, 3, LOCALIZED_TEXT::tut9Step1, 4));
    }
    else if (id == "w1s12b")
    {
        StartRoutine(TextsRoutine(LOCALIZED_TEXT::tut11Step1, 3, std::nullopt, 0));
    }
    else if (id == "w1s17")
    {
        StartRoutine(TextsRoutine(LOCALIZED_TEXT::tut13Step1, 3, std::nullopt, 0));
    }
    else if (id == "w1s28")
    {
        StartRoutine(TextsRoutine(LOCALIZED_TEXT::tut14Step1, 3, LOCALIZED_TEXT::tut15Step1, 4));
    }
    else if (id == "w1s30")
    {
        StartRoutine(TextsRoutine(LOCALIZED_TEXT::tut16Step1, 3, std::nullopt, 0));
    }
    else if (id == "w1s32")
    {
        StartRoutine(TextsRoutine(LOCALIZED_TEXT::tut17Step1, 3, std::nullopt, 0));
    }
    else if (id == "w1s44")
    {
        StartRoutine(TextsRoutine(LOCALIZED_TEXT::tut18Step1, 3, std::nullopt, 0));
    }
}

Node* HelpController::ShowText(LOCALIZED_TEXT key, Anchor anchor)
{
    const Handle<Node>& parent = anchor == Anchor::Top ? topHelpPath : anchor == Anchor::Middle ? middleHelpPath : botHelpPath;
    Node* text = GetDevice().Instantiate(helpTextTemplate, parent.Get());
    // On failure `currentTextHelp` keeps its earlier value, and callers that adjust the new text
    // have to test the result for null.
    if (text == nullptr)
    {
        return nullptr;
    }
    if (auto* floating = text->GetComponent<FlagNameTextUI>())
    {
        StageScenePopup::SetLocalizedText(floating->mainText.Get(), key);
    }
    currentTextHelp = text;
    return text;
}

void HelpController::RemoveText()
{
    Node* text = currentTextHelp.Get();
    // Having no text is fine here, so routines call this without checking whether ShowText
    // succeeded.
    if (text == nullptr)
    {
        return;
    }
    if (auto* floating = text->GetComponent<FlagNameTextUI>())
    {
        // A floating text is ended through its own component; only a node without one is destroyed
        // directly.
        floating->DestroyFloatingText();
    }
    else
    {
        GetDevice().Destroy(text);
    }
}

void HelpController::ShowIcon(const Handle<AlphaZigZagUI>& icon)
{
    if (AlphaZigZagUI* pulse = icon.Get())
    {
        pulse->GetNode().SetActive(true);
    }
}

void HelpController::StopIcon(const Handle<AlphaZigZagUI>& icon)
{
    if (AlphaZigZagUI* pulse = icon.Get())
    {
        // The node is not deactivated here. Ending the pulse is left to the icon's component,
        // which is why ShowIcon and StopIcon are not mirror images.
        pulse->StopAlphaZigZag();
    }
}

void HelpController::ShowBoosterIcon(const Handle<BoosterButtonUI>& booster)
{
    // The booster handle is tested before `helpIcon` is read through it, so an empty handle is
    // simply ignored.
    if (Node* icon = booster ? booster->helpIcon.Get() : nullptr)
    {
        icon->SetActive(true);
    }
}

void HelpController::StopBoosterIcon(const Handle<BoosterButtonUI>& booster)
{
    Node* icon = booster ? booster->helpIcon.Get() : nullptr;
    if (icon == nullptr)
    {
        return;
    }
    if (AlphaZigZagUI* pulse = icon->GetComponent<AlphaZigZagUI>())
    {
        pulse->StopAlphaZigZag();
    }
    else
    {
        // A help icon may lack the pulse component, and switching its node off is then the only
        // way to end it.
        icon->SetActive(false);
    }
}

void HelpController::PlaceBottomAnchor(Vec2 fromBottom)
{
    if (Node* anchor = botHelpPath.Get())
    {
        // Callers pass the height as a positive number and the sign flips here: {0, 442} is stored
        // as (0, -442). Tutorial10Routine writes its -370 directly, already in the stored sign.
        anchor->rect.anchoredPosition = {fromBottom.x, -fromBottom.y};
    }
}

void HelpController::LowAnchor()
{
    // Relies on `screen` being set by the running routine. On other ratios the bottom anchor stays
    // where it is.
    if (screen == SCREENRATIO::iphoneX)
    {
        PlaceBottomAnchor({0, 442});
    }
}

bool HelpController::OfferOpen() const
{
    // Looking the popup up by its path lets the routines poll for the offer without holding a
    // reference to it.
    return StageScenePopup::FindOpen(GetDevice(), freeOfferPopup) != nullptr;
}

bool HelpController::HasPack() const
{
    const StageManager* manager = stageManager.Get();
    return manager != nullptr && manager->HasBoosterPack();
}

bool HelpController::Playing() const
{
    const StageManager* manager = stageManager.Get();
    const Dynamic* dynamic = manager != nullptr ? manager->StageDynamic() : nullptr;
    // A missing manager or mechanic counts as not playing, so a wait on this simply goes on until
    // both exist.
    return dynamic != nullptr && dynamic->GameState() == GAME_STATE::Playing;
}

Routine HelpController::Tutorial1Routine()
{
    screen = GetCurrentAspectRatio();
    // The cast gives null when the stage runs another mechanic. Keeping the result in a handle
    // lets each later step notice that the mechanic has gone while the routine slept.
    const Handle<DynamicLosedColor> mechanic(dynamic_cast<DynamicLosedColor*>(stageManager->StageDynamic()));
    ShowText(LOCALIZED_TEXT::tut1Step1, Anchor::Top);
    if (AlphaZigZagUI* icon = nameHelpIcon.Get())
    {
        icon->GetNode().rect.anchoredPosition.x = 0;
    }
    ShowIcon(nameHelpIcon);
    co_await Seconds(4);
    RemoveText();
    co_await Seconds(0.3);

    StopIcon(nameHelpIcon);
    LowAnchor();
    ShowText(LOCALIZED_TEXT::tut1Step2, Anchor::Bottom);
    co_await Seconds(2);

    if (DynamicLosedColor* lostColor = mechanic.Get())
    {
        // The palette comes two seconds after the text that introduces it. This needs the
        // mechanic, and without it the waits below would pass at once and show the remaining texts
        // out of place.
        lostColor->CreatePaletteTutorial();
    }
    else
    {
        Log::Error("The first stage's tutorial found no lost-colour mechanic; it stops here");
        co_return;
    }

    // Color::Clear() stands for no colour chosen, so this waits for the first pick. A vanished
    // mechanic ends the wait as well, or the routine would hang.
    co_await Until([mechanic] { return !mechanic || mechanic->CurrentColor() != Color::Clear(); });
    helpStep = 1;
    RemoveText();
    co_await Seconds(0.2);

    ShowText(LOCALIZED_TEXT::tut1Step3, Anchor::Top);
    if (DynamicLosedColor* lostColor = mechanic.Get(); lostColor != nullptr && lostColor->CurrentFlag() != nullptr)
    {
        const Flag* flag = lostColor->CurrentFlag();
        for (const ColorMapping& region : flag->ColorMap())
        {
            // The marker goes to the region whose image is the flag's lost one, at the world
            // position of its 3D target. The search stops at the first match.
            if (region.image == flag->losedColorImage && region.target3d)
            {
                if (Node* marker = targetMarker.Get())
                {
                    marker->SetWorldPosition(region.target3d->WorldPosition());
                    marker->SetActive(true);
                }
                break;
            }
        }
    }

    const size_t roundFlags = stageManager && stageManager->StageData() != nullptr && !stageManager->StageData()->FlagsRounds().empty()
        ? stageManager->StageData()->FlagsRounds().front().Flags().size()
        : 0;
    // The starting count comes from the stage's first round: with 3 flags there, the wait ends
    // when 2 are left, which means the first flag is done, whether it succeeded or not.
    co_await Until([mechanic, roundFlags] { return !mechanic || mechanic->FlagsLeft().size() < roundFlags; });
    helpStep = 2;
    if (Node* marker = targetMarker.Get())
    {
        marker->SetActive(false);
    }
    RemoveText();
    co_await Seconds(1);

    // One flag has been finished by now, so a success count above zero means that it was coloured
    // correctly, and this picks the closing text.
    const bool completed = mechanic && mechanic->SuccesFlagCount() > 0;
    ShowText(completed ? LOCALIZED_TEXT::tut1Step5 : LOCALIZED_TEXT::tut1Step4, Anchor::Top);
    co_await Seconds(5);
    RemoveText();
}

Routine HelpController::Tutorial2Routine()
{
    ShowText(LOCALIZED_TEXT::tut2Step1, Anchor::Middle);
    co_await Seconds(3);
    RemoveText();
    co_await Until([this] { return stageManager && stageManager->StageDynamic() != nullptr; });
    // The next text is held back until play has begun, so its five seconds are not spent while the
    // stage is still getting ready.
    co_await Until([this] { return Playing(); });
    ShowText(LOCALIZED_TEXT::tut2Step2, Anchor::Top);
    ShowIcon(lifesHelpIcon);
    co_await Seconds(5);
    RemoveText();
    co_await Seconds(0.2);
    StopIcon(lifesHelpIcon);
}

// The parameters are taken by value because a coroutine outlives the call that starts it:
// OnStart's temporary list is gone after the first wait, while the copy in the coroutine frame
// remains.
Routine HelpController::FreeOfferRoutine(std::vector<Handle<BoosterButtonUI>> firstIcons, Handle<BoosterButtonUI> secondIcon,
    LOCALIZED_TEXT secondText, double secondWait)
{
    screen = GetCurrentAspectRatio();
    ShowText(LOCALIZED_TEXT::tut3Step1, Anchor::Middle);
    for (const Handle<BoosterButtonUI>& booster : firstIcons)
    {
        ShowBoosterIcon(booster);
    }
    // The routine follows the player in two steps, first the offer appearing and then the pack
    // being held. The extra second after each lets the change on screen settle before the help
    // changes.
    co_await Until([this] { return OfferOpen(); });
    co_await Seconds(1);
    RemoveText();
    for (const Handle<BoosterButtonUI>& booster : firstIcons)
    {
        StopBoosterIcon(booster);
    }
    co_await Until([this] { return HasPack(); });
    co_await Seconds(1);
    ShowBoosterIcon(secondIcon);
    LowAnchor();
    ShowText(secondText, Anchor::Bottom);
    co_await Seconds(secondWait);
    RemoveText();
    // The icon is stopped a little after its text goes, an order the other routines use as well.
    co_await Seconds(0.3);
    StopBoosterIcon(secondIcon);
}

Routine HelpController::Tutorial10Routine()
{
    screen = GetCurrentAspectRatio();
    if (screen != SCREENRATIO::ratio34)
    {
        if (Node* anchor = botHelpPath.Get())
        {
            // Only y changes here, whereas PlaceBottomAnchor would also set x. The position serves
            // the bottom texts of the last two steps, and on ratio1610 it is replaced before they
            // appear.
            anchor->rect.anchoredPosition.y = -370;
        }
    }
    ShowText(LOCALIZED_TEXT::tut12Step1, Anchor::Middle);
    co_await Seconds(4.6);
    RemoveText();
    co_await Seconds(0.8);

    ShowText(LOCALIZED_TEXT::tut12Step2, Anchor::Middle);
    ShowIcon(lifesHelpIcon);
    co_await Seconds(4);
    RemoveText();
    co_await Seconds(0.3);
    StopIcon(lifesHelpIcon);
    co_await Seconds(0.8);

    if (StageManager* manager = stageManager.Get())
    {
        // Boosters are enabled before the text and icons that point at them.
        manager->EnableBoosters();
    }
    ShowText(LOCALIZED_TEXT::tut12Step3, Anchor::Middle);
    ShowIcon(getEraserBoosterIcon);
    // An empty handle stands in for a missing manager, and ShowBoosterIcon ignores it.
    ShowBoosterIcon(stageManager ? stageManager->hintBooster : Handle<BoosterButtonUI>());
    // This text has no fixed time: it stays until the offer opens.
    co_await Until([this] { return OfferOpen(); });
    RemoveText();
    co_await Seconds(0.3);
    StopIcon(getEraserBoosterIcon);
    StopBoosterIcon(stageManager ? stageManager->hintBooster : Handle<BoosterButtonUI>());

    // The eraser is explained only after the pack is held, since the offer covers the stage until
    // it has been accepted.
    co_await Until([this] { return HasPack(); });
    co_await Seconds(1);

    const Handle<BoosterButtonUI> eraser = stageManager ? stageManager->eraserBooster : Handle<BoosterButtonUI>();
    ShowBoosterIcon(eraser);
    if (screen == SCREENRATIO::ratio1610)
    {
        // Stores y as -387 in place of the -370 set at the start.
        PlaceBottomAnchor({0, 387});
    }
    if (Node* text = ShowText(LOCALIZED_TEXT::tut12Step4, Anchor::Bottom); text != nullptr && screen == SCREENRATIO::ratio1610)
    {
        if (Text* main = text->GetComponent<FlagNameTextUI>()->mainText.Get())
        {
            // Best fit is turned off so that the fixed size below decides how large the text is.
            main->bestFit = false;
            main->fontSize = 23;
        }
    }
    co_await Seconds(4);
    RemoveText();
    co_await Seconds(0.3);
    StopBoosterIcon(eraser);
    co_await Seconds(1);

    const Handle<BoosterButtonUI> single = stageManager ? stageManager->simpleEraser : Handle<BoosterButtonUI>();
    if (BoosterButtonUI* button = single.Get())
    {
        // The button is switched on before its help icon, and the routine leaves it on when it
        // ends.
        button->GetNode().SetActive(true);
    }
    ShowBoosterIcon(single);
    if (Node* text = ShowText(LOCALIZED_TEXT::tut12Step5, Anchor::Bottom); text != nullptr && screen == SCREENRATIO::ratio1610)
    {
        if (Text* main = text->GetComponent<FlagNameTextUI>()->mainText.Get())
        {
            main->bestFit = false;
            main->fontSize = 20;
        }
    }
    co_await Seconds(6);
    RemoveText();
    co_await Seconds(0.3);
    StopBoosterIcon(single);
}

Routine HelpController::TextsRoutine(LOCALIZED_TEXT first, double firstWait, std::optional<LOCALIZED_TEXT> second, double secondWait)
{
    ShowText(first, Anchor::Middle);
    co_await Seconds(firstWait);
    RemoveText();
    // Without a second text the routine ends here and `secondWait` is never read, so callers pass
    // 0 for it.
    if (!second)
    {
        co_return;
    }
    // A short gap separates the texts. For stage "w1s10" the first leaves at 3 seconds, the second
    // appears at 3.8 and is removed at 7.8.
    co_await Seconds(0.8);
    ShowText(*second, Anchor::Middle);
    co_await Seconds(secondWait);
    RemoveText();
}
}
