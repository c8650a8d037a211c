#pragma once

#include "game/stage/Dynamic.h"

#include <vector>

namespace pq
{
class PaletteWC;

// The frame of the two pick-the-flag mechanics: each flag of the stage is one question whose
// answers are flag copies in the holders of a `PaletteWC`, one of them right. It builds the
// questions, judges the picks by lose rule and answer count, ends the run, and runs the hint,
// the wild card, the continue, the pause and the retry. Every delayed step acts on the palette
// and copy of the question it was started for, and from an answered question to the next one
// neither a pick nor a booster acts.
class DynamicPickFlag : public Dynamic
{
public:
    // The wrong copies of the current question still in play.
    std::vector<Handle<Flag>> fakeFlags;
    Handle<Node> correctButton;
    bool allowBoosterWild = true;
    bool allowBoosterHint = true;

    void OnStart() override;
    void PrepareGame() override;
    void WildCardBooster() override;
    void HintBooster() override;
    // Spends one rocket while a question is in play, and does nothing else.
    void RocketBooster() override;
    void Reset() override;
    void ContinuePlaying() override;
    void ContinueAfterPause() override;
    void Pause() override;
    bool PreLoseAvaiable() const override;
    void Win() override;

    // Builds the question of the first flag left; false (logged) when it cannot be built.
    bool SetupPalette();
    void OnCorrectFlagButtonClick(Palette* palette);
    void OnFakeFlagButtonClick(Palette* palette, Flag* flag, Node* flagButton);
    bool MemoryHasType(FLAG_TYPE flagType) const;
    // Removes the current palette `delay` seconds from now; the pick-the-correct-flag mechanic
    // then parks the question's correct copy in the flag memory group.
    void DestroyPaletteWithDelay(float delay);
    // Deactivates the current flag and moves it into the flag memory group.
    void DisableLastFlag();
    void HintBoosterSwitchToOn() { allowBoosterHint = true; }
    void WildBoosterSwitchToOn() { allowBoosterWild = true; }
    PaletteWC* AnswerPalette() const;

protected:
    // The wrong copies of the question: the same flag in wrong colourings, or other flags.
    // `slots` are the answer indices of the wrong copies, in order; false (logged) when they
    // cannot be made.
    virtual bool CreateWrongCopies(PaletteWC& palette, const Flag& correct, const std::vector<size_t>& slots) = 0;
    // True when the wrong answers are other flags in their true colours.
    virtual bool AnswersAreOtherFlags() const = 0;
    virtual Color HintColor() const = 0;
    virtual float HintGateSeconds() const = 0;
    // The colours a continue gives the copies back.
    virtual void RecolourCopiesForContinue() = 0;
    // The first round's flags for a retry; by default those the retry drew.
    virtual void ChooseRetryFlags() {}
    // The flag types the next question will show, whose images are decoded ahead.
    virtual std::vector<FLAG_TYPE> FlagsOfNextQuestion();
    // A wrong answer was tapped.
    virtual void OnCopyPicked(Flag& /*picked*/) {}

    // Creates a copy of `flagType` in answer holder `index`, behind its button.
    Flag* CreateCopy(PaletteWC& palette, size_t index, FLAG_TYPE flagType);
    // Binds answer `index` to a wrong pick of `copy`.
    void BindWrongAnswer(PaletteWC& palette, size_t index, Flag* copy);
    void ForgetFake(const Flag* copy);

private:
    void OnWrongPickTwoAnswers(Flag& picked);
    void OnWrongPickFourAnswers(Flag& picked);
    void OnLivesOutFourAnswers(PaletteWC& palette, Flag& picked, Node& button);
    // What follows the last question, answered right or lost.
    void EndAfterLastQuestion();
    void NextQuestionAfter(float delay);
    // Builds the next question that can be built; after the last one the run ends.
    bool BuildNextQuestion();
    void LoseAfterPickDelay();
    void SetAnswersTakeTaps(bool value) const;
    void ParticlesOver(const Flag& copy, bool stopAtGrey) const;
    void Fade(Flag* copy) const;
    void RecordCurrentByType();
    void Park(Flag& flag);

    // Copies moved into the flag memory group; a retry removes them.
    std::vector<Handle<Flag>> parkedCopies;
    // Set by a retry until its first question is built.
    bool retrying = false;
};
}
