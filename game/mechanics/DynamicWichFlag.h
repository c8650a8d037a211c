#pragma once

#include "game/mechanics/DynamicPickFlag.h"

namespace pq
{
// The pick-the-named-flag mechanic: the answers are the named flag and other flags, all in their
// true colours. The other flags are drawn among those with flag data that are not still to be
// asked in the round, never the named flag's picture twin. It runs no clock.
class DynamicWichFlag : public DynamicPickFlag
{
protected:
    bool CreateWrongCopies(PaletteWC& palette, const Flag& correct, const std::vector<size_t>& slots) override;
    bool AnswersAreOtherFlags() const override { return true; }
    Color HintColor() const override;
    float HintGateSeconds() const override { return 1.5f; }
    void RecolourCopiesForContinue() override;
    // Draws the next question's other flags now, so that their images can be decoded ahead.
    std::vector<FLAG_TYPE> FlagsOfNextQuestion() override;

private:
    std::vector<FLAG_TYPE> DrawOtherFlags(FLAG_TYPE named, size_t count) const;

    // The other flags drawn ahead for the named flag `drawnFor`.
    std::vector<FLAG_TYPE> drawnAhead;
    FLAG_TYPE drawnFor = FLAG_TYPE::Abkhazia;
};
}
