#pragma once

#include "game/mechanics/DynamicPainting.h"
#include "game/stage/MultiFlagUI.h"

namespace pq
{
// The several-flags mechanic: each round puts its flags, grey, side by side in one panel under
// one banner of their names, with a palette of exactly their colours. Any region may be painted
// and repainted with any colour; nothing is judged touch by touch. The round is finished the
// moment every region of every flag shows its true colour, and all its flags count at once.
// Under Time the stage runs against the clock. The free single eraser clears every painted
// region that is not protected; the counted super eraser clears only the wrong ones and
// protects the right and the unpainted ones.
class DynamicMultiFlags : public DynamicPainting
{
public:
    // Rounds are cut to what a panel and the largest palette hold.
    static constexpr size_t maxPanelFlags = 4;
    static constexpr size_t maxPanelColors = 10;

    Handle<MultiFlagUI> multiFlagUI;
    std::vector<Handle<Flag>> currentsFlags;
    // Protected regions: the single eraser leaves them; a region may be protected more than once.
    std::vector<Handle<UiImage>> hintFlagsPainted;
    bool allowEraser = true;

    void OnStart() override;
    void OnFrame() override;
    void PrepareGame() override;
    void HintBooster() override;
    void EraserBooster() override;
    void SuperEraserBooster() override;
    void RocketBooster() override;
    void Reset() override;
    void CreatePalette() override;
    void CreateNextFlag() override;
    void ContinuePlaying() override;
    void ContinueAfterPause() override;
    void Pause() override;
    bool PreLoseAvaiable() const override;
    void Win() override;

    void PrepareNextFlag();
    void SetupPaletteColors() override;
    void UpdateFlagName() const;
    SCREENRATIO GetCurrentAspectRatio() const;
    bool AreAllFlagsCompletes() const;
    int GetFlagsLeftInRounds() const;
    bool IsSuperEraserAvaiable() const;
    void SuperEraserBoosterSwitchToOn() { allowEraser = true; }

private:
    void FlagSuccesBehaviour(Flag& flag, UiImage* region, Color color);
    void FinishRound();
    void TimeOut();
    void SuperEraserBoosterEffect();
    // Parks the flags of a finished panel in the memory group and removes the panel.
    void DestroyLastMultiFlagPanel(Handle<MultiFlagUI> panel, std::vector<Handle<Flag>> flags);
    // Cuts the round to what one panel and its palette hold, logged.
    void FitRound();
    void ProtectRegion(const ColorMapping& region);
    void Unprotect(const UiImage* image);
    bool IsProtected(const UiImage* image) const;
    void TriggerPanel(const char* trigger) const;
    // Every panel flag parked in the attempt's memory, untouchable and, when `grey`, shown grey
    // again; the painted colours stay recorded.
    void ParkPanelFlags(bool grey);
};
}
