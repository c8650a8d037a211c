/*
 * Paints one flag on screen and judges its colours. Each region in colorMap carries three colours:
 * its true one (color), the one last given to it (targetedColor) and the one its image shows,
 * which can lag behind during a fade. The Setup methods write some of these, the checks compare
 * them, and which pair a check reads decides whether a running fade affects it. Fades and exits
 * are routines on the flag's own node, so they need it active. Leaving plays an animator trigger,
 * waits exitDelay, stops the remaining fades and deactivates the node.
 */
#include "game/stage/Flag.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "game/data/ColorLibrary.h"
#include "game/data/LocalizationManager.h"

#include <algorithm>

namespace pq
{
namespace
{
// Used only when the colour library is missing or too short, so a flag still shows its regions.
constexpr Color fallbackGrey{160, 160, 160, 255};
constexpr Color fallbackBlack{60, 60, 60, 255};
constexpr Color fallbackHighlight{220, 220, 220, 255};

// One step of a fade: each channel moves by the fraction t of what is left, the fraction of a
// unit dropped, so a step never overshoots and t = 1 lands on the target.
Color StepToward(Color current, Color target, float t)
{
    // The cast cuts towards zero, so rising and falling channels end differently: 200 to 199 at t
    // = 0.5 gives 199.5 and lands on 199, while 199 to 200 gives the same 199.5 and stays at 199.
    // A rising channel may therefore arrive only when the caller lets t reach 1.
    auto channel = [t](uint8_t from, uint8_t to) {
        return static_cast<uint8_t>(static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t);
    };
    return {channel(current.r, target.r), channel(current.g, target.g), channel(current.b, target.b),
        channel(current.a, target.a)};
}

// A colour that differs from the given one in every colour channel.
Color Opposite(Color color)
{
    // 255 is odd, so no channel can equal its own complement: even 127 becomes 128. Alpha is kept,
    // so the region stays as opaque as before.
    return {static_cast<uint8_t>(255 - color.r), static_cast<uint8_t>(255 - color.g), static_cast<uint8_t>(255 - color.b),
        color.a};
}
}

void Flag::OnCreate()
{
    ResolveFlagData();
}

// Looks the flag's data up once and keeps the outcome, found or not. It is const and called from
// the accessors too, so they also work before OnCreate has run. A later change of language does
// not refresh the result.
void Flag::ResolveFlagData() const
{
    if (flagDataResolved)
    {
        return;
    }
    // Set before the lookup, so a failed one is neither repeated nor logged again on each access.
    flagDataResolved = true;
    const LocalizationManager* localization = GetDevice().Instance<LocalizationManager>();
    if (localization != nullptr && IsValidEnum(flagType))
    {
        flagDO = localization->GetFlagData(flagType);
    }
    if (flagDO == nullptr)
    {
        // An invalid flagType has no enum name to read, hence the check before EnumName.
        const std::string name(IsValidEnum(flagType) ? EnumName(flagType) : std::string_view("UnknownFlag"));
        missingFlagDO = FlagDO(flagType, name, "", FLAG_CONTINENT::None);
        Log::Warning("Flag \"", name, "\": ", localization == nullptr ? "no localisation manager" : "no flag data in the chosen language",
            "; the flag is named \"", name, "\"");
    }
}

const FlagDO& Flag::FlagData() const
{
    ResolveFlagData();
    return flagDO != nullptr ? *flagDO : missingFlagDO;
}

bool Flag::HasLocalizedData() const
{
    ResolveFlagData();
    return flagDO != nullptr;
}

// Records targetedColor rather than the shown colour, so a fade still running does not alter the
// result. A region whose image is gone still gets an entry, with an empty name, which keeps the
// entries in step with colorMap.
PaintedFlag Flag::ToPaintedFlag() const
{
    PaintedFlag painted;
    painted.flagType = flagType;
    for (const ColorMapping& region : colorMap)
    {
        const UiImage* image = region.image.Get();
        painted.regions.push_back({image != nullptr ? image->GetNode().Name() : std::string(), region.targetedColor});
    }
    return painted;
}

ColorMapping* Flag::RegionOf(const UiImage* image)
{
    // Casting const away is sound here because this overload runs only on a non-const flag.
    return const_cast<ColorMapping*>(std::as_const(*this).RegionOf(image));
}

// Returns the first region that uses the image, or null. The pointer leads into colorMap, so it
// must not be kept across a change of that vector's size.
const ColorMapping* Flag::RegionOf(const UiImage* image) const
{
    // Without this check a null image would match a region whose own image is gone, since both
    // sides would compare as null.
    if (image == nullptr)
    {
        return nullptr;
    }
    for (const ColorMapping& region : colorMap)
    {
        if (region.image.Get() == image)
        {
            return &region;
        }
    }
    return nullptr;
}

// The shade depends only on the region's index and the scale, so repeated calls agree; the checks
// for unpainted regions compare against it and rely on that.
Color Flag::StartColorOfRegion(size_t index, bool black) const
{
    const ColorLibrary* library = GetDevice().Instance<ColorLibrary>();
    const std::vector<Color>* scale = library == nullptr ? nullptr : (black ? &library->blackScale : &library->greyScale);
    if (scale != nullptr && index < scale->size())
    {
        return (*scale)[index];
    }
    // One message per flag is enough: this is reached for each region beyond the scale, and again
    // by every check that asks for a start shade.
    if (!startColorWarned)
    {
        startColorWarned = true;
        if (library == nullptr)
        {
            Log::Error("Flag \"", FlagData().Name(), "\": no colour library; its regions start in a plain shade");
        }
        else
        {
            Log::Error("Flag \"", FlagData().Name(), "\": the colour library has ", scale->size(), " start shades for ",
                colorMap.size(), " regions; the shades repeat");
        }
    }
    if (scale != nullptr && !scale->empty())
    {
        // Wraps around the scale: with 3 shades, region 4 takes shade 4 % 3 = 1, the same as
        // region 1.
        return (*scale)[index % scale->size()];
    }
    return black ? fallbackBlack : fallbackGrey;
}

// Answers from the grey scale, also when the flag was set up with the black one. An image that is
// no region of this flag gives Clear.
Color Flag::GetStartColorForSingle(const UiImage* image) const
{
    const ColorMapping* region = RegionOf(image);
    if (region == nullptr)
    {
        return Color::Clear();
    }
    // RegionOf returns an element of colorMap, so its distance from the start of the vector is the
    // region's index.
    return StartColorOfRegion(static_cast<size_t>(region - colorMap.data()), false);
}

Color Flag::HighlightColor() const
{
    const ColorLibrary* library = GetDevice().Instance<ColorLibrary>();
    return library != nullptr ? library->selectedZoneColor : fallbackHighlight;
}

void Flag::Show(const Handle<UiImage>& image, Color color)
{
    if (UiImage* shown = image.Get())
    {
        shown->color = color;
    }
}

// Switches every Collider2D on the image's node, since a region may have several. Null is
// accepted, so callers can pass an image that may be gone.
void Flag::SetColliders(const UiImage* image, bool enabled)
{
    if (image == nullptr)
    {
        return;
    }
    for (Collider2D* collider : image->GetNode().GetComponents<Collider2D>())
    {
        collider->SetEnabled(enabled);
    }
}

// Keeps the order of first appearance: regions of red, white, red give red, white, where
// GetAllFlagColors gives all three.
std::vector<Color> Flag::GetFlagColors() const
{
    std::vector<Color> distinct;
    for (const ColorMapping& region : colorMap)
    {
        if (!Contains(distinct, region.color))
        {
            distinct.push_back(region.color);
        }
    }
    return distinct;
}

std::vector<Color> Flag::GetAllFlagColors() const
{
    std::vector<Color> all;
    all.reserve(colorMap.size());
    for (const ColorMapping& region : colorMap)
    {
        all.push_back(region.color);
    }
    return all;
}

std::optional<Color> Flag::GetRealColor(const UiImage* image) const
{
    const ColorMapping* region = RegionOf(image);
    return region != nullptr ? std::optional<Color>(region->color) : std::nullopt;
}

// Empty when no lost region is set or its image does not belong to this flag.
std::optional<Color> Flag::GetLosedColor() const
{
    return GetRealColor(losedColorImage.Get());
}

// Goes by the shown colour, not targetedColor, because SetupFlagIncorrectColorDynamic changes only
// what the image shows. Returns the first such region, or null when every image shows its true
// colour; regions without an image are skipped.
const ColorMapping* Flag::GetIncorrectMap() const
{
    for (const ColorMapping& region : colorMap)
    {
        const UiImage* image = region.image.Get();
        if (image != nullptr && image->color != region.color)
        {
            return &region;
        }
    }
    return nullptr;
}

bool Flag::IsCorrectTheColor(const UiImage* image, Color color) const
{
    if (image == nullptr)
    {
        return false;
    }
    // Looks at all regions instead of stopping at the first match, so an image listed in two
    // regions is right with the true colour of either.
    return std::any_of(colorMap.begin(), colorMap.end(),
        [&](const ColorMapping& region) { return region.image.Get() == image && region.color == color; });
}

// Compares the colours given, not shown, so the answer is right as soon as SetupColor returns,
// before its fade ends. A flag without regions counts as complete.
bool Flag::IsFlagComplete() const
{
    return std::all_of(colorMap.begin(), colorMap.end(),
        [](const ColorMapping& region) { return region.targetedColor == region.color; });
}

// Asks whether the flag would be complete if the image were given this colour, without writing
// anything. With one region right and the other still open, passing the open one with its true
// colour returns true. A null image gives the same answer as the plain check.
bool Flag::IsFlagComplete(const UiImage* image, Color color) const
{
    return std::all_of(colorMap.begin(), colorMap.end(), [&](const ColorMapping& region) {
        const bool touched = image != nullptr && region.image.Get() == image;
        return touched ? color == region.color : region.targetedColor == region.color;
    });
}

bool Flag::IsPaintedWithStartColor(const UiImage* image) const
{
    return image != nullptr && image->color == GetStartColorForSingle(image);
}

// Reads the shown colours against the grey scale, so a region passed to SetupColor counts as
// unpainted until its fade moves the image. Regions whose image is gone do not hold the answer
// back.
bool Flag::AllColorsColored() const
{
    for (size_t i = 0; i < colorMap.size(); ++i)
    {
        const UiImage* image = colorMap[i].image.Get();
        if (image != nullptr && image->color == StartColorOfRegion(i, false))
        {
            return false;
        }
    }
    return true;
}

// Changes only what the images show; targetedColor keeps its values, so the completeness checks
// are unaffected.
void Flag::SetupStartColor(bool blackScale)
{
    for (size_t i = 0; i < colorMap.size(); ++i)
    {
        Show(colorMap[i].image, StartColorOfRegion(i, blackScale));
    }
}

void Flag::SetupCorrectColor()
{
    for (const ColorMapping& region : colorMap)
    {
        Show(region.image, region.color);
    }
}

// Shows every region in its true colour except the lost one, and leaves colliders enabled on that
// one alone. With no lost region, all colliders end up disabled.
void Flag::SetupFlagForLosedColorDynamic()
{
    const Color lost = unpaintedColor;
    const UiImage* losedImage = losedColorImage.Get();
    if (RegionOf(losedImage) == nullptr)
    {
        Log::Warning("Flag \"", FlagData().Name(), "\" has no lost region; every region shows its true colour");
    }
    for (const ColorMapping& region : colorMap)
    {
        const bool isLost = losedImage != nullptr && region.image.Get() == losedImage;
        Show(region.image, isLost ? lost : region.color);
        SetColliders(region.image.Get(), isLost);
    }
}

void Flag::SetupFlagForOLosedColorDynamic()
{
    if (colorMap.empty())
    {
        Log::Warning("Flag \"", FlagData().Name(), "\" has no regions; no region is lost");
        return;
    }
    // The result indexes colorMap directly, so this relies on Range leaving out its upper bound.
    const int index = GetDevice().GetRandom().Range(0, static_cast<int>(colorMap.size()));
    losedColorImage = colorMap[static_cast<size_t>(index)].image;
    SetupFlagForLosedColorDynamic();
}

// Shows one random region in a wrong colour and the rest in their true ones. The wrong colour
// comes from the first source that has one: a library colour outside the region's exclusions,
// another library colour, or the opposite of the true colour. Neither targetedColor nor the
// colliders change.
void Flag::SetupFlagIncorrectColorDynamic()
{
    if (colorMap.empty())
    {
        Log::Warning("Flag \"", FlagData().Name(), "\" has no regions; none can show a wrong colour");
        return;
    }
    const int index = GetDevice().GetRandom().Range(0, static_cast<int>(colorMap.size()));
    const ColorMapping& wrongRegion = colorMap[static_cast<size_t>(index)];
    std::vector<Color> excluded;
    for (Color color : wrongRegion.excludedColors)
    {
        if (!Contains(excluded, color))
        {
            excluded.push_back(color);
        }
    }
    // The true colour is excluded as well; drawing it would leave no wrong region to find.
    excluded.push_back(wrongRegion.color);

    const ColorLibrary* library = GetDevice().Instance<ColorLibrary>();
    std::optional<Color> wrong;
    if (library != nullptr)
    {
        std::vector<Color> required;
        const std::vector<Color> drawn = library->GenerateListOfColors(1, required, excluded);
        if (!drawn.empty())
        {
            wrong = drawn.front();
        }
        else
        {
            // Every library colour is excluded for this region: any colour other than its true
            // one still makes a wrong region the player can find.
            wrong = library->GenerateColorToList({}, {wrongRegion.color});
            Log::Warning("Flag \"", FlagData().Name(), "\" region ", index,
                ": every library colour is excluded; another library colour is used");
        }
    }
    if (!wrong)
    {
        wrong = Opposite(wrongRegion.color);
        Log::Error("Flag \"", FlagData().Name(), "\" region ", index,
            ": the colour library has no colour other than its own; its opposite is shown");
    }
    for (const ColorMapping& region : colorMap)
    {
        // Compares addresses, not colours, so another region with the same true colour stays
        // right.
        Show(region.image, &region == &wrongRegion ? *wrong : region.color);
    }
}

// Recolours only the regions the chosen map names; the others keep what they show, so the caller
// must have set their colours first. An index outside fakeMaps leaves the flag untouched.
void Flag::SetupFlagForWichCorrectDynamic(int fakeMapIndex)
{
    if (fakeMapIndex < 0 || static_cast<size_t>(fakeMapIndex) >= fakeMaps.size())
    {
        Log::Error("Flag \"", FlagData().Name(), "\" has no wrong colouring ", fakeMapIndex, " (it has ", fakeMaps.size(),
            "); its colours stay as they are");
        return;
    }
    for (const ColorFakeMap& pair : fakeMaps[static_cast<size_t>(fakeMapIndex)].colorMaps)
    {
        Show(pair.image, pair.color);
    }
}

void Flag::SetupFlagForRandomAvatar(int fakeMapIndex)
{
    SetupFlagForWichCorrectDynamic(fakeMapIndex);
    for (ColorMapping& region : colorMap)
    {
        if (const UiImage* image = region.image.Get())
        {
            // Takes the shown colour over as the given one, so ToPaintedFlag and IsFlagComplete
            // describe the picture on screen.
            region.targetedColor = image->color;
        }
    }
}

// Each region fades from what it shows now to its grey start shade. The given colours are kept.
void Flag::SetupAllColorsAfterFail()
{
    for (const ColorMapping& region : colorMap)
    {
        if (UiImage* image = region.image.Get())
        {
            SetupColorAfterFail(image, image->color, false);
        }
    }
}

// Regions already right show their true colour again; the others keep their shown colour and only
// have their colliders enabled.
void Flag::SetupFlagForContinue()
{
    for (const ColorMapping& region : colorMap)
    {
        if (region.targetedColor == region.color)
        {
            Show(region.image, region.color);
        }
        else
        {
            SetColliders(region.image.Get(), true);
        }
    }
}

void Flag::SetupFlagForContinueMultiFlags()
{
    for (const ColorMapping& region : colorMap)
    {
        // Clear in targetedColor is treated as no colour given, so such a region keeps what it
        // shows.
        if (region.targetedColor != Color::Clear())
        {
            Show(region.image, region.targetedColor);
        }
    }
}

// Only the highlighted region is opened again, and only while its given colour is not the true
// one; once it is right, the highlight is ignored. Other open regions are left as they are.
void Flag::SetupFlagForContinueOneByFull(const ColorFakeMap& highLigthedMap)
{
    const UiImage* highlighted = highLigthedMap.image.Get();
    for (const ColorMapping& region : colorMap)
    {
        if (region.targetedColor == region.color)
        {
            Show(region.image, region.color);
        }
        else if (highlighted != nullptr && region.image.Get() == highlighted)
        {
            SetColliders(highlighted, true);
            Show(region.image, highLigthedMap.color);
        }
    }
}

void Flag::SetupFlagForContinueIncorrect(const ColorFakeMap& incorrectMap)
{
    const UiImage* incorrect = incorrectMap.image.Get();
    for (const ColorMapping& region : colorMap)
    {
        SetColliders(region.image.Get(), true);
        const bool isWrong = incorrect != nullptr && region.image.Get() == incorrect;
        Show(region.image, isWrong ? incorrectMap.color : region.color);
    }
    // What this pass can still change is the incorrect region: if its given colour already equals
    // the true one, the wrong colour shown by the first pass is replaced.
    for (const ColorMapping& region : colorMap)
    {
        if (region.targetedColor == region.color)
        {
            Show(region.image, region.color);
        }
        else
        {
            SetColliders(region.image.Get(), true);
        }
    }
}

void Flag::SetupStartColorForSingle(UiImage* image)
{
    if (RegionOf(image) != nullptr)
    {
        image->color = GetStartColorForSingle(image);
    }
}

// The given colour is stored at once and the image follows by a fade. An image outside this flag
// is ignored.
void Flag::SetupColor(UiImage* image, Color color)
{
    if (ColorMapping* region = RegionOf(image))
    {
        region->targetedColor = color;
        StartFade(image, image->color, color);
    }
}

void Flag::SetupColorDirectly(UiImage* image, Color color)
{
    if (ColorMapping* region = RegionOf(image))
    {
        region->targetedColor = color;
        image->color = color;
    }
}

// The fade starts from the region's grey start shade rather than the shown colour, which may be a
// highlight or a wrong colour. Colliders go off first, so an answered region stays closed during
// the fade.
void Flag::SetupColorAfterSucces(UiImage* image, Color color)
{
    if (image == nullptr)
    {
        return;
    }
    SetColliders(image, false);
    if (ColorMapping* region = RegionOf(image))
    {
        region->targetedColor = color;
    }
    StartFade(image, GetStartColorForSingle(image), color);
}

// Unlike SetupColorAfterSucces, the fade starts from the colour on screen, so a wrong colour turns
// into the right one without a jump.
void Flag::SetupColorAfterCorrection(UiImage* image, Color color)
{
    SetColliders(image, false);
    if (ColorMapping* region = RegionOf(image))
    {
        region->targetedColor = color;
        StartFade(image, image->color, color);
    }
}

// Shows the failed colour, then fades it to the highlight (remark) or back to the start shade.
// targetedColor stays untouched, so a failed try is not recorded as the region's colour.
void Flag::SetupColorAfterFail(UiImage* image, Color color, bool remark)
{
    if (image == nullptr)
    {
        return;
    }
    // Needed because the fade writes nothing until fadeDelay has passed; without it the failed
    // colour would not be seen during that wait.
    image->color = color;
    StartFade(image, color, remark ? HighlightColor() : GetStartColorForSingle(image));
}

void Flag::DisableAllColliders()
{
    for (const ColorMapping& region : colorMap)
    {
        SetColliders(region.image.Get(), false);
    }
}

void Flag::EnableAllColliders()
{
    for (const ColorMapping& region : colorMap)
    {
        SetColliders(region.image.Get(), true);
    }
}

void Flag::EnableColliders(UiImage* image)
{
    SetColliders(image, true);
}

void Flag::StartFade(UiImage* image, Color start, Color target)
{
    if (!GetNode().ActiveInHierarchy())
    {
        // A hidden flag runs no routines; it shows the fade's end when it comes back.
        image->color = target;
        return;
    }
    StartRoutine(LerpColor(Handle<UiImage>(image), start, target));
}

// Takes a handle and copies of the colours because the routine outlives the call and the image may
// be destroyed between frames. The running colour is held here, so each step overwrites whatever
// else was written to the image meanwhile.
Routine Flag::LerpColor(Handle<UiImage> image, Color start, Color target)
{
    co_await Seconds(fadeDelay);
    Color current = start;
    float elapsed = 0;
    while (true)
    {
        UiImage* shown = image.Get();
        if (shown == nullptr)
        {
            co_return;
        }
        if (current == target)
        {
            shown->color = target;
            co_return;
        }
        elapsed += GetDevice().DeltaTime();
        // The fraction grows with the time since the delay, so the fade speeds up and lands after
        // one second at the latest, give or take a frame. From 0 to 100 with frames of 0.25 s, a
        // channel goes 25, 62, 90, 100.
        current = StepToward(current, target, std::min(elapsed, 1.0f));
        shown->color = current;
        co_await NextFrame();
    }
}

void Flag::DisableFlag()
{
    Leave("Hide", false);
}

void Flag::DisableFlagAfterSucces()
{
    Leave("Succes", false);
}

void Flag::DisableFlagAndClearColors()
{
    Leave("Hide", true);
}

// The delay is handed to the device instead of a routine, so an inactive flag, which runs no
// routines, is destroyed too. The wait leaves time for the exit animation.
void Flag::DestroyFlag()
{
    if (GetNode().ActiveInHierarchy())
    {
        if (Animator* animator = GetAnimator())
        {
            animator->SetTrigger("Hide");
        }
    }
    GetDevice().Destroy(&GetNode(), exitDelay);
}

void Flag::Leave(const char* trigger, bool clearColors)
{
    if (!GetNode().ActiveInHierarchy())
    {
        // Already put away; an inactive flag has nothing to hide.
        return;
    }
    if (Animator* animator = GetAnimator())
    {
        animator->SetTrigger(trigger);
    }
    // A second call before exitDelay has passed starts a second routine; the one that finishes
    // first stops the other.
    StartRoutine(LeaveAfterDelay(clearColors));
}

Routine Flag::LeaveAfterDelay(bool clearColors)
{
    co_await Seconds(exitDelay);
    if (clearColors)
    {
        // Nothing below suspends, so no fade step can run between this reset and the stop and
        // paint over the start shades.
        SetupStartColor(false);
    }
    if (Animator* animator = GetAnimator())
    {
        animator->Rebind();
    }
    // Running fades end where they are; this routine ends with them once it returns.
    StopAllRoutines();
    GetNode().SetActive(false);
}

Animator* Flag::GetAnimator() const
{
    return GetNode().GetComponent<Animator>();
}
}
