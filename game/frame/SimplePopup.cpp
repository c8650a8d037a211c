#include "game/frame/SimplePopup.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"

namespace pq
{
void SimplePopup::OnCloseButtonClick()
{
    if (!closeGuard.Begin())
    {
        return;
    }
    // A group without its own animation stays where it is.
    Node* group = buttonsGroup.Get();
    if (group != nullptr && group->GetComponent<Animator>() != nullptr)
    {
        PopupIdiom::DetachButtonsGroup(group, popupBgImage.Get());
    }
    if (uiHandler)
    {
        uiHandler();
    }
    PopupIdiom::CloseAndDestroy(GetNode(), closeDelay);
}
}
