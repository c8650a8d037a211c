#pragma once

#include "game/mechanics/PaintingFrame.h"
#include "game/online/ODynamic.h"

namespace pq
{
struct ColorMapping;

// The online play that the one-colour and the one-zone mechanics share, on the painting frame:
// a flag painted one region at a time from palettes made for one region still to paint. A right
// region is painted and a new palette follows 0.5 s later; a finished flag publishes the score
// and the next flag (or the one pirate flag a run takes) follows after the next-flag delay; a
// wrong region fades back and, under Errors, costs a life that is sent to the opponent. Once the
// opponent is done, three seconds without a finished flag start a twenty-second count-down that
// ends the run; it keeps counting through a pause, so a pause cannot hold the opponent's wait.
// The run ends once, when the flags, the lives or the time run out.
class ODynamicRegionPainting : public ODynamic, public PaintingFrame
{
public:
    static constexpr double loseTime = 20;
    static constexpr double newPaletteDelay = 0.5;

    void OnStart() override;
    void OnFrame() override;
    void PrepareGame() override;
    void WildCardBooster() override;
    void HintBooster() override;
    void RocketBooster() override;
    void CreateNextFlag() override;
    void Pause() override;
    // Right: the button of the colour the target region needs, then that region; wrong: a
    // button of another colour, then the same region.
    std::vector<AutoPlayMove> AutoPlayMoves() const override;

    virtual void SetupPaletteColors() = 0;
    // The next flag, or a pirate flag wearing the pirate frame, with its palette.
    void PrepareNextFlag(bool pirate = false);
    // The palette after a right region of an unfinished flag.
    void GenerateNewPalette();
    // A region painted right, by a touch or by the hint.
    void ColorSuccesBehaviour(UiImage* image, Color color);

    bool PirateFlagUsed() const { return pirateFlagUsed; }
    // The flag to play next or in play is a pirate flag (a wild flag replacing it takes the mark).
    bool FrontIsPirate() const { return frontIsPirate; }
    const std::vector<Color>& FlagColors() const { return flagColors; }
    Flag* FlagInPlay() const { return flagInPlay.Get(); }

protected:
    // Whether a flag starts black (else grey).
    virtual bool StartsBlack() const = 0;
    // Draws the region the next palette is for, when the mechanic highlights one.
    virtual void SelectZone() {}
    // The region that the hint paints and that a right move aims at, or null.
    virtual const ColorMapping* HintRegion() const = 0;
    // Whether a new palette empties the rocket's list of taken colours.
    virtual bool NewPaletteForgetsRocket() const = 0;
    // Where a wrong colour fades back to: the highlight (true) or the grey start (false).
    virtual bool FailsToHighlight() const = 0;
    // A pirate flag was put in front of the queue; `flagsWereLeft` tells whether match flags
    // remained. Nothing by default.
    virtual void AnnouncePirate(bool /*flagsWereLeft*/) {}

    Component& PaintingHost() const override { return const_cast<ODynamicRegionPainting&>(*this); }
    bool PaintingPlays() const override { return gameState == GAME_STATE::Playing && !RunEnded(); }
    Palette* PaletteInPlay() const override;
    Flag* PaintedFlag() const override { return flagInPlay.Get(); }
    void PaintingDelay(std::function<void()> step, float seconds) override { LineTimeDelayer(std::move(step), seconds); }
    BoosterButtonUI* PaintingBoosterButton(INGAMEBOOSTERTYPE booster) const override;
    void OnRightRegion(UiImage& image, Color color) override;
    void OnWrongRegion(Flag& flag, UiImage& image) override;

    // The true colours of the flag's regions, one entry per region, in region order.
    std::vector<Color> flagColors;
    bool pirateFlagUsed = false;

private:
    // The first queued flag built (regions painted with their start shade), with the pirate
    // frame when asked; flags built without regions are skipped, logged.
    void CreateFlag(bool pirate);
    void LoseByLives();
    double InactivitySeconds() const override { return loseTime; }
    bool InactivityStillCounts() const override { return InPlay() && !RunEnded(); }
    void LoseForInactivity() override;
    // Playing, or paused while playing: the inactivity rule counts in both.
    bool InPlay() const;
    // The flag in play leaves: it is remembered, and takes no touch any more.
    void LeavePlay(Flag& flag);
    void RemoveFirstFlagLeft();
    void DestroyCurrentPalette();
    void AttachPirateFrame(Flag& flag);

    Handle<Flag> flagInPlay;
    bool frontIsPirate = false;
    bool pausedWhilePlaying = false;
};
}
