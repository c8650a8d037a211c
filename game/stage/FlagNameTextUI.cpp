/*
 * Gives a floating text its font at the start and later removes it through an animation followed
 * by a delayed destroy.
 */
#include "game/stage/FlagNameTextUI.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "engine/ui/Text.h"
#include "game/data/LocalizationManager.h"

namespace pq
{
namespace
{
constexpr double destroyDelay = 0.5;
}

void FlagNameTextUI::OnStart()
{
    Text* text = mainText.Get();
    const LocalizationManager* localization = LocalizationManager::Instance();
    if (text != nullptr && localization != nullptr && localization->RequireBoldCharacters() && !localization->specialFont.empty())
    {
        text->font = localization->specialFont;
    }
}

void FlagNameTextUI::DestroyFloatingText()
{
    if (destroying)
    {
        return;
    }
    // Set before the trigger, so a repeated call neither restarts the animation nor schedules a
    // second destroy.
    destroying = true;
    if (auto* animator = GetNode().GetComponent<Animator>())
    {
        animator->SetTrigger("Destroy");
    }
    GetDevice().Destroy(&GetNode(), destroyDelay);
}
}
