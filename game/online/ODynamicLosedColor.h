#pragma once

#include "game/mechanics/PaintingFrame.h"
#include "game/online/ODynamic.h"

#include <string>
#include <vector>

namespace pq
{
class OnLineStageManager;
class UiImage;
struct ColorMapping;

// The online lost-colour race: each of the twelve shared flags shows its true colours except
// one lost region, drawn on each device, grey and the only region that takes a touch; the palette
// offers the lost colour among decoys. Wrong taps cost nothing but shake the flag (the first one
// of a flag shakes the opponent's too). The device that completes its flags first sets both
// finished-turn values, which ends both runs at once. A received pirate flag puts up to three
// extra flags, framed, into the run; they never count in the published score.
class ODynamicLosedColor : public ODynamic, public PaintingFrame
{
public:
    static constexpr int maxPiratesFlags = 3;

    // The template drawn over a pirate flag.
    std::string pirateFlagFrame = "OnLine/PirateFlagFrame";

    void OnStart() override;
    void OnFrame() override;
    void PrepareGame() override;
    void WildCardBooster() override;
    void HintBooster() override;
    void RocketBooster() override;
    void CreateNextFlag() override;
    // Right: the lost colour's button, then the lost region. Wrong: a decoy, then the region.
    std::vector<AutoPlayMove> AutoPlayMoves() const override;

    void SetupPaletteColors();
    void PrepareNextFlag();
    void PreparePirateFlag();

    // A flag stands that takes a touch: built, not completed and not exchanged.
    bool FlagPlaying() const { return flagInPlay; }
    bool FrontIsPirate() const { return frontIsPirate; }
    int CountPiratesFlags() const { return countPiratesFlags; }
    bool FlagIsShaked() const { return flagIsShaked; }

protected:
    // The end of the run on this device, once both finished-turn values are set.
    Routine WaitForOtherPlayers() override;

    Component& PaintingHost() const override { return const_cast<ODynamicLosedColor&>(*this); }
    bool PaintingPlays() const override;
    Palette* PaletteInPlay() const override;
    Flag* PaintedFlag() const override { return flagInPlay ? currentFlag.Get() : nullptr; }
    void PaintingDelay(std::function<void()> step, float seconds) override { LineTimeDelayer(std::move(step), seconds); }
    BoosterButtonUI* PaintingBoosterButton(INGAMEBOOSTERTYPE booster) const override;

private:
    // Watches both finished-turn values for the whole match; the first device to finish sets both.
    Routine WatchRace();
    void OnRightTouch(UiImage& region, Vec2 point);
    void OnWrongTouch(UiImage& region, Vec2 point);
    // The flag in play is done, by a touch or by the hint (which earns no colour point and shuts
    // no other gate).
    void CompleteCurrentFlag(UiImage* region, Color color, bool hinted);
    // What follows a completed flag: the next flag, a pirate flag, or the end of the run.
    void CompletionTail(bool completedPirate);
    void FinishRun();
    void ScheduleFlag(bool pirate);
    void LeavePlay();
    void DropPalette();
    // The lost region of the flag in play while it is still to paint.
    const ColorMapping* LostRegionToPaint() const;
    OnLineStageManager* Controller() const;

    std::vector<Color> flagColors;
    bool pirateFlagUsed = false;
    int countPiratesFlags = 0;
    bool flagIsShaked = false;
    // The flag at the front of the queue is a pirate flag; a wild flag replacing it keeps the mark.
    bool frontIsPirate = false;
    bool flagInPlay = false;
    // Counts scheduled flag steps, so that only the latest one builds a flag.
    int flagSteps = 0;
};
}
