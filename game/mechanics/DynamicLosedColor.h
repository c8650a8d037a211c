#pragma once

#include "engine/core/Math.h"
#include "game/mechanics/DynamicPainting.h"

#include <vector>

namespace pq
{
class Flag;
class Node;
class UiImage;

// The lost-colour mechanic: each flag shows its true colours except its lost region, grey and
// the only region that takes a touch; the palette offers the lost colour among decoys that are
// neither the flag's colours nor its exceptions. One touch per flag: right finishes the flag,
// wrong gives it up (and under Errors costs a life). The hint paints the lost region, the rocket
// takes a decoy, the wild card exchanges the flag.
class DynamicLosedColor : public DynamicPainting
{
public:
    void OnStart() override;
    void OnFrame() override;
    void PrepareGame() override;
    void WildCardBooster() override;
    void HintBooster() override;
    void Reset() override;
    void CreateNextFlag() override;
    void ContinuePlaying() override;
    bool PreLoseAvaiable() const override;

    // The palette of "w1s1", built by its tutorial: play starts here on that stage. Nothing is
    // built while a palette stands.
    bool CreatePaletteTutorial() override;
    void SetupPaletteColors() override;
    void PrepareNextFlag();

    // The lost region of a flag while it is still to paint; none for no flag or a complete one.
    static const ColorMapping* LostRegionToPaint(const Flag* flag);
    // A palette of `buttons` colours: the flag's lost colour among decoys that are neither its
    // colours nor its exceptions, shuffled.
    static std::vector<Color> LostColorPalette(const Flag& flag, const std::vector<Color>& flagColors, int buttons);

private:
    void OnRightTouch(UiImage& region, Vec2 touch);
    void OnWrongTouch(UiImage& region, Vec2 touch);
    void ErrorsConditionBehavior();
    void NoneConditionBehavior();
    void TimeConditionBehavior();
    // The finished flag's bookkeeping, shared by a right touch and the hint (which earns no
    // colour point).
    void FinishFlag(bool hinted);
    // What follows a finished flag: the next one, or the end of the stage.
    void AfterFinishedFlag();
    // Hides the given-up flag with its colours reset and takes it out of the list.
    void GiveUpCurrentFlag();
    void ScheduleNextFlag();
    void ScheduleLose();
    void BoosterHintEffect();
    void ColorSuccesBehaviour(UiImage* image, Color color);
};
}
