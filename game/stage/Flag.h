#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiImage.h"
#include "game/data/FlagDO.h"
#include "game/data/GameEnumerations.h"
#include "game/data/PaintedFlag.h"
#include "game/stage/ColorFakeMap.h"
#include "game/stage/ColorMapping.h"
#include "game/stage/FakeMappings.h"

#include <memory>
#include <optional>
#include <vector>

namespace pq
{
class Animator;

// One flag on screen, on the root of a "Flags/<name>" template: its regions with their true and
// painted colours, the colours never offered as decoys, the lost region and the prepared wrong
// colourings. It answers the mechanics' colour questions and runs every colour set-up, the
// short colour fades and the timed exits; fades and exits are routines of this component and
// end with it. Only shown colours change at run time unless an operation says otherwise.
class Flag : public Component
{
public:
    // A fade holds its start for this long before it moves.
    static constexpr double fadeDelay = 0.185;
    // Exits deactivate or destroy the flag this long after their animation trigger.
    static constexpr double exitDelay = 1.0;
    // The lost region waits in this opaque neutral grey: darker than the library's light grey and
    // white, lighter than its darks, and far from the stage's blue, so it never reads as painted.
    static constexpr Color unpaintedColor{128, 128, 128, 255};

    FLAG_TYPE flagType = FLAG_TYPE::Abkhazia;
    std::vector<ColorMapping> colorMap;
    std::vector<Color> colorsExceptions;
    Handle<UiImage> losedColorImage;
    std::vector<FakeMappings> fakeMaps;

    void OnCreate() override;

    // The localised record, or when the chosen language lacks this flag a stand-in that names
    // the flag by its enumeration name (logged once), so callers never meet a missing record.
    const FlagDO& FlagData() const;
    bool HasLocalizedData() const;
    std::vector<ColorMapping>& ColorMap() { return colorMap; }
    const std::vector<ColorMapping>& ColorMap() const { return colorMap; }
    const std::vector<Color>& ColorsExceptions() const { return colorsExceptions; }
    const std::vector<FakeMappings>& FakeMaps() const { return fakeMaps; }
    // What the save store keeps of an avatar flag: the type and, per region in order, the name
    // of its image object and its painted colour.
    PaintedFlag ToPaintedFlag() const;

    // Colour queries; none changes anything.
    std::vector<Color> GetFlagColors() const;
    std::vector<Color> GetAllFlagColors() const;
    std::optional<Color> GetRealColor(const UiImage* image) const;
    std::optional<Color> GetLosedColor() const;
    const ColorMapping* GetIncorrectMap() const;
    bool IsCorrectTheColor(const UiImage* image, Color color) const;
    bool IsFlagComplete() const;
    // Completion if the pending touch of `color` on `image` were right: that region is judged by
    // the colour, every other one by its painted colour.
    bool IsFlagComplete(const UiImage* image, Color color) const;
    bool IsPaintedWithStartColor(const UiImage* image) const;
    bool AllColorsColored() const;

    // Whole-flag set-ups.
    void SetupStartColor(bool blackScale);
    void SetupCorrectColor();
    void SetupFlagForLosedColorDynamic();
    void SetupFlagForOLosedColorDynamic();
    void SetupFlagIncorrectColorDynamic();
    void SetupFlagForWichCorrectDynamic(int fakeMapIndex);
    void SetupFlagForRandomAvatar(int fakeMapIndex);
    void SetupAllColorsAfterFail();
    void SetupFlagForContinue();
    void SetupFlagForContinueMultiFlags();
    void SetupFlagForContinueOneByFull(const ColorFakeMap& highLigthedMap);
    void SetupFlagForContinueIncorrect(const ColorFakeMap& incorrectMap);

    // One-region painting.
    void SetupStartColorForSingle(UiImage* image);
    void SetupColor(UiImage* image, Color color);
    void SetupColorDirectly(UiImage* image, Color color);
    void SetupColorAfterSucces(UiImage* image, Color color);
    void SetupColorAfterCorrection(UiImage* image, Color color);
    void SetupColorAfterFail(UiImage* image, Color color, bool remark);

    // Touch colliders of the regions' image objects.
    void DisableAllColliders();
    void EnableAllColliders();
    void EnableColliders(UiImage* image);

    // Leaving the screen.
    void DisableFlag();
    void DisableFlagAfterSucces();
    void DisableFlagAndClearColors();
    void DestroyFlag();

private:
    ColorMapping* RegionOf(const UiImage* image);
    const ColorMapping* RegionOf(const UiImage* image) const;
    // The grey (or black) start colour of region `index`.
    Color StartColorOfRegion(size_t index, bool black) const;
    Color GetStartColorForSingle(const UiImage* image) const;
    Color HighlightColor() const;
    static void Show(const Handle<UiImage>& image, Color color);
    static void SetColliders(const UiImage* image, bool enabled);

    void StartFade(UiImage* image, Color start, Color target);
    Routine LerpColor(Handle<UiImage> image, Color start, Color target);
    void Leave(const char* trigger, bool clearColors);
    Routine LeaveAfterDelay(bool clearColors);
    Animator* GetAnimator() const;
    void ResolveFlagData() const;

    mutable bool flagDataResolved = false;
    mutable std::shared_ptr<const FlagDO> flagDO;
    mutable FlagDO missingFlagDO;
    mutable bool startColorWarned = false;
};
}
