#pragma once

#include "engine/json/JsonRecord.h"
#include "game/data/GameEnumerations.h"

#include <string>
#include <vector>

namespace pq
{
// The lose rule of a stage: the time limit in seconds under Time, the number of lives under
// Errors, unused under None.
struct LoseCondition
{
    LOSECONDITION condition = LOSECONDITION::Time;
    int amountCondition = 0;
    PQ_RECORD(condition, amountCondition)

    LOSECONDITION Condition() const { return condition; }
    int AmountCondition() const { return amountCondition; }
    void SetAmountCondition(int value) { amountCondition = value; }
};

// One round of a stage: its flags in play order (the label is read by nothing).
struct RoundDO
{
    std::string roundName;
    std::vector<FLAG_TYPE> flags;
    PQ_RECORD(roundName, flags)

    const std::vector<FLAG_TYPE>& Flags() const { return flags; }
    void SetFlags(std::vector<FLAG_TYPE> value) { flags = std::move(value); }
};

// One star target: the number of flags completed in one attempt that earns the star.
struct StarDO
{
    int targetStar = 0;
    PQ_RECORD(targetStar)

    int TargetStar() const { return targetStar; }
};

// One stage of the catalogue, read from one packaged text. A record is shared by everyone who
// holds it for the whole run; the one change a run makes to it is the round order.
// Three star targets make a campaign stage, one a special mission, none a league or named stage.
struct StageDO
{
    std::string id;
    int number = 0;
    std::string name;
    std::vector<std::string> previousLevels;
    LEVELTYPE levelType = LEVELTYPE::Basic;
    PALETTE_TYPE palette = PALETTE_TYPE::Palette2;
    std::vector<RoundDO> flagsRounds;
    bool randomizeFlags = false;
    bool randomizeRounds = false;
    LoseCondition loseCondition;
    bool ranked = false;
    bool localMultiplayer = false;
    std::vector<StarDO> stars;
    std::vector<INGAMEBOOSTERTYPE> inGameBoosters;
    int hintBoosterStartPack = 0;
    int rocketBoosterStartPack = 0;
    int wildBoosterStartPack = 0;
    int eraserBoosterStartPack = 0;
    std::string tip;
    PQ_RECORD(id, number, name, previousLevels, levelType, palette, flagsRounds, randomizeFlags, randomizeRounds,
        loseCondition, ranked, localMultiplayer, stars, inGameBoosters, hintBoosterStartPack, rocketBoosterStartPack,
        wildBoosterStartPack, eraserBoosterStartPack, tip)

    const std::string& Id() const { return id; }
    int Number() const { return number; }
    const std::string& Name() const { return name; }
    const std::vector<std::string>& PreviousLevels() const { return previousLevels; }
    LEVELTYPE LevelType() const { return levelType; }
    PALETTE_TYPE Palette() const { return palette; }
    const std::vector<RoundDO>& FlagsRounds() const { return flagsRounds; }
    void SetFlagsRounds(std::vector<RoundDO> value) { flagsRounds = std::move(value); }
    int Rounds() const { return static_cast<int>(flagsRounds.size()); }
    bool RandomizeFlags() const { return randomizeFlags; }
    bool RandomizeRounds() const { return randomizeRounds; }
    const LoseCondition& LoseCondiditon() const { return loseCondition; }
    LoseCondition& LoseCondiditon() { return loseCondition; }
    bool Ranked() const { return ranked; }
    bool LocalMultiplayer() const { return localMultiplayer; }
    const std::vector<StarDO>& Stars() const { return stars; }
    const std::vector<INGAMEBOOSTERTYPE>& InGameBoosters() const { return inGameBoosters; }
    int HintBoosterStartPack() const { return hintBoosterStartPack; }
    int RocketBoosterStartPack() const { return rocketBoosterStartPack; }
    int WildBoosterStartPack() const { return wildBoosterStartPack; }
    int EraserBoosterStartPack() const { return eraserBoosterStartPack; }
};
}
