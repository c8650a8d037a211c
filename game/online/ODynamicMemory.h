#pragma once

#include "game/mechanics/PaintingFrame.h"
#include "game/online/ODynamic.h"
#include "game/stage/RoundMemoryPopup.h"

namespace pq
{
class UiImage;

// The online memory mechanic: the twelve match flags in rounds of 2, 2, 4 and 4. Each round opens
// with a preview of its flags in their true colours, two seconds a flag under a count-down; then
// the flags come back one at a time in grey and the player repaints them from memory on the
// match's palette. A wrong region costs a life under `Errors`, sent to the opponent. Once the
// opponent is done, three seconds without a completed flag start a twenty-second count-down
// that ends the run. A pirate flag from the opponent comes once, in its frame, and never counts.
class ODynamicMemory : public ODynamic, public PaintingFrame, public RoundMemorySource
{
public:
    static constexpr int flagMemoryTime = 2;
    static constexpr double loseTime = 20;
    // The palettes that exist: "Palettes/Palette2" to "Palettes/Palette10".
    static constexpr int smallestPalette = 2;
    static constexpr int largestPalette = 10;

    void OnStart() override;
    void OnFrame() override;
    void PrepareGame() override;
    void WildCardBooster() override;
    void HintBooster() override;
    void RocketBooster() override;
    void Pause() override;
    void Resume() override;
    std::vector<AutoPlayMove> AutoPlayMoves() const override;

    const std::vector<FLAG_TYPE>& RoundFlags() const override { return flagsLeft; }
    bool TakeFirstPlay() override { return false; }

    // The flags of this round still to play and those of the rounds after it.
    int GetFlagsLeftInRounds() const;
    int CurrentRound() const { return currentRound; }
    Node* RoundMemoryPopupNode() const { return roundMemoryPopup.Get(); }
    bool PirateFlagUsed() const { return pirateFlagUsed; }
    // Whether the flag at the front of the queue is a pirate flag (a wild flag replacing it takes
    // over the mark).
    bool FrontIsPirate() const { return frontIsPirate; }
    // The flag open to touches, or null between flags, in a preview and after the run.
    Flag* FlagInPlay() const { return flagInPlay.Get(); }
    // The button count of a palette template named "PaletteN", else 0.
    static int ButtonsOf(PALETTE_TYPE palette);

protected:
    Component& PaintingHost() const override { return const_cast<ODynamicMemory&>(*this); }
    bool PaintingPlays() const override;
    Palette* PaletteInPlay() const override;
    Flag* PaintedFlag() const override { return FlagInPlay(); }
    void PaintingDelay(std::function<void()> step, float seconds) override { LineTimeDelayer(std::move(step), seconds); }
    BoosterButtonUI* PaintingBoosterButton(INGAMEBOOSTERTYPE booster) const override;

private:
    enum class NextKind
    {
        Match,
        Wild,
        Pirate,
    };

    Routine PrepareGameDelayed();
    void PrepareNextFlag(NextKind kind);
    void PrepareNextFlagAfter(NextKind kind);
    void CreatePaletteWild();
    void CreateCountedPalette(int colours);
    void SetupPaletteColors();
    void ColorSuccesBehaviour(UiImage* image, Color color);
    void OnWrongTouch(UiImage& image);
    void RoundEnd();
    // The run is lost with the flag in play: it leaves, the palette goes, the run ends.
    void LoseRun();
    void EndOwnRun();
    void LeaveFlag(Flag& flag);
    void DestroyPalette();
    double InactivitySeconds() const override { return loseTime; }
    bool InactivityStillCounts() const override { return InPlay(); }
    void LoseForInactivity() override;
    // Memory ends the opponent's run at no lives whatever the lose rule.
    bool OpponentDone() const override;
    // Play, or a pause of play: the inactivity rule goes on counting through a pause.
    bool InPlay() const;

    Handle<Node> roundMemoryPopup;
    Handle<Flag> flagInPlay;
    std::vector<Color> flagColors;
    bool pirateFlagUsed = false;
    bool frontIsPirate = false;
    bool pausedInPlay = false;
};
}
