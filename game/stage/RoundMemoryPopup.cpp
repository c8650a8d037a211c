/*
 * Shows the flags of a memory round in a grid that suits their number. OnStart finds the mechanic
 * through FindSource, reads its flags, sets the layout and then creates the flags in it. Close is
 * left to the caller; nothing here closes the popup by itself.
 */
#include "game/stage/RoundMemoryPopup.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Text.h"
#include "game/stage/Dynamic.h"
#include "game/stage/Flag.h"
#include "game/stage/FlagFactory.h"
#include "game/stage/StageManagerServices.h"

namespace pq
{
namespace
{
constexpr double closeSeconds = 1.0;
}

void RoundMemoryPopup::OnStart()
{
    Device& device = GetDevice();
    device.Get<StageManagerServices>().PlaySlideSound();
    RoundMemorySource* source = FindSource();
    if (source == nullptr)
    {
        Log::Error("The round memory popup found no memory mechanic; it shows no flag");
        return;
    }
    // Asking also clears the mark, so it must be asked once per popup; a second call would get
    // false.
    if (source->TakeFirstPlay())
    {
        if (Text* text = memorizeText.Get())
        {
            text->GetNode().SetActive(true);
        }
    }
    const std::vector<FLAG_TYPE>& flags = source->RoundFlags();
    Layout(flags.size());
    for (FLAG_TYPE type : flags)
    {
        if (Flag* flag = FlagFactory::Create(device, type, flagsGroup.Get()))
        {
            flag->SetupCorrectColor();
            flag->DisableAllColliders();
        }
    }
}

RoundMemorySource* RoundMemoryPopup::FindSource() const
{
    // RoundMemorySource is a separate interface from Dynamic, so the cast yields null both when
    // there is no mechanic and when it is not a memory one.
    return dynamic_cast<RoundMemorySource*>(GetDevice().FindObjectOfType<Dynamic>());
}

void RoundMemoryPopup::Layout(size_t flagCount)
{
    GridLayoutGroup* grid = gridGroup.Get();
    // Five flags or more keep the template's own scale, columns and background.
    if (grid == nullptr || flagCount >= 5)
    {
        return;
    }
    Node& node = grid->GetNode();
    // One or two flags stand in a single column at the larger scale. Three or four get two
    // columns, so at most two rows, on a resized background.
    if (flagCount <= 2)
    {
        node.rect.localScale = {0.54f, 0.54f};
        grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        grid->constraintCount = 1;
        return;
    }
    if (Node* background = popupBgRect.Get())
    {
        background->rect.sizeDelta = {600, 450};
    }
    node.rect.localScale = {0.42f, 0.42f};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
}

void RoundMemoryPopup::Close()
{
    if (Animator* animator = GetNode().GetComponent<Animator>())
    {
        animator->SetTrigger("Close");
    }
    GetDevice().Get<StageManagerServices>().PlaySlideSound();
    GetDevice().Destroy(&GetNode(), closeSeconds);
}
}
