/*
 * Fills the stage card once, in OnStart, from the catalogue's current stage id, so that id must be
 * set before the popup starts. Title, targets and lose rule come from the stage's catalogue entry,
 * the won stars from the player's storage. Play and close both pass through BeginClose, which
 * admits one of them; play then waits out the close delay before it shows the loading overlay and
 * destroys the popup.
 */
#include "game/campaign/StagePopup.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "game/campaign/CampaignUi.h"
#include "game/data/ColorLibrary.h"
#include "game/data/LocalizationManager.h"
#include "game/data/StageDataManager.h"
#include "game/data/StorageManager.h"
#include "game/data/TextCase.h"
#include "game/frame/ConfigManager.h"

#include <utility>

namespace pq
{
namespace
{
// The number is the position in leagueSprites, so the two must keep the same order. A ranked stage
// that is not listed here keeps the template's badge.
constexpr std::pair<std::string_view, int> leagueBadges[] = {
    {"w1s10", 0}, {"w1s25", 1}, {"w1s50", 2}, {"w1s100", 3}, {"w1s152", 4}};
}

int StagePopup::WonStars(std::string_view stageId)
{
    const StorageManager* storage = StorageManager::Instance();
    const StageDataManager* catalogue = StageDataManager::Instance();
    const std::string world = CampaignUi::CurrentWorld();
    // A stage without a stored result ends here with 0 and does not reach the flag count below.
    if (storage == nullptr || catalogue == nullptr || !CampaignUi::IsStored(world, stageId))
    {
        return 0;
    }
    int won = storage->GetStageStars(world, stageId);
    const StageDO* stage = catalogue->FindStage(stageId);
    // An unranked stage stored with 0 stars still shows one when all its flags are completed: of
    // 12 flags, 12 completed give 1 and 11 give 0. Ranked stages show just their stored stars.
    if (won == 0 && stage != nullptr && !stage->Ranked())
    {
        const size_t total = catalogue->GetFlagsAtStage(stageId).size();
        won = storage->GetCompletedFlagsAtLevel(world, stageId).size() >= total ? 1 : 0;
    }
    return won;
}

Color StagePopup::ReachedTargetColor()
{
    const ConfigManager* config = ConfigManager::Instance();
    return config != nullptr ? config->starOnTextColor : reachedTargetColor;
}

void StagePopup::OnStart()
{
    const StageDataManager* catalogue = StageDataManager::Instance();
    const std::string id = catalogue != nullptr ? catalogue->CurrentLevelId() : std::string();
    const StageDO* stage = catalogue != nullptr ? catalogue->FindStage(id) : nullptr;
    // Nothing else on the card is filled, but the back button is left as it is, so the popup can
    // still be closed.
    if (stage == nullptr)
    {
        Log::Warning("StagePopup: no stage \"", id, "\"; the card stays empty and play does nothing");
        if (Button* play = playButton.Get())
        {
            play->SetInteractable(false);
        }
        return;
    }
    if (Text* title = dynamicNameText.Get())
    {
        const LocalizationManager* localization = LocalizationManager::Instance();
        // This stage is titled with two localised texts instead of GetDynamicName and takes the
        // background of the WichCorrect mechanic; when no sprite comes back, the template's
        // background stays.
        if (id == "EuropeanUnion28")
        {
            title->text = TextCase::ToUpper(CampaignUi::Localized(LOCALIZED_TEXT::challenge)) + " " +
                          CampaignUi::Localized(LOCALIZED_TEXT::EuropeanUnion28);
            const ColorLibrary* colors = ColorLibrary::Instance();
            if (UiImage* background = popupBgImage.Get(); background != nullptr && colors != nullptr)
            {
                if (auto sprite = colors->GetSpriteDynamic(LEVELTYPE::WichCorrect, false))
                {
                    background->sprite = sprite;
                }
            }
        }
        else if (localization != nullptr)
        {
            title->text = localization->GetDynamicName(stage->LevelType(), stage->Ranked(), id);
        }
        CampaignUi::SetSpecialFontIfNeeded(title);
    }

    const size_t targets = stage->Stars().size();
    // A single target keeps just the first star holder; with no targets the whole group is hidden
    // further down.
    if (targets == 1)
    {
        SetActive(starMains[1], false);
        SetActive(starMains[2], false);
    }
    const LoseCondition& lose = stage->LoseCondiditon();
    // The matching limit is switched on and the other two are not touched, so the template must
    // have them off. A time limit of 60 reads "60s".
    switch (lose.Condition())
    {
    case LOSECONDITION::Errors:
        SetActive(lifesLimit, true);
        if (Text* text = lifesCountText.Get())
        {
            text->text = std::to_string(lose.AmountCondition());
        }
        break;
    case LOSECONDITION::Time:
        SetActive(timeLimit, true);
        if (Text* text = timeCountText.Get())
        {
            text->text = std::to_string(lose.AmountCondition()) + "s";
        }
        break;
    case LOSECONDITION::None:
        SetActive(noLimitText, true);
        break;
    }

    SetActive(starsGroup, targets > 0);
    // Bounded by the three star widgets, even if the stage lists more targets.
    for (size_t i = 0; i < std::min<size_t>(targets, 3); ++i)
    {
        if (Text* text = starTexts[i].Get())
        {
            text->text = std::to_string(stage->Stars()[i].TargetStar());
        }
    }

    if (stage->Ranked())
    {
        SetActive(leaderboardIcon, true);
        for (const auto& [league, index] : leagueBadges)
        {
            UiImage* badge = leaderBoardIconImage.Get();
            if (league == id && badge != nullptr && leagueSprites[index])
            {
                badge->sprite = leagueSprites[index];
            }
        }
    }

    const int won = WonStars(id);
    // Lights stars from the first on, so 2 won stars light positions 0 and 1. The clamp comes
    // before the cast, as a negative count would turn into a huge unsigned number.
    for (size_t i = 0; i < static_cast<size_t>(std::clamp(won, 0, 3)); ++i)
    {
        SetActive(stars[i], true);
        if (Text* text = starTexts[i].Get())
        {
            text->color = ReachedTargetColor();
        }
    }
}

// Returns true for the first close request and false for later ones. It also disables both
// buttons, because the popup stays on screen during the close delay.
bool StagePopup::BeginClose()
{
    if (!closeGuard.Begin())
    {
        return false;
    }
    for (const Handle<Button>* button : {&playButton, &backButton})
    {
        if (Button* b = button->Get())
        {
            b->SetInteractable(false);
        }
    }
    return true;
}

void StagePopup::OnPlayButtonClick()
{
    if (!BeginClose())
    {
        return;
    }
    CampaignUi::PlayTap();
    // The field holds the image component, while the helper takes the node it sits on; a missing
    // image is passed as null.
    Node* background = popupBgImage.Get() != nullptr ? &popupBgImage.Get()->GetNode() : nullptr;
    PopupIdiom::DetachButtonsGroup(buttonsGroup.Get(), background);
    PopupIdiom::SetTrigger(GetNode(), "Close");
    // The overlay waits until the close animation has had its half second. Destroying comes last,
    // since both calls reach the device through this component.
    RunAfter(closeDelay, [this] {
        CampaignUi::ShowLoading(GetDevice(), "StageScene");
        GetDevice().Destroy(&GetNode());
    });
}

void StagePopup::OnCloseButtonClick()
{
    if (!BeginClose())
    {
        return;
    }
    CampaignUi::PlaySlide();
    Node* background = popupBgImage.Get() != nullptr ? &popupBgImage.Get()->GetNode() : nullptr;
    CampaignUi::ClosePopup(GetNode(), buttonsGroup.Get(), background, closeDelay);
}
}
