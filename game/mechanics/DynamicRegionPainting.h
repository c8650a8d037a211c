#pragma once

#include "game/mechanics/DynamicPainting.h"

namespace pq
{
// The play that the one-colour and the one-zone mechanics share: a flag painted one region at a
// time, each palette made for one region still to paint. A right region is painted and, 0.5 s
// later, a new palette comes for the next one; a wrong touch fades back and, under Errors, costs
// a life. A finished flag makes room for the next after the next-flag delay; the stage ends
// when the flags or the lives run out. In the local match the turn's result is reported instead
// of saved. The two mechanics differ in their start colours, their palettes, the region the hint
// paints, the colours the rocket may take and their continue rule.
class DynamicRegionPainting : public DynamicPainting
{
public:
    void OnFrame() override;
    void PrepareGame() override;
    void WildCardBooster() override;
    void HintBooster() override;
    void Reset() override;
    void CreateNextFlag() override;
    void ContinuePlaying() override;

    void SetupPaletteColors() override = 0;
    void PrepareNextFlag();
    // The palette after a right region of an unfinished flag, for the flag it was drawn for.
    void GenerateNewPalette();

protected:
    // Whether the flag starts black (else grey).
    virtual bool StartsBlack() const = 0;
    // Draws the region the next palette is for, when the mechanic highlights one.
    virtual void SelectZone() {}
    // The region that the hint paints, or null.
    virtual const ColorMapping* HintRegion() const = 0;
    // Whether a new palette (or flag) empties the rocket's list of taken colours.
    virtual bool NewPaletteForgetsRocket() const = 0;
    // Where a wrong colour fades back to: the highlight (true) or the grey start (false).
    virtual bool FailsToHighlight() const = 0;
    // What the continue shows again of the flag.
    virtual void ShowFlagForContinue(Flag& flag) = 0;

    void OnRightRegion(UiImage& image, Color color) override;
    void OnWrongRegion(Flag& flag, UiImage& image) override;

private:
    void ColorSuccesBehaviour(UiImage* image, Color color);
    void OutOfLives();
    void BoosterHintEffect();
};
}
