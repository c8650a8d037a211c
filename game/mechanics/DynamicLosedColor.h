#pragma once

#include "engine/core/Math.h"
#include "game/stage/Dynamic.h"

#include <vector>

namespace pq
{
class Node;
class UiImage;

// The lost-colour mechanic: each flag shows its true colours except its lost region, grey and
// the only region that takes a touch; the palette offers the lost colour among decoys that are
// neither the flag's colours nor its exceptions. One touch per flag: right finishes the flag,
// wrong gives it up (and under Errors costs a life). It also carries the touch-painting frame
// (colour choice, the touch test of each frame) and the hint, rocket and wild-card boosters,
// each behind a gate that a use shuts for a second.
class DynamicLosedColor : public Dynamic
{
public:
    std::vector<Color> paletteColors;
    Color currentColor = Color::Clear();
    bool allowBoosterHint = true;
    bool allowBoosterRocket = true;
    bool allowBoosterWild = true;
    // Colours the rocket took off the palette; offered to it again once none is left to take.
    std::vector<Color> colorsDestroyed;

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

    Color CurrentColor() const { return currentColor; }
    // The palette of "w1s1", built by its tutorial: play starts here on that stage.
    void CreatePaletteTutorial();
    void SetupPaletteColors();
    void ResetCurrentColor() { currentColor = Color::Clear(); }
    void OnClickColorButton(Color color, Node& colorButton);
    void PrepareNextFlag();
    bool IsRocketBoosterAllowed() const;

    void HintBoosterSwitchToOn() { allowBoosterHint = true; }
    void RocketBoosterSwitchToOn() { allowBoosterRocket = true; }
    void WildBoosterSwitchToOn() { allowBoosterWild = true; }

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
    void ShutGatesAfterFlag();
    void BoosterHintEffect();
    void ColorSuccesBehaviour(UiImage* image, Color color);
    void RocketBoosterEffect();
    // Palette buttons whose colour is neither destroyed before nor a colour of the flag.
    std::vector<Node*> RocketCandidates(const std::vector<Color>& flagColorsNow) const;
    void StartCoolDown(INGAMEBOOSTERTYPE booster) const;
};
}
