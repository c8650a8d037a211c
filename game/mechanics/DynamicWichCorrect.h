#pragma once

#include "game/mechanics/DynamicPickFlag.h"

#include <utility>
#include <vector>

namespace pq
{
// The pick-the-correct-flag mechanic: the answers are copies of the named flag, one in its true
// colours and the others in wrong colourings prepared on its template. Under the clock rule the
// clock runs while playing, also between a pick and the next question. A retry asks the first
// round's flags in their stored order.
class DynamicWichCorrect : public DynamicPickFlag
{
public:
    // Each wrong copy not yet picked, with the index of its wrong colouring; a continue
    // re-applies them.
    std::vector<std::pair<Handle<Flag>, int>> fakeMapsPending;

    void OnFrame() override;

protected:
    bool CreateWrongCopies(PaletteWC& palette, const Flag& correct, const std::vector<size_t>& slots) override;
    bool AnswersAreOtherFlags() const override { return false; }
    Color HintColor() const override;
    float HintGateSeconds() const override { return 1.0f; }
    void RecolourCopiesForContinue() override;
    void ChooseRetryFlags() override;
    void OnCopyPicked(Flag& picked) override;

private:
    void TimeOut();
};
}
