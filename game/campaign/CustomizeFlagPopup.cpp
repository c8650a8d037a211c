/*
 * Lets the player page through flag templates, pick a palette colour and paint the page in view.
 * OnStart fixes the page order, opens at the saved avatar and restores its colours. From then on
 * OnFrame does the work: with the pointer up it builds the pages next to currentFlagIndex, clears
 * those further away and pulls the scroll onto a page, and at the end it tries to paint. SnapTo is
 * what moves currentFlagIndex and currentFlag after the start, so painting and erasing act on the
 * page last settled on.
 */
#include "game/campaign/CustomizeFlagPopup.h"

#include "engine/core/Device.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/campaign/AvatarTexts.h"
#include "game/data/AvatarTemplates.h"
#include "game/data/EnumNames.h"
#include "game/data/StorageManager.h"
#include "game/stage/Flag.h"
#include "game/stage/FlagFactory.h"
#include "game/stage/Palette.h"
#include "game/stage/StageManagerServices.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace pq
{
namespace
{
constexpr int lastCountryFlag = static_cast<int>(FLAG_TYPE::Georgia);

bool Approximately(float a, float b)
{
    return std::abs(a - b) <= 1e-6f;
}
}

FLAG_TYPE CustomizeFlagPopup::GetConvertedFlagType(FLAG_TYPE flag)
{
    return AvatarTemplates::GetConvertedFlagType(flag);
}

// Without a storage manager every flag counts as locked.
bool CustomizeFlagPopup::IsFlagAvaiable(FLAG_TYPE flag)
{
    const StorageManager* store = StorageManager::Instance();
    if (store == nullptr)
    {
        return false;
    }
    const auto& collection = store->FlagsStorage();
    if (collection.Contains(EnumName(flag)))
    {
        return true;
    }
    // A group template is unlocked by any flag of its layout.
    for (int type = 0; type < EnumSize<FLAG_TYPE>(); ++type)
    {
        const auto member = static_cast<FLAG_TYPE>(type);
        if (member != flag && GetConvertedFlagType(member) == flag && collection.Contains(EnumName(member)))
        {
            return true;
        }
    }
    return false;
}

// Keeps the countries that convert to themselves, so a layout gives one page however many
// countries share it.
std::vector<FLAG_TYPE> CustomizeFlagPopup::TemplateTypes()
{
    std::vector<FLAG_TYPE> types;
    for (int type = 0; type <= lastCountryFlag; ++type)
    {
        const auto flag = static_cast<FLAG_TYPE>(type);
        if (GetConvertedFlagType(flag) == flag)
        {
            types.push_back(flag);
        }
    }
    return types;
}

Flag* CustomizeFlagPopup::CurrentFlag() const
{
    return currentFlag.Get();
}

int CustomizeFlagPopup::GetTotalFlags() const
{
    return PageCount() + extraFlagsLocked;
}

int CustomizeFlagPopup::GetUnlockedFlags() const
{
    return PageCount() - static_cast<int>(lockedFlags.size());
}

Node* CustomizeFlagPopup::PageSlot(int index) const
{
    if (index < 0)
    {
        return nullptr;
    }
    // While OnStart is still filling slotCache the index is not below its size yet, so the slot is
    // found by its name, the index as text. A slot missing then is stored as an empty handle,
    // which keeps the later positions right.
    if (static_cast<size_t>(index) < slotCache.size())
    {
        return slotCache[static_cast<size_t>(index)].Get();
    }
    Node* slots = content.Get();
    return slots != nullptr ? slots->Child(std::to_string(index)) : nullptr;
}

// Spreads the pages evenly over 0 to 1: of 5 pages, index 3 sits at 3 / 4 = 0.75. A negative index
// gives 0, and so does a single page, where the division would be by zero.
float CustomizeFlagPopup::PagePosition(int index) const
{
    const int last = PageCount() - 1;
    return last > 0 ? static_cast<float>(std::max(index, 0)) / static_cast<float>(last) : 0.0f;
}

bool CustomizeFlagPopup::IsLocked(FLAG_TYPE flag) const
{
    return std::find(lockedFlags.begin(), lockedFlags.end(), flag) != lockedFlags.end();
}

float CustomizeFlagPopup::ScrollValue() const
{
    if (const Scrollbar* bar = scrollbar.Get())
    {
        return bar->Value();
    }
    const ScrollView* view = scrollRect.Get();
    return view != nullptr ? view->HorizontalNormalizedPosition() : 0.0f;
}

// Writes both controls, as ScrollValue reads the scrollbar when there is one and the view
// otherwise.
void CustomizeFlagPopup::SetScrollValue(float value)
{
    if (Scrollbar* bar = scrollbar.Get())
    {
        bar->SetValue(value);
    }
    if (ScrollView* view = scrollRect.Get())
    {
        view->SetHorizontalNormalizedPosition(value);
    }
}

void CustomizeFlagPopup::OnStart()
{
    extraFlagsCount += 1;
    const StorageManager* store = StorageManager::Instance();
    for (FLAG_TYPE extra : extraFlagPages)
    {
        if (store != nullptr && store->FlagsStorage().Contains(EnumName(extra)))
        {
            // An owned extra flag gets the next page, and its slot is switched on by the new last
            // index. This has to come before the content width and slotCache are made, as both go
            // by the page count.
            customizableFlags.push_back(extra);
            if (Node* slot = PageSlot(PageCount() - 1))
            {
                slot->SetActive(true);
            }
            ++extraFlagsCount;
        }
        else
        {
            ++extraFlagsLocked;
        }
    }
    if (Node* slots = content.Get())
    {
        slots->rect.sizeDelta.x = pageWidth * static_cast<float>(PageCount());
    }
    // The per-frame loop looks slots up by index, not by name.
    for (int i = 0; i < PageCount(); ++i)
    {
        slotCache.emplace_back(PageSlot(i));
    }
    SetupPaletteColors();

    // Orders the pages with the locked ones last, keeping the order within both groups. Slots
    // belong to positions and not to flags, so slotCache stays valid.
    std::vector<FLAG_TYPE> pages;
    for (FLAG_TYPE flag : customizableFlags)
    {
        if (IsFlagAvaiable(flag))
        {
            pages.push_back(flag);
        }
        else
        {
            lockedFlags.push_back(flag);
        }
    }
    pages.insert(pages.end(), lockedFlags.begin(), lockedFlags.end());
    customizableFlags = std::move(pages);

    const CustomFlagDO saved = store != nullptr ? store->CustomFlag() : CustomFlagDO{};
    const FLAG_TYPE savedTemplate = GetConvertedFlagType(saved.FlagType());
    const auto found = std::find(customizableFlags.begin(), customizableFlags.end(), savedTemplate);
    // The index is -1 when the saved layout has no page. The scroll then starts at 0, the loop
    // below builds page 0 alone, and SnapTo makes it current in a later frame.
    currentFlagIndex = found == customizableFlags.end() ? -1 : static_cast<int>(found - customizableFlags.begin());
    SetScrollValue(PagePosition(currentFlagIndex));

    for (int i = currentFlagIndex - 1; i <= currentFlagIndex + 1; ++i)
    {
        Node* slot = PageSlot(i);
        if (slot == nullptr || slot->ChildCount() > 0 || i >= PageCount())
        {
            continue;
        }
        Flag* flag = BuildPage(i);
        if (flag == nullptr || i != currentFlagIndex)
        {
            continue;
        }
        currentFlag = flag;
        if (customizableFlags[static_cast<size_t>(i)] == savedTemplate)
        {
            for (ColorMapping& region : flag->ColorMap())
            {
                UiImage* image = region.image.Get();
                // Regions are matched to the stored colours by the image's node name, so renaming
                // a region in a template loses its saved colour.
                for (const FlagPathDO& path : saved.FlagPaths())
                {
                    if (image != nullptr && path.ImagePath() == image->GetNode().Name())
                    {
                        flag->SetupColorDirectly(image, path.ImageColor());
                    }
                }
            }
        }
    }
    // With 10 pages, 3 of them locked, and 2 extra flags not owned, this shows "7 / 12": an extra
    // flag not owned has no page but counts in the total.
    if (Text* counter = flagCountText.Get())
    {
        counter->text = std::to_string(GetUnlockedFlags()) + " / " + std::to_string(GetTotalFlags());
    }
}

Flag* CustomizeFlagPopup::BuildPage(int index)
{
    Node* slot = PageSlot(index);
    if (slot == nullptr || index < 0 || index >= PageCount())
    {
        return nullptr;
    }
    const FLAG_TYPE type = customizableFlags[static_cast<size_t>(index)];
    Flag* flag = FlagFactory::Create(GetDevice(), type, slot);
    if (flag == nullptr)
    {
        return nullptr;
    }
    flag->SetupStartColor(false);
    if (IsLocked(type))
    {
        LockPage(*flag, *slot, type);
    }
    return flag;
}

void CustomizeFlagPopup::LockPage(Flag& flag, Node& slot, FLAG_TYPE type)
{
    // With its colliders off, TryPaint's probe finds no region to paint.
    flag.DisableAllColliders();
    Node* overlay = GetDevice().Instantiate(lockOverlayTemplate, &slot);
    if (overlay == nullptr)
    {
        return;
    }
    if (Node* label = overlay->Find("UnlockFlag_Text"))
    {
        if (auto* text = label->GetComponent<Text>())
        {
            if (static_cast<int>(type) <= lastCountryFlag)
            {
                AvatarTexts::Write(text, LOCALIZED_TEXT::lockedFlagAlert);
            }
            else
            {
                text->text.clear();
            }
        }
    }
}

void CustomizeFlagPopup::ClearSlot(Node& slot)
{
    for (const auto& child : slot.Children())
    {
        child->SetActive(false);
        GetDevice().Destroy(child.get());
    }
}

void CustomizeFlagPopup::UpkeepPage(int index)
{
    Node* slot = PageSlot(index);
    if (slot == nullptr)
    {
        return;
    }
    // Keeps the current page and its neighbour on both sides. With page 4 current, 3 to 5 are
    // built when empty, while 2 and 6 are cleared.
    const int distance = std::abs(index - currentFlagIndex);
    // A slot whose children are queued for destruction counts as empty.
    const bool holds = std::any_of(slot->Children().begin(), slot->Children().end(),
        [](const auto& child) { return !child->DestroyQueued(); });
    if (distance <= 1 && !holds)
    {
        BuildPage(index);
    }
    else if (distance >= 2 && holds)
    {
        ClearSlot(*slot);
    }
}

void CustomizeFlagPopup::SnapTo(int index)
{
    const float target = PagePosition(index);
    const float value = ScrollValue();
    if (!(target - snapWindow / 2 < value && value < target + snapWindow / 2))
    {
        return;
    }
    // The pull grows with the time since release: time rises by 5 a second, so the pull is about
    // 0.2 at first, (2.5 + 1) * 0.2 = 0.7 after one second, and reaches its limit of 1 after 1.6
    // s.
    const float pull = std::clamp((time * 0.5f + 1) * 0.2f, 0.0f, 1.0f);
    const float moved = value + (target - value) * pull;
    SetScrollValue(moved);
    if (!Approximately(moved, target))
    {
        return;
    }
    SetScrollValue(target);
    if (index != currentFlagIndex)
    {
        currentFlagIndex = index;
        GetDevice().Get<StageManagerServices>().PlaySound("turnPage");
    }
    // Runs in each frame at rest, not just after a turn, so currentFlag also follows a flag that
    // UpkeepPage built anew. Children queued for destruction are skipped, as they may still sit
    // beside the new one.
    if (Node* slot = PageSlot(index))
    {
        for (const auto& child : slot->Children())
        {
            if (auto* flag = child->GetComponent<Flag>(); flag != nullptr && !child->DestroyQueued())
            {
                currentFlag = flag;
                break;
            }
        }
    }
}

void CustomizeFlagPopup::OnFrame()
{
    Device& device = GetDevice();
    const Input& input = device.Get<Input>();
    if (input.PointerPressed())
    {
        // Cleared at the press and not at the release, so TryPaint can still tell on the release
        // that the page was dragged.
        dragSincePress = false;
    }
    if (const ScrollView* view = scrollRect.Get(); view != nullptr && view->IsDragging())
    {
        dragSincePress = true;
    }
    if (input.PointerHeld() || !input.Touches().empty())
    {
        // A held pointer restarts the pull and suspends page upkeep and snapping, so the scroll
        // does not work against the finger.
        time = 0;
    }
    else
    {
        time += device.DeltaTime() * 5;
        for (int i = 0; i < PageCount(); ++i)
        {
            UpkeepPage(i);
            SnapTo(i);
        }
        // An index of -1 must not get through, as PagePosition would give 0 for it.
        if (currentFlagIndex >= 0 && std::abs(ScrollValue() - PagePosition(currentFlagIndex)) < snapWindow / 2)
        {
            PreloadAhead();
        }
    }
    TryPaint();
}

// Prepares the pages two away, which become neighbours after one turn. Once the page has rested
// for preloadRest, one page at most is built per call: with page 4 current, 6 comes first and 2 in
// a later frame.
void CustomizeFlagPopup::PreloadAhead()
{
    const double now = GetDevice().Time();
    if (preloadedFor != currentFlagIndex)
    {
        preloadedFor = currentFlagIndex;
        preloaded.clear();
        currentSince = now;
    }
    // Not in the frames of the turn itself, which already build the new neighbour.
    if (now - currentSince < preloadRest)
    {
        return;
    }
    for (int index : {currentFlagIndex + 2, currentFlagIndex - 2})
    {
        if (index < 0 || index >= PageCount() || std::find(preloaded.begin(), preloaded.end(), index) != preloaded.end())
        {
            continue;
        }
        // Noted before the build, so a template that fails is not tried again while this page is
        // current.
        preloaded.push_back(index);
        // Building the template once reads its images into the cache; the flag itself goes at once.
        if (Flag* warm = FlagFactory::Create(GetDevice(), customizableFlags[static_cast<size_t>(index)]))
        {
            warm->GetNode().SetActive(false);
            GetDevice().Destroy(&warm->GetNode());
        }
        return;
    }
}

bool CustomizeFlagPopup::PopupOpen() const
{
    const Node* layer = popupLayer.Get();
    if (layer == nullptr)
    {
        return false;
    }
    return std::any_of(layer->Children().begin(), layer->Children().end(),
        [](const auto& child) { return child->ActiveSelf() && !child->DestroyQueued(); });
}

void CustomizeFlagPopup::TryPaint()
{
    Device& device = GetDevice();
    const Input& input = device.Get<Input>();
    // A release paints just when it ends a still tap: no sideways movement in this frame, no drag
    // since the press, and no popup open in popupLayer.
    if (!input.PointerReleased() || input.PointerDelta().x != 0 || dragSincePress || PopupOpen())
    {
        return;
    }
    Flag* flag = currentFlag.Get();
    if (flag == nullptr || currentColor == Color::Clear())
    {
        return;
    }
    const Vec2 touch = input.PointerPosition();
    Collider2D* hit = Physics2D::Probe(device, touch);
    if (hit == nullptr || !hit->GetNode().CompareTag("Coloreable"))
    {
        return;
    }
    StageManagerServices& services = device.Get<StageManagerServices>();
    services.PlayEffect("paint", touch, currentColor);
    services.PlaySuccesSound();
    flag->SetupColor(hit->GetNode().GetComponent<UiImage>(), currentColor);
}

void CustomizeFlagPopup::SetupPaletteColors()
{
    Palette* palette = currentPalette.Get();
    if (palette == nullptr)
    {
        return;
    }
    for (const Handle<Node>& buttonNode : palette->colorButtons)
    {
        Node* node = buttonNode.Get();
        if (node == nullptr)
        {
            continue;
        }
        auto* button = node->GetComponent<Button>();
        auto* image = node->GetComponent<UiImage>();
        if (button == nullptr || image == nullptr)
        {
            continue;
        }
        // Copied when the listener is made, so a later tint of the button does not change the
        // colour it gives. The handles let the listener do nothing once the popup or the button is
        // gone.
        const Color color = image->color;
        button->AddListener([self = Handle<CustomizeFlagPopup>(this), color, at = Handle<Node>(node)] {
            CustomizeFlagPopup* live = self.Get();
            Node* tapped = at.Get();
            if (live != nullptr && tapped != nullptr)
            {
                live->OnClickColorButton(color, *tapped);
            }
        });
    }
}

void CustomizeFlagPopup::OnClickColorButton(Color color, Node& button)
{
    Device& device = GetDevice();
    Palette* palette = currentPalette.Get();
    Node* mark = palette != nullptr ? palette->currentColorMark.Get() : nullptr;
    if (mark != nullptr && !mark->ActiveSelf())
    {
        mark->SetActive(true);
    }
    currentColor = color;
    StageManagerServices& services = device.Get<StageManagerServices>();
    services.PlayEffect("paint", device.Get<Input>().PointerPosition(), color);
    if (mark != nullptr)
    {
        mark->rect.anchoredPosition = button.rect.anchoredPosition;
    }
    services.PlayColorButtonSound();
}

void CustomizeFlagPopup::Eraser()
{
    Flag* flag = currentFlag.Get();
    if (flag == nullptr)
    {
        return;
    }
    // Stopped first, so no routine still running on the flag carries on over the regions reset
    // below.
    flag->StopAllRoutines();
    StageManagerServices& services = GetDevice().Get<StageManagerServices>();
    for (ColorMapping& region : flag->ColorMap())
    {
        UiImage* image = region.image.Get();
        if (image == nullptr || flag->IsPaintedWithStartColor(image))
        {
            continue;
        }
        const Node* anchor = region.target3d.Get();
        // Takes the effect's colour from targetedColor, so it has to come before the line that
        // clears it.
        services.PlayEffect("paint", anchor != nullptr ? anchor->WorldPosition() : image->GetNode().WorldPosition(), region.targetedColor);
        region.targetedColor = Color::Clear();
        flag->SetupStartColorForSingle(image);
    }
}

// Saves nothing; a page reaches storage through CustomFlagSceneController::SaveFlag.
void CustomizeFlagPopup::OnCloseButtonClick()
{
    GetDevice().Destroy(&GetNode());
}
}
