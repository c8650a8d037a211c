/*
 * Turns a flag into a still picture under this node. The SetupAvatar overloads all go through
 * CreateDrawing, which swaps the earlier drawing for a fresh template instance, strips and sizes
 * it; the overload then paints the regions in its own way. A custom flag is matched by region
 * name, a live flag by region index, and a plain type takes its correct colours. The handle to the
 * current drawing is what carries over from one call to the next.
 */
#include "game/campaign/PlayerAvatarUI.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "engine/ui/UiImage.h"
#include "game/data/SaveRecordReader.h"
#include "game/data/StorageManager.h"
#include "game/stage/Flag.h"
#include "game/stage/FlagFactory.h"

#include <vector>

namespace pq
{
void PlayerAvatarUI::OnStart()
{
    // With mainFlag on, the saved flag would replace anything a caller had drawn before the start.
    if (!mainFlag)
    {
        return;
    }
    if (const StorageManager* store = StorageManager::Instance())
    {
        SetupAvatar(store->CustomFlag());
    }
}

Flag* PlayerAvatarUI::Drawing() const
{
    return drawing.Get();
}

Flag* PlayerAvatarUI::CreateDrawing(int64_t flagType)
{
    Device& device = GetDevice();
    if (Flag* earlier = drawing.Get())
    {
        // Hidden at once, so the widget never shows two drawings for the rest of the frame.
        earlier->GetNode().SetActive(false);
        device.Destroy(&earlier->GetNode());
        drawing = Handle<Flag>();
    }
    // The earlier drawing is gone by now, so when no flag can be made the widget stays empty and
    // Drawing() gives null.
    Flag* flag = FlagFactory::Create(device, flagType, &GetNode());
    if (flag == nullptr)
    {
        return nullptr;
    }
    drawing = flag;
    Node& root = flag->GetNode();
    if (auto* animator = root.GetComponent<Animator>())
    {
        device.Destroy(animator);
    }
    flag->SetupStartColor(false);
    flag->DisableAllColliders();

    if (bigSize)
    {
        root.rect.localScale = {bigScale, bigScale};
        return flag;
    }
    // The whole drawing is scaled down: each region covers only its own part of the flag, so
    // resizing the parts one by one would move them apart.
    const Vec2 full = root.rect.sizeDelta;
    if (full.x > 0 && full.y > 0)
    {
        // Each axis has its own factor: a 600 x 400 template gets 0.25 on both, a 600 x 300 one
        // gets 0.25 and 0.33 and so is stretched to fit.
        root.rect.localScale = {smallWidth / full.x, smallHeight / full.y};
    }
    if (Node* frame = root.Child("FlagFrame_Image"))
    {
        if (auto* image = frame->GetComponent<UiImage>())
        {
            image->color = Color::White();
        }
        frame->SetAsLastSibling();
    }
    return flag;
}

void PlayerAvatarUI::SetupAvatar(const CustomFlagDO& customFlag)
{
    Flag* flag = CreateDrawing(static_cast<int64_t>(customFlag.FlagType()));
    if (flag == nullptr)
    {
        return;
    }
    // Names are only compared with the template's region names; the last path naming a region wins.
    for (ColorMapping& region : flag->ColorMap())
    {
        UiImage* image = region.image.Get();
        if (image == nullptr)
        {
            continue;
        }
        for (const FlagPathDO& path : customFlag.FlagPaths())
        {
            if (path.ImagePath() == image->GetNode().Name())
            {
                flag->SetupColorDirectly(image, path.ImageColor());
            }
        }
    }
}

void PlayerAvatarUI::SetupAvatar(const Flag& given)
{
    Flag* flag = CreateDrawing(static_cast<int64_t>(given.flagType));
    if (flag == nullptr)
    {
        return;
    }
    // The new drawing has the same flag type, so regions pair up by index; the double bound covers
    // lists of unequal length. A clear colour marks a region not painted yet, which keeps its
    // start colour.
    const std::vector<ColorMapping>& source = given.ColorMap();
    std::vector<ColorMapping>& target = flag->ColorMap();
    for (size_t i = 0; i < source.size() && i < target.size(); ++i)
    {
        UiImage* image = target[i].image.Get();
        if (source[i].targetedColor != Color::Clear() && image != nullptr)
        {
            image->color = source[i].targetedColor;
        }
    }
}

void PlayerAvatarUI::SetupAvatar(FLAG_TYPE type)
{
    if (Flag* flag = CreateDrawing(static_cast<int64_t>(type)))
    {
        flag->SetupCorrectColor();
    }
}

bool PlayerAvatarUI::SetupAvatarFromText(std::string_view text)
{
    CustomFlagDO customFlag;
    std::string problem;
    // Read into a local flag first, so a refused text returns before CreateDrawing can destroy the
    // present drawing.
    if (!SaveRecordReader::ReadOtherAvatar(text, customFlag, problem))
    {
        return false;
    }
    SetupAvatar(customFlag);
    return true;
}
}
