#pragma once

#include "game/stage/Dynamic.h"

#include <string>
#include <vector>

namespace pq
{
// The capital, country and continent mechanic: each flag shows in its true colours and the
// palette offers text answers in the player's language, one of them right. Wrong answers are
// drawn from explicit lists that leave out whatever would also be right or read like the right
// answer. The rocket eliminates one wrong answer; the hint only spends. It runs no clock.
class DynamicDataButton : public Dynamic
{
public:
    bool allowBoosterRocket = true;
    bool allowBoosterWild = true;
    Handle<Node> correctButton;
    // The answers the rocket has eliminated in this attempt.
    std::vector<Handle<Node>> buttonsDestroyed;

    void OnStart() override;
    void PrepareGame() override;
    void WildCardBooster() override;
    void RocketBooster() override;
    // Spends one hint while a question is in play, and does nothing else.
    void HintBooster() override;
    void Reset() override;
    void CreateNextFlag() override;
    void ContinuePlaying() override;
    bool PreLoseAvaiable() const override;

    // Writes the answers of the current flag into the current palette; false (logged) when no
    // wrong answer can be drawn.
    bool SetupPalette();
    void PrepareNextFlag();
    void OnCorrectFlagButtonClick(Palette* palette, Node* button);
    void OnFakeFlagButtonClick(Palette* palette, Node* button);
    void RocketBoosterSwitchToOn() { allowBoosterRocket = true; }
    void WildBoosterSwitchToOn() { allowBoosterWild = true; }

private:
    // The wrong answers' texts for the current flag.
    std::vector<std::string> WrongAnswers(const FlagDO& shown, size_t count) const;
    bool Accepts(const Palette* palette) const;
    // Builds the next question that can be built; after the last one the run ends.
    bool BuildNextQuestion();
    void EndAfterLastQuestion(float loseDelay);
    // The answer shows the disabled-button picture, takes no taps and hides its text.
    void ShowEliminated(Node& button) const;
    // As ShowEliminated, with the destroyed-button effect, and the answer leaves the palette.
    void Eliminate(Palette& palette, Node& button) const;
    void DestroyPaletteAfter(float delay);
};
}
