#include "game/stage/FlagNameTextUI.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "engine/ui/Text.h"
#include "game/stage/HudServices.h"

namespace pq
{
namespace
{
constexpr double destroyDelay = 0.5;
}

void FlagNameTextUI::OnStart()
{
    Text* text = mainText.Get();
    if (text == nullptr)
    {
        return;
    }
    if (auto font = GetDevice().Get<HudServices>().SpecialFont())
    {
        text->font = *font;
    }
}

void FlagNameTextUI::DestroyFloatingText()
{
    if (destroying)
    {
        return;
    }
    destroying = true;
    if (auto* animator = GetNode().GetComponent<Animator>())
    {
        animator->SetTrigger("Destroy");
    }
    GetDevice().Destroy(&GetNode(), destroyDelay);
}
}
