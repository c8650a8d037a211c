#pragma once

#include "game/mechanics/DynamicPainting.h"

#include <string_view>

namespace pq
{
class ComboBarUI;

// The combo-points mechanic, the score-attack stages: grey flags painted region by region, each
// right region raising the combo bar and scoring its level times 5, up to a cap per stage; under
// Time each right region also adds its level in seconds to a clock this mechanic runs. Stars and
// the win count finished flags. On the five league stages the best score is read and kept and
// losing the last life wins with the points scored; elsewhere no best is read or written.
class DynamicComboPoints : public DynamicPainting
{
public:
    static constexpr int defaultFlagPoints = 5;

    int score = 0;
    int maxScore = 0;
    bool maxScoreReach = false;

    int Score() const { return score; }
    std::optional<int> RankedScore() const override;

    void OnFrame() override;
    void PrepareGame() override;
    void WildCardBooster() override;
    void HintBooster() override;
    void Reset() override;
    void CreatePalette() override;
    void CreateNextFlag() override;
    void ContinuePlaying() override;
    bool PreLoseAvaiable() const override;
    void Win() override;

    void SetupPaletteColors() override;
    void PrepareNextFlag();
    int GetMaxScoreForLevel() const;
    // Stars by the first of the third, second and first targets that the score reaches.
    int CheckStars(int finishedFlags) const;
    // The five league stages, whose best score has its own stored key.
    static bool IsLeague(std::string_view stageId);

protected:
    bool IsRocketTarget(Color color) const override;

private:
    void ColorSuccesBehaviour(UiImage* image, Color color);
    void OnWrongRegion(Flag& flag, UiImage& image);
    void NextRound();
    void RunClock();
    void TimeOut();
    // The attempt keeps only its latest played flag: an older one is destroyed.
    void KeepLatestInMemory(Flag* flag);
    ComboBarUI* ComboBar() const;
};
}
