#pragma once

#include "game/online/ODynamic.h"

#include <span>

namespace pq
{
class Button;

// The online which-flag mechanic: a flag's name and four flags on a four-answer palette; the
// player picks the named one. A wrong pick costs a life under `Errors`; a received pirate flag
// makes the player answer up to three extra flags; once the opponent is done, three idle seconds
// start a ten-second count-down that ends the run.
class ODynamicWichFlag : public ODynamic
{
public:
    static constexpr double loseTime = 10;
    static constexpr int maxPiratesFlags = 3;
    static constexpr double boosterGate = 1;
    static constexpr double paletteDestroyDelay = 0.6;

    void OnStart() override;
    void OnFrame() override;
    void PrepareGame() override;
    void WildCardBooster() override;
    void HintBooster() override;

    void SetupPalette(bool pirate);
    void OnCorrectFlagButtonClick();
    void OnFakeFlagButtonClick(Flag* decoy, Node* button);
    // One tap on each answer still taking taps: the named flag's right, each decoy's wrong.
    std::vector<AutoPlayMove> AutoPlayMoves() const override;

    // Flags that look alike at the size they are offered; neither is a decoy of the other.
    static bool LookAlike(FLAG_TYPE a, FLAG_TYPE b);
    static std::span<const std::pair<FLAG_TYPE, FLAG_TYPE>> LookAlikePairs();

    int CountPiratesFlags() const { return countPiratesFlags; }
    const std::vector<Handle<Flag>>& FakeFlags() const { return fakeFlags; }
    Node* CorrectButton() const { return correctButton.Get(); }
    bool FrontIsPirate() const { return frontIsPirate; }

private:
    void DisableLastFlag();
    std::optional<FLAG_TYPE> GenerateRandomFlag(std::span<const FLAG_TYPE> chosen);
    void DestroyPaletteWithDelay(double seconds);
    void DisableAllButtons();
    void GreyEverything();
    void NextQuestion(bool pirate, double delay);
    void LoseRun();
    double InactivitySeconds() const override { return loseTime; }
    bool InactivityStillCounts() const override { return gameState == GAME_STATE::Playing && !RunEnded(); }
    void LoseForInactivity() override;
    // Opens a gate again after its second.
    void Reopen(bool ODynamicWichFlag::*gate);

    bool allowBoosterWild = true;
    bool allowBoosterHint = true;
    bool pirateFlagUsed = false;
    int countPiratesFlags = 0;
    // Whether the flag at the front of the queue is a pirate flag (a wild flag replacing it
    // takes over the mark).
    bool frontIsPirate = false;
    std::vector<Handle<Flag>> fakeFlags;
    Handle<Node> correctButton;
};
}
