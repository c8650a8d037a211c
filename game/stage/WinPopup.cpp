/*
 * Runs the popup shown after a won stage. At the start it plays the sound, decides which buttons
 * to offer, starts the star sequence and fills the grid with mini flags; only then can it size the
 * card, because the growth depends on how many minis the grid holds. The video button leads
 * through the ads service to the colour point reward. Retry and Home share one latch, so just one
 * of them takes effect, and both reach the stage through its manager.
 */
#include "game/stage/WinPopup.h"

#include "engine/core/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/UiImage.h"
#include "game/data/RewardManager.h"
#include "game/data/StageDO.h"
#include "game/data/StorageManager.h"
#include "game/stage/ColorPointsUI.h"
#include "game/stage/Dynamic.h"
#include "game/stage/MiniFlagManager.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageManagerServices.h"

#include <algorithm>

namespace pq
{
namespace
{
constexpr double closeDelay = 0.25;
// On a mission the popup closes first, and the reset or the way home follows after these waits.
constexpr double missionRetryDelay = 0.7;
constexpr double missionHomeDelay = 0.6;
// From this many completed flags on, the mini flags use the dense grid.
constexpr int denseFromFlags = 80;
constexpr int denseColumns = 13;
constexpr Vec2 denseCellSize{38, 22};
// Also used for the ordinary grid when the stage has no star targets.
constexpr float denseTopMargin = -22;

void Show(const Handle<Node>& node, bool shown)
{
    if (Node* n = node.Get())
    {
        n->SetActive(shown);
    }
}
}

// The growth follows the rows beyond those the card already has room for. q counts full rows and f
// takes one off when the last row is exactly full, so q - f is the number of rows after the first.
// With star targets, 20 flags at 8 a row give 2 * 45 = 90, and 16 give (2 - 1) * 45 = 45. Without
// them two more rows are free: 30 flags give 1 * 35 = 35. The result can be negative, which
// shrinks the card: no flags with star targets give -45. Rows are capped at 100.
WinPopup::Growth WinPopup::BackgroundGrowth(int miniFlags, bool dense, bool hasStarTargets)
{
    const int perRow = dense ? denseColumns : 8;
    const int q = miniFlags / perRow;
    const int f = miniFlags % perRow == 0 ? 1 : 0;
    Growth growth;
    if (!dense)
    {
        growth.height = hasStarTargets ? static_cast<float>((std::min(q, 100) - f) * 45)
                                       : static_cast<float>((std::min(std::max(q - 2, 0), 100) - f) * 35);
        return growth;
    }
    // The dense grid adds a fixed 20: 85 flags at 13 a row give 6 * 22 + 20 = 152 with star
    // targets.
    if (hasStarTargets)
    {
        growth.height = static_cast<float>((std::min(q, 100) - f) * 22 + 20);
    }
    else
    {
        growth.width = 80;
        growth.height = static_cast<float>((std::min(std::max(q - 2, 0), 100) - f) * 22 + 20);
    }
    return growth;
}

void WinPopup::OnStart()
{
    Device& device = GetDevice();
    StageManagerServices& services = device.Get<StageManagerServices>();
    services.PlayWinSound();
    SetLocalizedText(popupTitleText.Get(), LOCALIZED_TEXT::popupComplete);

    StageManager* manager = Manager();
    Dynamic* mechanic = Mechanic();
    const StageDO* stage = manager != nullptr ? manager->StageData() : nullptr;
    if (stage == nullptr || mechanic == nullptr)
    {
        // Without a running stage the popup still has its sound and title, but no stars or flags
        // are set up.
        return;
    }
    // Exactly one star target marks a mission here, while the click handlers ask the manager
    // through IsMission().
    const bool mission = stage->Stars().size() == 1;
    const RewardManager* rewards = RewardManager::Instance();
    if (!stage->Ranked() && rewards != nullptr && rewards->ColorPointsAvaiable(stage->Number(), mission))
    {
        StartRoutine(VideoButtonRoutine());
    }
    else
    {
        SetActive(videoButton, false);
    }
    if (stage->LevelType() == LEVELTYPE::ComboPoints && stage->LoseCondiditon().Condition() == LOSECONDITION::Errors)
    {
        SetActive(leaderBoardButton, true);
        const std::pair<std::string_view, std::shared_ptr<const Image>> icons[] = {{"w1s10", bronzeLeagueSprite},
            {"w1s25", silverLeagueSprite}, {"w1s50", goldLeagueSprite}, {"w1s100", platinumLeagueSprite},
            {"w1s152", diamondLeagueSprite}};
        for (const auto& [id, sprite] : icons)
        {
            // A stage with another id, or a league without a sprite, keeps the icon the template
            // came with.
            if (stage->Id() == id && sprite && leaderBoardIconImage)
            {
                leaderBoardIconImage->sprite = sprite;
            }
        }
    }
    // The manager can't be null here, since the stage data came from it.
    manager->StopWarningAura();
    StartRoutine(StarsRoutine(mechanic->Stars(), static_cast<int>(stage->Stars().size())));

    // Only completed flags count towards the dense grid: 79 completed and 10 merely viewed ones
    // still use the ordinary one.
    const bool dense = static_cast<int>(mechanic->CompletedFlags().size()) >= denseFromFlags;
    if (dense)
    {
        if (GridLayoutGroup* grid = miniFlagGroup.Get())
        {
            grid->cellSize = denseCellSize;
            grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
            grid->constraintCount = denseColumns;
            grid->padding.top = denseTopMargin;
        }
        maxMiniflagsInRow = denseColumns;
    }
    else if (stage->Stars().empty())
    {
        if (GridLayoutGroup* grid = miniFlagGroup.Get())
        {
            grid->padding.top = denseTopMargin;
        }
    }
    const MiniFlagManager* minis = MiniFlagManager::Instance();
    const std::vector<FLAG_TYPE>& completed = mechanic->CompletedFlags();
    for (FLAG_TYPE flag : completed)
    {
        AddMiniFlag(minis != nullptr ? minis->GetMiniFlagSprite(flag) : nullptr);
    }
    for (FLAG_TYPE flag : mechanic->ViewedFlags())
    {
        // A completed flag already has its mini from the loop above, so only flags that were seen
        // but not completed get the other sprite.
        if (std::find(completed.begin(), completed.end(), flag) == completed.end())
        {
            AddMiniFlag(minis != nullptr ? minis->GetMiniFlagBNSprite(flag) : nullptr);
        }
    }
    // Counted from the grid's children rather than the flag lists, so the growth matches what is
    // there: a mini that could not be created doesn't count, and one the template brought along
    // does.
    const int shown = miniFlagGroup ? static_cast<int>(miniFlagGroup->GetNode().ChildCount()) : 0;
    const Growth growth = BackgroundGrowth(shown, dense, !stage->Stars().empty());
    if (Node* background = popupBgImage.Get())
    {
        background->rect.sizeDelta.x += growth.width;
        background->rect.sizeDelta.y += growth.height;
    }
    // The card grows downwards; the buttons under it follow.
    if (Node* buttons = buttonsGroup.Get())
    {
        buttons->rect.anchoredPosition.y += growth.height;
    }
}

void WinPopup::AddMiniFlag(std::shared_ptr<const Image> sprite)
{
    GridLayoutGroup* grid = miniFlagGroup.Get();
    if (grid == nullptr)
    {
        return;
    }
    Node* mini = GetDevice().Instantiate(miniFlagTemplate, &grid->GetNode());
    if (UiImage* image = mini != nullptr ? mini->GetComponent<UiImage>() : nullptr)
    {
        // A flag without a picture shows an empty mini flag.
        image->sprite = std::move(sprite);
    }
}

Routine WinPopup::StarsRoutine(int starsEarned, int starTargets)
{
    if (starTargets == 0)
    {
        // No star targets hide the whole group, and a single target hides the second and third
        // places. Other counts leave the layout alone.
        Show(starsGroup, false);
    }
    else if (starTargets == 1)
    {
        Show(star2Main, false);
        Show(star3Main, false);
    }
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    co_await Seconds(0.5);
    if (starsEarned >= 1)
    {
        Show(star1, true);
        services.PlayStarSound(1);
    }
    // The waits stand outside the tests, so they pass even for a star not earned. The stars come
    // at about 0.5, 0.7 and 0.9 seconds, each at a higher pitch.
    co_await Seconds(0.2);
    if (starsEarned >= 2)
    {
        Show(star2, true);
        services.PlayStarSound(1.5f);
    }
    co_await Seconds(0.2);
    if (starsEarned >= 3)
    {
        Show(star3, true);
        services.PlayStarSound(2);
    }
}

Routine WinPopup::VideoButtonRoutine()
{
    SetActive(videoButton, false);
    SetInteractable(videoButton, false);
    const StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    // Asked once a frame, for as long as it takes. Once the button is shown the routine ends, and
    // the button isn't hidden again if the video stops being ready.
    while (!services.RewardedAdReady())
    {
        co_await NextFrame();
    }
    SetInteractable(videoButton, true);
    SetActive(videoButton, true);
}

void WinPopup::OnVideoButtonClick()
{
    GetDevice().Get<StageManagerServices>().ShowRewardedVideo(*this, [popup = Handle<WinPopup>(this)] {
        if (WinPopup* self = popup.Get())
        {
            self->RewardVideoHandler();
        }
    }, false);
}

void WinPopup::RewardVideoHandler()
{
    // Hidden before anything else, so the button can't ask for a second video after this one has
    // paid.
    SetActive(videoButton, false);
    const Dynamic* mechanic = Mechanic();
    StageManager* manager = Manager();
    if (mechanic == nullptr || manager == nullptr)
    {
        return;
    }
    if (ColorPointsUI* counter = manager->colorPointsUI.Get())
    {
        // The counter shows the doubled total, but only the extra half is added below: with 30
        // points it reads 60 and 30 are added.
        counter->SetupValue(mechanic->ColorPoints() * 2);
    }
    if (RewardManager* rewards = RewardManager::Instance())
    {
        rewards->AddColorPoints(mechanic->ColorPoints());
    }
}

bool WinPopup::Saving() const
{
    const StorageManager* store = StorageManager::Instance();
    return store != nullptr && store->SavingGame();
}

void WinPopup::DisableButtons()
{
    // Set before any delay starts. It blocks Retry and Home while a mission's popup is still
    // closing, even if a click gets past the inert buttons.
    closing = true;
    SetInteractable(retryButton, false);
    SetInteractable(homeButton, false);
    SetInteractable(leaderBoardButton, false);
}

void WinPopup::OnClickRetryButton()
{
    // A click during a save is dropped, not queued, so the player has to click again.
    if (closing || Saving())
    {
        return;
    }
    DisableButtons();
    GetDevice().Get<StageManagerServices>().PlaySlideSound();
    if (IsMission())
    {
        DetachButtonsGroup();
        SetTrigger(GetNode(), "Close");
        RunAfter(missionRetryDelay, [this] {
            // The manager is looked up again, as it may have gone during the wait. The popup is
            // destroyed even then.
            if (StageManager* manager = Manager())
            {
                manager->ResetStage();
            }
            DestroyAfter(0);
        });
        return;
    }
    // An ordinary stage is reset at once, behind the popup that is still closing.
    if (StageManager* manager = Manager())
    {
        manager->ResetStage();
    }
    Close(closeDelay);
}

void WinPopup::OnClickHomeButton()
{
    if (closing || Saving())
    {
        return;
    }
    DisableButtons();
    GetDevice().Get<StageManagerServices>().PlayTapButtonSound();
    if (IsMission())
    {
        DetachButtonsGroup();
        SetTrigger(GetNode(), "Close");
        RunAfter(missionHomeDelay, [this] {
            if (StageManager* manager = Manager())
            {
                manager->GoHome();
            }
            DestroyAfter(0);
        });
        return;
    }
    // The closing is set up before the manager is asked to leave the stage.
    Close(closeDelay);
    if (StageManager* manager = Manager())
    {
        manager->GoHome();
    }
}

void WinPopup::OnLeaderBoardButtonClick()
{
    // The popup stays open and its other buttons stay usable.
    GetDevice().Get<StageManagerServices>().ShowLeaderboard();
}
}
