#include "game/campaign/OwnAvatar.h"

#include "engine/core/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "game/campaign/PlayerAvatarUI.h"
#include "game/campaign/PlayerPopup.h"
#include "game/frame/PopupIdiom.h"

namespace pq
{
Node* AddOwnAvatar(Node& holder)
{
    Device& device = holder.GetDevice();
    Node* avatar = device.Instantiate(PlayerAvatarUI::templateName, &holder);
    if (avatar == nullptr)
    {
        return nullptr;
    }
    avatar->rect.Stretch();
    // A clear image makes the whole holder a tap target; the drawing itself takes no touches.
    auto* target = avatar->AddComponent<UiImage>();
    target->color = Color::Clear();
    auto* button = avatar->AddComponent<Button>();
    button->AddListener([&device, at = Handle<Node>(avatar)] {
        Node* popups = device.Find("CanvasPopups");
        if (popups == nullptr && at.Get() != nullptr)
        {
            popups = at->Parent();
        }
        PopupIdiom::OpenOnce(device, PlayerPopup::templateName, popups);
    });
    return avatar;
}
}
