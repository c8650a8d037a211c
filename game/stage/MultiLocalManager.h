#pragma once

#include "engine/assets/Image.h"
#include "game/data/StageDO.h"
#include "game/stage/MultiLocalSettings.h"
#include "game/stage/StageManager.h"

#include <memory>
#include <string>
#include <vector>

namespace pq
{
class UiImage;

// The controller of "MultiLocalGamePlayScene": one to four players take turns on one device
// through a sequence of challenges, each a level type with flags drawn afresh for it. It hosts
// one mechanic per turn on its own node, takes that mechanic's one turn report, removes it with
// everything the turn left on screen, and opens the turn, round result and final result popups.
// Each challenge plays a copy of its catalogue record, owned here; the match saves nothing.
class MultiLocalManager : public StageManager
{
public:
    static constexpr std::string_view menuScene = "MultiLocalMenuScene";
    // The time between a turn's report and the next popup.
    static constexpr float nextActionDelay = 0.6f;

    // Scene references, set by the scene's builder.
    std::shared_ptr<const Image> redPlayerSprite;
    std::shared_ptr<const Image> bluePlayerSprite;
    std::shared_ptr<const Image> yellowPlayerSprite;
    std::shared_ptr<const Image> greenPlayerSprite;
    Handle<UiImage> playerColorImage;
    std::string roundResultPopupTemplate = "Popups/RoundResultPopup";
    std::string finalResultPopupTemplate = "Popups/LocalMultiFinalResultPopup";

    void OnStart() override;
    void EnableBoosters() override;

    int CurrentPlayer() const { return playerSequence.empty() ? 1 : playerSequence.front(); }
    // The turn report of the mechanic in play; any other report is ignored.
    void FinishMultiplayerRound(const LocalMultiPlayerResult& result);
    const std::vector<LocalMultiPlayerChallengeResult>& ChallengesResults() const { return challengesResults; }
    const std::vector<LocalMultiPlayerResult>& FinalResult() const { return finalResult; }
    const std::vector<LEVELTYPE>& ChallengesLeft() const { return challengesLeft; }
    const std::vector<int>& PlayerSequence() const { return playerSequence; }
    int ChallengeCount() const { return challengeCount; }
    int FirstPlayer() const { return firstPlayer; }
    // Player 1 red, 2 green, 3 blue, any other yellow.
    std::shared_ptr<const Image> GetPlayerSprite(int playerId) const;

    // Retry: a new match with the same settings.
    void ResetChallenge();
    void SetupNextChallenge();
    void StartPlayerRound();
    void ShowFinalResult();
    void CalculateFinalResult();
    LEVELTYPE GenerateRandomLevelType();
    void AddRandomFlagToList(FLAG_DIFICULTY dificulty);

    // The level types a challenge can have, in the set-up's order, limited to those whose
    // mechanic this build has.
    static std::vector<LEVELTYPE> OfferedLevelTypes();
    // Most flags first; among equal counts the later entry first. Errors never rank.
    static void RankResults(std::vector<LocalMultiPlayerResult>& results);

private:
    void MatchStart();
    // The catalogue record of the next playable challenge made into this challenge's copy; false
    // when none is left.
    bool TakeNextChallengeRecord();
    void OpenTurnPopup();
    void ShowRoundResult();
    void ShowPlayer();
    // Removes the mechanic of the turn and whatever it left: flags, palette, name banner.
    void ClearTurn();

    std::vector<LocalMultiPlayerChallengeResult> challengesResults;
    std::vector<LocalMultiPlayerResult> finalResult;
    std::vector<LEVELTYPE> challengesLeft;
    std::vector<int> playerSequence;
    int challengeCount = 0;
    int firstPlayer = 1;
    // This challenge's copy of its record; the mechanics read it through StageData.
    StageDO challengeStage;
    bool turnInPlay = false;
};
}
