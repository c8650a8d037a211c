/*
 * Fills the buttons of the stage map from the catalogue and the save, then scrolls towards the
 * locked stage picked as target. OnStart visits the content's children in order, and that order
 * matters: ApplyLock counts the locked stages in a row and picks the scroll target, and the steps
 * for later buttons depend on both. The scroll starts at the end of the frame, after the buttons
 * have added their heights. A tap goes to GoToStage, which records the stage id and opens the
 * stage popup.
 */
#include "game/campaign/StagesMapController.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/input/Input.h"
#include "engine/ui/UiImage.h"
#include "game/campaign/CampaignUi.h"
#include "game/campaign/StageButtonUI.h"
#include "game/data/ColorLibrary.h"
#include "game/data/LocalizationManager.h"
#include "game/data/StageDataManager.h"
#include "game/data/StorageManager.h"
#include "game/frame/PopupIdiom.h"
#include "game/stage/MiniFlagManager.h"

#include <algorithm>
#include <cmath>

namespace pq
{
namespace
{
// Parallel stages whose scroll target gives way once either of the two stages before them is
// complete.
struct ParallelPair
{
    std::string_view stage;
    std::string_view parallel;
    std::string_view previous;
    std::string_view previousParallel;
};
constexpr ParallelPair parallelPairs[] = {{"w1s62", "w1s62b", "w1s61", "w1s61b"}, {"w1s133", "w1s133b", "w1s132", "w1s132b"}};
}

void StagesMapController::OnStart()
{
    if (Button* europe = europeanUnionButton.Get())
    {
        // The listener holds a handle instead of this, so a tap after the controller has gone
        // finds null and does nothing.
        europe->AddListener([self = Handle<StagesMapController>(this)] {
            if (StagesMapController* live = self.Get())
            {
                live->GoToStage("EuropeanUnion28");
            }
        });
    }
    const LocalizationManager* localization = LocalizationManager::Instance();
    requireBoldTexts = localization != nullptr && localization->RequireBoldCharacters();

    Node* content = levelsButtonsContent.Get();
    // Without the content there are no buttons to fill and nothing to scroll, so the routine is
    // not started either.
    if (content == nullptr)
    {
        return;
    }
    for (size_t i = 0; i < content->ChildCount(); ++i)
    {
        Node& entry = *content->GetChild(i);
        if (entry.CompareTag(separatorTag))
        {
            continue;
        }
        if (auto* button = entry.GetComponent<StageButtonUI>())
        {
            FillStage(*button, entry, false);
            continue;
        }
        // An entry without a button of its own is a group, with its buttons one level down. The
        // group node is passed along as the entry because ScrollGoal accepts only a direct child
        // of the content.
        for (size_t j = 0; j < entry.ChildCount(); ++j)
        {
            if (auto* member = entry.GetChild(j)->GetComponent<StageButtonUI>())
            {
                FillStage(*member, entry, true);
            }
        }
    }
    StartRoutine(PositionAtEndOfFrame());
}

void StagesMapController::FillStage(StageButtonUI& button, Node& entry, bool inGroup)
{
    const std::string id = button.levelId;
    const StageDataManager* catalogue = StageDataManager::Instance();
    const StageDO* stage = catalogue != nullptr ? catalogue->FindStage(id) : nullptr;
    // Leaving before ApplyLock means an unknown stage neither adds to the locked count nor becomes
    // the scroll target.
    if (stage == nullptr)
    {
        Log::Warning("StagesMapController: no stage \"", id, "\" in the catalogue; its button stays inert");
        return;
    }
    if (Text* number = button.levelNameText.Get())
    {
        number->text = std::to_string(stage->Number());
    }
    if (Text* mechanic = button.dynamicText.Get())
    {
        const LocalizationManager* localization = LocalizationManager::Instance();
        if (localization != nullptr)
        {
            mechanic->text = inGroup ? localization->GetDynamicName(stage->LevelType(), false, "")
                                     : localization->GetDynamicName(stage->LevelType(), stage->Ranked(), id);
        }
        if (requireBoldTexts)
        {
            CampaignUi::SetSpecialFontIfNeeded(mechanic);
        }
    }
    if (Node* stars = button.starsGroup.Get())
    {
        stars->SetActive(!stage->Stars().empty());
    }
    // A group's own node is the entry the scroll moves to, as is a single stage's button.
    const bool open = ApplyLock(button, id, *stage, inGroup ? entry : button.GetNode());
    // Open stages wear their mechanic's colour, locked ones the plain dark one.
    const ColorLibrary* colors = ColorLibrary::Instance();
    if (UiImage* background = button.background.Get(); background != nullptr && colors != nullptr)
    {
        colors->LoadHeaderImages();
        if (auto sprite = open ? colors->GetSpriteDynamic(stage->LevelType(), !stage->Ranked()) : colors->blackButtonSprite)
        {
            background->sprite = sprite;
            // White shows the sprite in its own colours, without a tint.
            background->color = Color::White();
        }
    }
    if (inGroup)
    {
        // Inside a group, only Memory stages get small flags, and their row is switched on here
        // once the stage has a stored result.
        if (stage->LevelType() == LEVELTYPE::Memory)
        {
            AddMiniFlags(button, id, *stage);
            if (Node* group = button.miniFlagGroup.Get(); group != nullptr && CampaignUi::IsStored(CampaignUi::CurrentWorld(), id))
            {
                group->SetActive(true);
            }
        }
        if (lockedInRow <= 5)
        {
            SetupStarsAndAction(button, id);
        }
        return;
    }
    // The count includes this stage. The fifth locked stage in a row is still filled in; the sixth
    // and those after it get no small flags, stars, tap listener or extra height, until an open
    // stage sets the count back to 0.
    if (lockedInRow <= 5)
    {
        AddMiniFlags(button, id, *stage);
        SetupStarsAndAction(button, id);
        // Must follow AddMiniFlags, because the height depends on how many small flags are now in
        // the group.
        GrowHeight(button, id, entry);
    }
}

// Opens or locks the button and returns which it was. It also updates the state that passes from
// one button to the next, the count of locked stages in a row and the scroll target, so it has to
// be called once per stage in map order.
bool StagesMapController::ApplyLock(StageButtonUI& button, const std::string& id, const StageDO& stage, Node& entry)
{
    Button* face = button.GetNode().GetComponent<Button>();
    auto show = [&](bool open) {
        if (face != nullptr)
        {
            face->SetInteractable(open);
        }
        if (Node* lock = button.lockImage.Get())
        {
            lock->SetActive(!open);
        }
    };
    // The first stage is open even without storage, and it leaves the count and the target as they
    // are.
    if (id == "w1s1")
    {
        show(true);
        return true;
    }
    const StorageManager* storage = StorageManager::Instance();
    const std::string world = CampaignUi::CurrentWorld();
    // Missing storage counts as locked.
    const bool open = storage != nullptr && storage->HasCompletePreviousLevel(world, stage.PreviousLevels());
    lockedInRow = open ? 0 : lockedInRow + 1;
    show(open);
    // Runs before this stage can become the target, so it judges a target set by an earlier
    // button. If w1s62 is the target and w1s61b is complete, the target is dropped here, and the
    // stage now being filled takes its place if it is locked.
    for (const ParallelPair& pair : parallelPairs)
    {
        if ((pendingTarget == pair.stage || pendingTarget == pair.parallel) && storage != nullptr &&
            (storage->HasCompleteLevel(world, pair.previous) || storage->HasCompleteLevel(world, pair.previousParallel)))
        {
            pendingTarget.clear();
            targetEntry.Reset();
        }
    }
    // While a target is pending, later locked stages are passed over, so the first one holds. The
    // id and the entry node are set and cleared together.
    if (!open && pendingTarget.empty())
    {
        pendingTarget = id;
        targetEntry = Handle<Node>(&entry);
    }
    return open;
}

void StagesMapController::AddMiniFlag(Node& group, std::shared_ptr<const Image> sprite)
{
    CampaignUi::AddMiniFlag(group, miniFlagTemplate, sprite);
}

// Adds the completed flags first, then the failed ones with their own sprite, and at the end at
// most one unknown flag for whatever is still to be played.
void StagesMapController::AddMiniFlags(StageButtonUI& button, const std::string& id, const StageDO& stage)
{
    Node* group = button.miniFlagGroup.Get();
    const StorageManager* storage = StorageManager::Instance();
    const MiniFlagManager* miniFlags = MiniFlagManager::Instance();
    if (group == nullptr || storage == nullptr || miniFlags == nullptr)
    {
        return;
    }
    const std::string world = CampaignUi::CurrentWorld();
    const auto& done = storage->GetCompletedFlagsAtLevel(world, id);
    const auto& failed = storage->GetFailedFlagsAtLevel(world, id);
    for (FLAG_TYPE flag : done)
    {
        AddMiniFlag(*group, miniFlags->GetMiniFlagSprite(flag));
    }
    for (FLAG_TYPE flag : failed)
    {
        AddMiniFlag(*group, miniFlags->GetMiniFlagBNSprite(flag));
    }
    size_t total = 0;
    for (const RoundDO& round : stage.FlagsRounds())
    {
        total += round.Flags().size();
    }
    // With 10 flags in the rounds, 6 completed and 2 failed, two are still open and a single
    // unknown flag stands for both.
    if (done.size() + failed.size() < total)
    {
        // While no locked stage is pending as target, each unfinished stage gets the mark. Once
        // one is pending, only questionMark can still grant it, and the first unfinished stage to
        // come through here switches that off.
        if (questionMark || pendingTarget.empty())
        {
            AddMiniFlag(*group, miniFlags->unknownFlagSprite);
            group->SetActive(true);
        }
        questionMark = false;
    }
}

void StagesMapController::SetupStarsAndAction(StageButtonUI& button, const std::string& id)
{
    const StorageManager* storage = StorageManager::Instance();
    if (storage == nullptr)
    {
        Log::Error("Cant assign Stars to button Storage Manager Instance dont exist");
        return;
    }
    const std::string world = CampaignUi::CurrentWorld();
    if (CampaignUi::IsStored(world, id))
    {
        const int stars = storage->GetStageStars(world, id);
        // A count outside 1 to 3 lights nothing, which also keeps the loop within the three marks.
        if (stars >= 1 && stars <= 3)
        {
            const Handle<Node>* marks[] = {&button.star1, &button.star2, &button.star3};
            for (int i = 0; i < stars; ++i)
            {
                if (Node* star = marks[i]->Get())
                {
                    star->SetActive(true);
                }
            }
        }
    }
    if (Button* face = button.button.Get())
    {
        // The id is captured by copy, because the parameter refers to a local string of FillStage
        // that is gone by the time of a tap.
        face->AddListener([self = Handle<StagesMapController>(this), id] {
            if (StagesMapController* live = self.Get())
            {
                live->GoToStage(id);
            }
        });
    }
}

// Makes the entry taller for each row of small flags beyond the first, which the entry's own
// height already holds.
void StagesMapController::GrowHeight(StageButtonUI& button, const std::string& id, Node& entry)
{
    const Node* group = button.miniFlagGroup.Get();
    const int count = group != nullptr ? static_cast<int>(group->ChildCount()) : 0;
    int rows = std::clamp(count / maxMiniflagsInRow, 0, 100);
    // A full last row must not count as one more. If a row held 8, then 8 flags would give 0 extra
    // rows, 9 and 16 would give 1, and 17 would give 2. No flags at all give -1, which takes one
    // row off the height.
    if (count % maxMiniflagsInRow == 0)
    {
        rows -= 1;
    }
    const std::string world = CampaignUi::CurrentWorld();
    // Once the world has progress, a stage without a stored result keeps its height unchanged.
    if (CampaignUi::HasWorldProgress(world) && !CampaignUi::IsStored(world, id))
    {
        rows = 0;
    }
    const float growth = static_cast<float>(rows) * (miniFlagRowHeight + miniFlagRowSpacing);
    entry.rect.sizeDelta.y += growth;
    if (Node* base = contentBase.Get())
    {
        // The base grows by the same amount, so the longer list still fits in it.
        base->rect.sizeDelta.y += growth;
    }
}

void StagesMapController::GoToStage(const std::string& stageId)
{
    Device& device = GetDevice();
    // With a card already open, another tap would stack a second one and change the current stage
    // underneath the first.
    if (PopupIdiom::FindOpen(device, stagePopupTemplate) != nullptr || device.Find("MissionMapPopup(Clone)") != nullptr)
    {
        return;
    }
    CampaignUi::PlayTap();
    if (StageDataManager* catalogue = StageDataManager::Instance())
    {
        // Set before the popup is created, because StagePopup reads the current id when it starts.
        catalogue->SetCurrentLevelId(stageId);
    }
    Node* canvas = device.Find("Canvas");
    if (Node* popup = device.Instantiate(stagePopupTemplate, canvas))
    {
        popup->SetAsLastSibling();
    }
}

// Returns how far down the content the entry before the target begins, so that the last stage
// before the lock stays in view above it. Returns 0, the top, when there is no target, when it is
// not a direct child of the content, or when nothing comes before it.
float StagesMapController::ScrollGoal() const
{
    const Node* content = levelsButtonsContent.Get();
    const Node* target = targetEntry.Get();
    if (content == nullptr || target == nullptr || target->Parent() != content)
    {
        return 0;
    }
    const size_t index = target->SiblingIndex();
    if (index == 0)
    {
        return 0;
    }
    const Node* before = content->GetChild(index - 1);
    if (before->CompareTag(separatorTag))
    {
        // A separator is skipped in favour of the entry before it; a separator in first place, or
        // two in a row, give 0.
        if (index < 2 || content->GetChild(index - 2)->CompareTag(separatorTag))
        {
            return 0;
        }
        before = content->GetChild(index - 2);
    }
    const Rect top = before->WorldRect();
    return std::abs(content->WorldToLocal({top.x, top.y}).y - content->LocalRect().y);
}

Routine StagesMapController::PositionAtEndOfFrame()
{
    // The rectangles are read only after the wait, when every button has been filled and the
    // heights from GrowHeight are in.
    co_await EndOfFrame();
    ScrollView* view = scrollRect.Get();
    Node* content = levelsButtonsContent.Get();
    if (view == nullptr || content == nullptr)
    {
        co_return;
    }
    // With no locked stage as target, the view is put in place at once, without a glide.
    if (targetEntry.Get() == nullptr)
    {
        view->SetNormalizedPosition({0, 1});
        co_return;
    }
    // The goal stays within the scroll range, so the routine always ends by itself.
    const Node* viewport = view->Viewport();
    // Content shorter than the viewport gives a range of 0, and so no scrolling.
    const float range = std::max(0.0f, content->LocalRect().h - viewport->LocalRect().h);
    const float goal = std::clamp(ScrollGoal(), 0.0f, range);
    const Input& input = GetDevice().Get<Input>();
    // Starting at one half makes the first step large and lands on the goal after about half a
    // second. With a goal of 800 and frames of 0.1 s, the offset goes from 0 to 480, then 704.
    float t = 0.5f;
    scrolling = true;
    // The content's y turns negative as the list scrolls down, hence the minus signs. The loop
    // only moves downwards: a view already at or past the goal is left where it is.
    while (goal - (-content->rect.anchoredPosition.y) > 0.2f)
    {
        // The player's first touch or wheel takes over.
        if (input.PointerHeld() || input.PointerPressed() || input.WheelNotches() != 0 || view->IsDragging())
        {
            break;
        }
        t += GetDevice().DeltaTime();
        const float now = -content->rect.anchoredPosition.y;
        content->rect.anchoredPosition.y = -(now + (goal - now) * std::min(t, 1.0f));
        co_await NextFrame();
    }
    // Reached both on arrival and when the player takes over, so the flag does not stay on.
    scrolling = false;
}
}
