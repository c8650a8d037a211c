/*
 * Collects stateless helpers that work only on what the caller passes in. They tolerate absent
 * nodes, buttons, palettes and images by doing nothing or returning a neutral value, so callers
 * need not check these first.
 */
#include "game/mechanics/MechanicKit.h"

#include "engine/core/Device.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "game/data/StageDO.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/Dynamic.h"
#include "game/stage/Flag.h"
#include "game/stage/FlagFactory.h"
#include "game/stage/Palette.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageManagerServices.h"

#include <algorithm>

namespace pq
{
Vec2 MechanicKit::WorldPositionOf(const Handle<Node>& node)
{
    const Node* n = node.Get();
    return n != nullptr ? n->WorldPosition() : Vec2{};
}

void MechanicKit::StartCoolDown(const StageManager* manager, INGAMEBOOSTERTYPE booster, float seconds)
{
    if (BoosterButtonUI* button = manager != nullptr ? manager->BoosterButton(booster) : nullptr)
    {
        button->StartCd(seconds);
    }
}

bool MechanicKit::ContinueOfferOpen(const Dynamic& mechanic, const StageDO& stage, int score, int stillToPlay)
{
    if (stage.Stars().empty())
    {
        return false;
    }
    const std::vector<INGAMEBOOSTERTYPE>& boosters = stage.InGameBoosters();
    const bool listed = std::find(boosters.begin(), boosters.end(), INGAMEBOOSTERTYPE::ExtraContinue) != boosters.end();
    // The division comes first and drops the remainder. A first target of 10 gives 2 * 3 = 6, so
    // seven flags are needed; a target of 12 gives 9, so ten are.
    return listed && mechanic.CheckStars(score + stillToPlay) > 0 && score > (stage.Stars()[0].TargetStar() / 4) * 3;
}

// The list is taken by value because the coroutine outlives the call that starts it; its frame
// keeps the copy. The device is only referenced and must last until the routine ends.
Routine MechanicKit::WarmFlagImages(Device& device, std::vector<FLAG_TYPE> flags)
{
    for (FLAG_TYPE type : flags)
    {
        if (Flag* flag = FlagFactory::Create(device, type))
        {
            // The flag is hidden in the same step that creates it and destroyed right after; it
            // exists only to get its images loaded.
            flag->GetNode().SetActive(false);
            device.Destroy(&flag->GetNode());
        }
        co_await NextFrame();
    }
}

void MechanicKit::ChooseColor(Device& device, Palette* palette, Color color, Node& colorButton, Color& chosen)
{
    if (palette == nullptr || palette->IndexOfButton(&colorButton) < 0)
    {
        return;
    }
    Node* mark = palette->currentColorMark.Get();
    if (mark != nullptr && !mark->ActiveSelf())
    {
        mark->SetActive(true);
    }
    chosen = color;
    StageManagerServices& services = device.Get<StageManagerServices>();
    services.PlayEffect("paint", device.Get<Input>().PointerPosition(), color);
    if (mark != nullptr)
    {
        mark->rect.anchoredPosition = colorButton.rect.anchoredPosition;
    }
    services.PlayColorButtonSound();
}

void MechanicKit::SettleRegionColors(Flag& flag)
{
    for (const ColorMapping& region : flag.ColorMap())
    {
        if (UiImage* image = region.image.Get())
        {
            // A region counts as painted right when its targeted colour equals its true one,
            // whatever the image shows in mid-fade.
            if (region.targetedColor == region.color)
            {
                flag.SetupColorDirectly(image, region.color);
            }
            else
            {
                flag.SetupStartColorForSingle(image);
            }
        }
    }
}
}
