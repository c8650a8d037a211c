#include "game/campaign/OwnAvatar.h"

#include "engine/core/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "game/campaign/PlayerAvatarUI.h"
#include "game/campaign/PlayerPopup.h"
#include "game/frame/PopupIdiom.h"

#include <algorithm>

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
    // The drawing is 150 x 100; scaled up or down to fill the holder's shorter side.
    const Rect area = holder.LocalRect();
    const float scale = std::min(area.w / PlayerAvatarUI::smallWidth, area.h / PlayerAvatarUI::smallHeight);
    avatar->rect.localScale = {scale > 0 ? scale : 1, scale > 0 ? scale : 1};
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
