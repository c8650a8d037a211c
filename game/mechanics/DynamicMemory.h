#pragma once

#include "engine/core/Math.h"
#include "game/mechanics/DynamicPainting.h"
#include "game/stage/RoundMemoryPopup.h"

#include <vector>

namespace pq
{
class UiImage;

// The memory mechanic: each round opens with the round popup showing its flags in their true
// colours for two seconds a flag under the header count-down; then the flags come back one at a
// time in grey with a palette of exactly their colours, repainted by touches on the flag in
// play. It takes the stage's booster pack itself when the first round's play begins and shows
// the booster bar after every memorise phase. It runs no clock and reports no local turn.
class DynamicMemory : public DynamicPainting, public RoundMemorySource
{
public:
    static constexpr int flagMemoryTime = 2;

    Handle<Node> roundMemoryPopup;
    bool isFirstPlay = true;

    void OnStart() override;
    void OnFrame() override;
    void PrepareGame() override;
    void WildCardBooster() override;
    void HintBooster() override;
    void Reset() override;
    void CreatePalette() override;
    void CreateNextFlag() override;
    void ContinuePlaying() override;
    void ContinueAfterPause() override;
    bool PreLoseAvaiable() const override;

    const std::vector<FLAG_TYPE>& RoundFlags() const override { return flagsLeft; }
    bool TakeFirstPlay() override;

    void PrepareNextFlag();
    void SetupPaletteColors() override;
    // The flags still to play in this round and in the rounds after it.
    int GetFlagsLeftInRounds() const;

protected:
    // Decoys, and flag colours already painted everywhere they belong.
    bool IsRocketTarget(Color color) const override;

private:
    Routine PrepareGameDelayed();
    Routine AddBoosterWhenStart();
    void ColorSuccesBehaviour(UiImage* image, Color color);
    void OnWrongTouch(UiImage& image);
    void LivesOut();
    void CloseRoundPopup();

    // Set while the base's retry runs, whose PrepareGame only reads the lose rule here.
    bool resetting = false;
};
}
