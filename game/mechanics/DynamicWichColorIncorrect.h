#pragma once

#include "game/mechanics/DynamicPainting.h"
#include "game/stage/ColorFakeMap.h"

namespace pq
{
// The spot-the-wrong-colour mechanic: each flag shows its true colours but one region, drawn at
// random, in a wrong colour; there is no palette. One tap per flag: on the wrong region it
// corrects it and finishes the flag, anywhere else on the flag it gives the flag up (and under
// Errors costs a life). The hint corrects the wrong region; the wild card exchanges the flag;
// the rocket and super eraser only spend.
class DynamicWichColorIncorrect : public DynamicPainting
{
public:
    ColorFakeMap incorrectMap;

    void OnStart() override;
    void OnFrame() override;
    void PrepareGame() override;
    void WildCardBooster() override;
    void HintBooster() override;
    void RocketBooster() override;
    void Reset() override;
    void CreateNextFlag() override;
    void ContinuePlaying() override;
    bool PreLoseAvaiable() const override;

private:
    void ColorSuccesBehaviour(UiImage* image, Color color);
    void OnOtherRegion(Flag& flag);
    // The next flag after the delay, or the end of the stage when none is left.
    void AfterFlag(bool loseAtOnce);
    void ScheduleNextFlag();
    // The wrong region while it still shows its wrong colour.
    const ColorMapping* WrongRegionToCorrect() const;
};
}
