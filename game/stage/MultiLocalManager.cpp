/*
 * Runs a local match in which players take turns on the same device. MatchStart shuffles the
 * players and fixes the challenges; SetupNextChallenge prepares one stage, whose drawn flags serve
 * the turns of that challenge. A turn goes from the turn popup to StartPlayerRound, then through
 * the mechanic's report to FinishMultiplayerRound, which passes the turn on or shows the round
 * result. When no challenge is left, the totals are ranked and shown, and a retry clears the match
 * state and starts over. The flag turnInPlay separates a running turn from the pauses between
 * turns.
 */
#include "game/stage/MultiLocalManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/data/ColorLibrary.h"
#include "game/data/LocalizationManager.h"
#include "game/data/StageMultiLocalDataManager.h"
#include "game/data/StorageManager.h"
#include "game/frame/AlphaZigZagUI.h"
#include "game/frame/LoadingPopup.h"
#include "game/frame/PopupIdiom.h"
#include "game/services/AdsAssits.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/Dynamic.h"
#include "game/stage/LevelMechanics.h"
#include "game/stage/LifesUIController.h"
#include "game/stage/MultiLocalText.h"

#include "game/stage/LocalMultiFinalResultPopup.h"
#include "game/stage/PlayerTurnPopup.h"
#include "game/stage/RoundResultPopup.h"

#include <algorithm>

namespace pq
{
namespace
{
// The nine level types of a local challenge, in the set-up's order.
constexpr LEVELTYPE localLevelTypes[] = {LEVELTYPE::LostColor, LEVELTYPE::CapitalOf, LEVELTYPE::CountryOf,
    LEVELTYPE::ContinentOf, LEVELTYPE::WichCorrect, LEVELTYPE::OneByOne, LEVELTYPE::WichColorIncorrect,
    LEVELTYPE::OneByFull, LEVELTYPE::WichFlag};
// The difficulty of each flag position of a challenge; positions past the table draw nothing.
constexpr FLAG_DIFICULTY positionDificulty[] = {FLAG_DIFICULTY::Easy, FLAG_DIFICULTY::Easy, FLAG_DIFICULTY::Normal,
    FLAG_DIFICULTY::Normal, FLAG_DIFICULTY::Normal, FLAG_DIFICULTY::Hard, FLAG_DIFICULTY::Hard, FLAG_DIFICULTY::Hard,
    FLAG_DIFICULTY::VeryHard, FLAG_DIFICULTY::VeryHard};
// Owning this many flags or fewer leaves too few for the wild card to bring.
constexpr size_t fewOwnedFlags = 4;

void Trigger(Node& node, std::string_view trigger, std::string_view reset = {})
{
    if (auto* animator = node.GetComponent<Animator>())
    {
        // Clears the opposite trigger first, so one still waiting from an earlier call cannot undo
        // this one.
        if (!reset.empty())
        {
            animator->ResetTrigger(reset);
        }
        animator->SetTrigger(trigger);
    }
}

void DestroyChildren(Device& device, const Handle<Node>& parent)
{
    if (Node* node = parent.Get())
    {
        // The rising index relies on destroyed children staying in place until the end of the
        // frame; if they left at once, the loop would skip every second child.
        for (size_t i = 0; i < node->ChildCount(); ++i)
        {
            device.Destroy(node->GetChild(i));
        }
    }
}
}

// Keeps the table's order and drops types whose mechanic is not built, so a random draw cannot
// land on an unplayable challenge.
std::vector<LEVELTYPE> MultiLocalManager::OfferedLevelTypes()
{
    std::vector<LEVELTYPE> offered;
    for (LEVELTYPE levelType : localLevelTypes)
    {
        if (LevelMechanics::IsBuilt(levelType))
        {
            offered.push_back(levelType);
        }
    }
    return offered;
}

void MultiLocalManager::RankResults(std::vector<LocalMultiPlayerResult>& results)
{
    // Sorting upwards and then reversing also reverses ties: players 1 and 2 with 7 flags each,
    // listed in that order, come out as 2, 1. Errors do not count in the ranking.
    std::stable_sort(results.begin(), results.end(),
        [](const LocalMultiPlayerResult& a, const LocalMultiPlayerResult& b) { return a.succededFlags < b.succededFlags; });
    std::reverse(results.begin(), results.end());
}

std::shared_ptr<const Image> MultiLocalManager::GetPlayerSprite(int playerId) const
{
    switch (playerId)
    {
    case 1:
        return redPlayerSprite;
    case 2:
        return greenPlayerSprite;
    case 3:
        return bluePlayerSprite;
    // Yellow serves player 4 and also an id outside the range.
    default:
        return yellowPlayerSprite;
    }
}

void MultiLocalManager::OnStart()
{
    FindCanvases();
    MatchStart();
}

void MultiLocalManager::MatchStart()
{
    Device& device = GetDevice();
    const MultiLocalSettings& settings = device.Get<MultiLocalSettings>();
    std::vector<int> candidates;
    for (int player = 1; player <= settings.Players(); ++player)
    {
        candidates.push_back(player);
    }
    playerSequence.clear();
    while (!candidates.empty())
    {
        // Draws without putting back, which gives a random order with no repeats. With three
        // players and the index 1 drawn twice, 2 leaves first, then 3, and the remaining 1 comes
        // last.
        const int index = device.GetRandom().Range(0, static_cast<int>(candidates.size()));
        playerSequence.push_back(candidates[static_cast<size_t>(index)]);
        candidates.erase(candidates.begin() + index);
    }
    // Remembered because the challenge is over when the turn comes back to this player. The
    // settings must name at least one player, or the list has no front.
    firstPlayer = playerSequence.front();

    // Works on a copy, so the settings stay whole and a retry can read the same choice again.
    challengesLeft = settings.levelTypes;
    if (challengesLeft.size() > static_cast<size_t>(MultiLocalSettings::maxChallenges))
    {
        challengesLeft.resize(MultiLocalSettings::maxChallenges);
    }
    for (LEVELTYPE& levelType : challengesLeft)
    {
        if (levelType == LEVELTYPE::Random)
        {
            // Random entries are settled here for the whole match. Two of them may draw the same
            // type, and a retry draws them anew.
            levelType = GenerateRandomLevelType();
        }
    }
    SetupNextChallenge();
}

LEVELTYPE MultiLocalManager::GenerateRandomLevelType()
{
    const std::vector<LEVELTYPE> offered = OfferedLevelTypes();
    if (offered.empty())
    {
        Log::Error("No mechanic of a local challenge is built; a random challenge has nothing to draw");
        return LEVELTYPE::Random;
    }
    return offered[static_cast<size_t>(GetDevice().GetRandom().Range(0, static_cast<int>(offered.size())))];
}

bool MultiLocalManager::TakeNextChallengeRecord()
{
    const StageMultiLocalDataManager* catalogue = StageMultiLocalDataManager::Instance();
    while (!challengesLeft.empty())
    {
        const LEVELTYPE levelType = challengesLeft.front();
        // The entry is taken off before it is checked, so a skipped challenge cannot come up again
        // and the loop ends.
        challengesLeft.erase(challengesLeft.begin());
        const StageDO* record = nullptr;
        if (catalogue != nullptr)
        {
            auto found = catalogue->StagesData().find(std::string(EnumName(levelType)));
            if (found != catalogue->StagesData().end())
            {
                record = &found->second;
            }
        }
        if (record == nullptr)
        {
            Log::Error("The local catalogue has no record for level type ", EnumName(levelType), "; the challenge is skipped");
            continue;
        }
        if (!LevelMechanics::IsBuilt(levelType))
        {
            Log::Error("The mechanic of level type ", EnumName(levelType), " is not built; the challenge is skipped");
            continue;
        }
        // A copy, because the set-up goes on to change the lives, flags and boosters, and the
        // catalogue's record must stay as it was.
        challengeStage = *record;
        return true;
    }
    return false;
}

void MultiLocalManager::SetupNextChallenge()
{
    SetHasBoosterPack(false);
    if (!TakeNextChallengeRecord())
    {
        // Running out after at least one challenge is the normal end of the match; running out
        // before the first means nothing chosen could be played.
        if (challengeCount > 0)
        {
            ShowFinalResult();
            return;
        }
        Log::Error("The local match has no challenge it can play; back to the match menu");
        LoadingPopup::RequestTransition(GetDevice(), menuScene);
        return;
    }
    // Counts from 1 and only for challenges that can be played, so skipped ones leave no gap in
    // the results, which are stored at this number minus 1.
    challengeCount += 1;
    SetStageData(&challengeStage);

    const MultiLocalSettings& settings = GetDevice().Get<MultiLocalSettings>();
    // The lives chosen in the match settings replace the amount in the record.
    challengeStage.LoseCondiditon().SetAmountCondition(settings.Lifes());
    std::vector<RoundDO> rounds = challengeStage.FlagsRounds();
    if (rounds.empty())
    {
        // AddRandomFlagToList draws into the first round and does nothing when there is none, so
        // one has to exist.
        rounds.emplace_back();
    }
    rounds.front().SetFlags({});
    challengeStage.SetFlagsRounds(std::move(rounds));

    const StorageManager* store = StorageManager::Instance();
    const size_t owned = store != nullptr ? static_cast<size_t>(store->FlagsStorage().Size()) : 0;
    // A missing store counts as no flags owned, which also removes the wild card. With 4 flags it
    // goes, with 5 it stays.
    if (owned <= fewOwnedFlags)
    {
        std::erase(challengeStage.inGameBoosters, INGAMEBOOSTERTYPE::WildCard);
    }

    // A setting of 5 draws two easy and three normal flags; a setting of 12 stops at the 10
    // positions of the table.
    const int positions = std::min(settings.Flags(), static_cast<int>(std::size(positionDificulty)));
    for (int i = 0; i < positions; ++i)
    {
        AddRandomFlagToList(positionDificulty[i]);
    }

    OpenTurnPopup();
    // Must come before EnableBoosters, which writes the pack counts only while this is set.
    SetHasBoosterPack(true);
    EnableBoosters();

    const LEVELTYPE levelType = challengeStage.LevelType();
    if (Text* name = stageDynamicNameText.Get())
    {
        name->text = MultiLocalText::DynamicName(levelType);
        MultiLocalText::ApplySpecialFont(name);
    }
    MultiLocalText::ApplySpecialFont(stageNameText.Get());
    if (UiImage* header = headBgImage.Get())
    {
        if (const ColorLibrary* colors = ColorLibrary::Instance())
        {
            const bool alter = levelType == LEVELTYPE::ComboPoints && challengeStage.LoseCondiditon().Condition() == LOSECONDITION::Time;
            if (auto sprite = colors->GetSpriteDynamic(levelType, alter))
            {
                header->sprite = std::move(sprite);
                header->color = Color::White();
            }
        }
        // Shown once per challenge; the matching Hide is sent after the last player's turn, so the
        // header stays up between turns.
        Trigger(header->GetNode(), "Show", "Hide");
    }
}

void MultiLocalManager::AddRandomFlagToList(FLAG_DIFICULTY dificulty)
{
    const StageMultiLocalDataManager* catalogue = StageMultiLocalDataManager::Instance();
    const auto bucketIndex = static_cast<size_t>(dificulty);
    // The difficulty's number is the index of its bucket, so a value past the map is refused
    // before it is used.
    if (catalogue == nullptr || bucketIndex >= catalogue->dificultMap().size() || challengeStage.flagsRounds.empty())
    {
        return;
    }
    std::vector<FLAG_TYPE>& drawn = challengeStage.flagsRounds.front().flags;
    // Only flags the round does not hold yet, so a short bucket yields fewer, never a repeat.
    std::vector<FLAG_TYPE> candidates;
    for (FLAG_TYPE flag : catalogue->dificultMap()[bucketIndex].Flags())
    {
        // The second search keeps a flag listed twice in the bucket from getting a double chance.
        if (std::find(drawn.begin(), drawn.end(), flag) == drawn.end() &&
            std::find(candidates.begin(), candidates.end(), flag) == candidates.end())
        {
            candidates.push_back(flag);
        }
    }
    // An exhausted bucket leaves the round one flag shorter; no other difficulty fills in.
    if (candidates.empty())
    {
        Log::Warning("The ", EnumName(dificulty), " bucket of the local match has no flag left to draw");
        return;
    }
    drawn.push_back(candidates[static_cast<size_t>(GetDevice().GetRandom().Range(0, static_cast<int>(candidates.size())))]);
}

void MultiLocalManager::ShowPlayer()
{
    const int player = CurrentPlayer();
    if (UiImage* image = playerColorImage.Get())
    {
        image->sprite = GetPlayerSprite(player);
        image->color = Color::White();
    }
    if (Text* name = stageNameText.Get())
    {
        name->text = MultiLocalText::PlayerName(player);
    }
}

void MultiLocalManager::OpenTurnPopup()
{
    Node* popup = GetDevice().Instantiate(multiplayerTurnPopupTemplate, canvasPopups.Get());
    if (auto* turn = popup != nullptr ? popup->GetComponent<PlayerTurnPopup>() : nullptr)
    {
        // The callback holds a handle and not a bare pointer, so a popup that outlives the match
        // controller starts nothing.
        turn->SetupPopup(challengeCount, challengeStage.LevelType(), CurrentPlayer(), GetPlayerSprite(CurrentPlayer()),
            [self = Handle<MultiLocalManager>(this)] {
                if (MultiLocalManager* manager = self.Get())
                {
                    manager->StartPlayerRound();
                }
            });
    }
    else
    {
        Log::Error("The turn popup \"", multiplayerTurnPopupTemplate, "\" could not be opened; the match cannot go on");
    }
    ShowPlayer();
}

void MultiLocalManager::StartPlayerRound()
{
    // A second call during a turn would attach another mechanic over the running one.
    if (turnInPlay || StageData() == nullptr)
    {
        return;
    }
    for (Node* node : {playerColorImage ? &playerColorImage->GetNode() : nullptr, stageNameText ? &stageNameText->GetNode() : nullptr})
    {
        if (node != nullptr)
        {
            node->SetActive(true);
        }
    }
    if (Node* group = boosterGroup.Get())
    {
        group->SetActive(true);
        Trigger(*group, "Show");
    }
    ShowPlayer();

    Dynamic* dynamic = LevelMechanics::Attach(challengeStage.LevelType(), GetNode());
    SetStageDynamic(dynamic);
    if (dynamic == nullptr)
    {
        // With no mechanic the turn does not count as in play, so no result can be booked for it.
        return;
    }
    turnInPlay = true;
    // The handle to the mechanic ties the report to this turn. After ClearTurn the stage has no
    // mechanic or a newer one, so a late report from the old one does not match.
    dynamic->localRoundReport = [self = Handle<MultiLocalManager>(this), reporter = Handle<Dynamic>(dynamic)](int flags, int errors) {
        MultiLocalManager* manager = self.Get();
        // Only the mechanic of the turn in play reports, once.
        if (manager == nullptr || !manager->turnInPlay || reporter.Get() == nullptr || reporter.Get() != manager->StageDynamic())
        {
            Log::Warning("A turn report came from no mechanic in play; it is ignored");
            return;
        }
        manager->FinishMultiplayerRound(LocalMultiPlayerResult(manager->CurrentPlayer(), flags, errors));
    };
    if (challengeStage.LoseCondiditon().Condition() == LOSECONDITION::Errors)
    {
        if (LifesUIController* row = lifesUIController.Get())
        {
            // The grid may sit on a node of its own, so both it and the row are switched on;
            // without a grid the row's node stands in.
            Node* grid = row->lifesGrid ? &row->lifesGrid->GetNode() : &row->GetNode();
            grid->SetActive(true);
            row->GetNode().SetActive(true);
        }
    }
}

// Removes what the turn left on the stage. The mechanic's object lasts until the end of the frame,
// so the stage forgets it and the turn is closed here, which makes a report in between count for
// nothing.
void MultiLocalManager::ClearTurn()
{
    Device& device = GetDevice();
    if (Dynamic* dynamic = StageDynamic())
    {
        device.Destroy(dynamic);
    }
    SetStageDynamic(nullptr);
    turnInPlay = false;
    DisableFlagName();
    DestroyChildren(device, flagParent);
    DestroyChildren(device, flagMemoryGroup);
    DestroyChildren(device, paletteParent);
}

void MultiLocalManager::FinishMultiplayerRound(const LocalMultiPlayerResult& result)
{
    if (!turnInPlay)
    {
        return;
    }
    // The first result of a challenge adds its entry: at challenge 2 with one entry stored, a
    // second is made and the remaining players share it.
    if (challengesResults.size() < static_cast<size_t>(challengeCount))
    {
        challengesResults.emplace_back();
    }
    challengesResults[static_cast<size_t>(challengeCount) - 1].playersResults.push_back(result);
    if (challengeStage.LoseCondiditon().Condition() == LOSECONDITION::Errors)
    {
        if (LifesUIController* row = lifesUIController.Get())
        {
            // Refills the row for the next player, who starts with the full number of lives.
            row->SetupLifes(challengeStage.LoseCondiditon().AmountCondition());
        }
    }
    StopWarningAura();
    // Moves the player who just finished to the back. The result already carries that player's id,
    // so it has to be built before this step.
    std::rotate(playerSequence.begin(), playerSequence.begin() + 1, playerSequence.end());
    ClearTurn();

    // With the order 2, 3, 1 the rotations give 3, 1, 2, then 1, 2, 3, then 2, 3, 1. Player 2
    // leads again after three turns, which ends the challenge.
    const bool challengeDone = CurrentPlayer() == firstPlayer;
    if (challengeDone)
    {
        if (UiImage* header = headBgImage.Get())
        {
            Trigger(header->GetNode(), "Hide", "Show");
        }
    }
    if (Node* group = boosterGroup.Get())
    {
        Trigger(*group, "Hide", "Show");
        // A bar without its own clip leaves at once; the next turn shows it again.
        if (group->GetComponent<Animator>() == nullptr)
        {
            group->SetActive(false);
        }
    }
    // The pause gives the Hide animations time to play. Whether the challenge is done was settled
    // before it and is carried along by value.
    LineTimeDelayer(
        [this, challengeDone] {
            if (challengeDone)
            {
                ShowRoundResult();
                return;
            }
            for (Node* node : {playerColorImage ? &playerColorImage->GetNode() : nullptr, stageNameText ? &stageNameText->GetNode() : nullptr})
            {
                if (node != nullptr)
                {
                    // The player's picture and name stay hidden behind the turn popup until
                    // StartPlayerRound switches them on again.
                    node->SetActive(false);
                }
            }
            OpenTurnPopup();
        },
        nextActionDelay);
}

void MultiLocalManager::ShowRoundResult()
{
    if (challengeCount < 1 || challengesResults.size() < static_cast<size_t>(challengeCount))
    {
        return;
    }
    // Ranks the stored list in place before the popup is made, so the popup finds it in order.
    RankResults(challengesResults[static_cast<size_t>(challengeCount) - 1].playersResults);
    Node* popup = GetDevice().Instantiate(roundResultPopupTemplate, canvasPopups.Get());
    if (auto* round = popup != nullptr ? popup->GetComponent<RoundResultPopup>() : nullptr)
    {
        const bool more = !challengesLeft.empty();
        round->SetupPopup(challengeCount, MultiLocalText::DynamicName(challengeStage.LevelType()),
            [self = Handle<MultiLocalManager>(this), more] {
                if (MultiLocalManager* manager = self.Get())
                {
                    if (more)
                    {
                        // Challenges being left does not mean one can be played; if the rest are
                        // skipped, SetupNextChallenge shows the final result itself.
                        manager->SetupNextChallenge();
                    }
                    else
                    {
                        manager->ShowFinalResult();
                    }
                }
            });
    }
}

void MultiLocalManager::ShowFinalResult()
{
    // Must come before the popup is made, because the popup reads the totals when it starts.
    CalculateFinalResult();
    Node* popup = GetDevice().Instantiate(finalResultPopupTemplate, canvasPopups.Get());
    if (auto* final = popup != nullptr ? popup->GetComponent<LocalMultiFinalResultPopup>() : nullptr)
    {
        final->SetupPopup([self = Handle<MultiLocalManager>(this)] {
            if (MultiLocalManager* manager = self.Get())
            {
                manager->ResetChallenge();
            }
        });
    }
}

void MultiLocalManager::CalculateFinalResult()
{
    finalResult.clear();
    const int players = GetDevice().Get<MultiLocalSettings>().Players();
    for (int player = 1; player <= players; ++player)
    {
        // Starting from a zero row per player keeps someone without a booked turn in the ranking.
        finalResult.emplace_back(player, 0, 0);
    }
    for (const LocalMultiPlayerChallengeResult& challenge : challengesResults)
    {
        for (const LocalMultiPlayerResult& turn : challenge.playersResults)
        {
            auto entry = std::find_if(finalResult.begin(), finalResult.end(),
                [&](const LocalMultiPlayerResult& total) { return total.playerId == turn.playerId; });
            if (entry != finalResult.end())
            {
                // Sums over the challenges: a player with 6 and then 8 flags ends at 14. A result
                // with an id outside the players is left out.
                entry->succededFlags += turn.succededFlags;
                entry->errorsCount += turn.errorsCount;
            }
        }
    }
    RankResults(finalResult);
}

// Retry from the final popup. MatchStart goes straight on to the first challenge, so the old turn,
// results and order must be gone before it is called.
void MultiLocalManager::ResetChallenge()
{
    for (const Handle<Node>& fireworks : {fireworks0, fireworks1})
    {
        if (Node* node = fireworks.Get(); node != nullptr && node->ActiveSelf())
        {
            node->SetActive(false);
        }
    }
    ClearTurn();
    finalResult.clear();
    challengesResults.clear();
    challengesLeft.clear();
    playerSequence.clear();
    // Has to go back to 0 together with the results, since it is the index into them; a leftover
    // count would also make an unplayable match end in the final popup instead of the menu.
    challengeCount = 0;
    MatchStart();
    if (auto* ads = GetNode().GetComponent<AdsAssits>())
    {
        ads->ReloadRewardedVideo();
    }
}

void MultiLocalManager::EnableBoosters()
{
    const StageDO* stage = StageData();
    if (stage == nullptr)
    {
        return;
    }
    const std::vector<INGAMEBOOSTERTYPE>& listed = stage->InGameBoosters();
    const std::pair<INGAMEBOOSTERTYPE, int> packs[] = {
        {INGAMEBOOSTERTYPE::Eraser, stage->EraserBoosterStartPack()},
        {INGAMEBOOSTERTYPE::Rocket, stage->RocketBoosterStartPack()},
        {INGAMEBOOSTERTYPE::ColorHint, stage->HintBoosterStartPack()},
        {INGAMEBOOSTERTYPE::WildCard, stage->WildBoosterStartPack()},
    };
    for (const auto& [kind, pack] : packs)
    {
        BoosterButtonUI* button = BoosterButton(kind);
        if (button == nullptr)
        {
            continue;
        }
        if (std::find(listed.begin(), listed.end(), kind) == listed.end())
        {
            // A booster the stage does not list is hidden here, and the second loop does not bring
            // it back.
            button->GetNode().SetActive(false);
        }
        else if (HasBoosterPack())
        {
            if (Text* count = button->boosterCountText.Get())
            {
                // The count shown is the stage's own start pack, not what the player owns.
                count->text = std::to_string(pack);
            }
        }
    }
    for (INGAMEBOOSTERTYPE kind : listed)
    {
        // The eraser still gets its count above, but this method neither shows its button nor
        // makes it clickable.
        if (kind == INGAMEBOOSTERTYPE::Eraser)
        {
            continue;
        }
        if (BoosterButtonUI* button = BoosterButton(kind))
        {
            if (Button* face = button->boosterButton.Get())
            {
                face->SetInteractable(true);
            }
            button->GetNode().SetActive(true);
        }
    }
}
}
