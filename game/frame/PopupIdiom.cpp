/*
 * Whether a popup is open is decided by name alone: the clone name is built from the template path
 * and looked up on the device, with no separate list to keep in step. A close has two parts that
 * callers run in order, first detaching the buttons, then setting the trigger and scheduling the
 * destruction.
 */
#include "game/frame/PopupIdiom.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"

namespace pq
{
std::string PopupIdiom::CloneName(std::string_view templateName)
{
    // "Menus/UpdatePopup" gives "UpdatePopup(Clone)", and a path without a slash is used whole.
    // Templates that share a last segment therefore count as the same popup.
    const size_t slash = templateName.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? templateName : templateName.substr(slash + 1);
    return std::string(last) + "(Clone)";
}

Node* PopupIdiom::FindOpen(const Device& device, std::string_view templateName)
{
    return device.Find(CloneName(templateName));
}

Node* PopupIdiom::OpenOnce(Device& device, std::string_view templateName, Node* parent)
{
    if (FindOpen(device, templateName) != nullptr)
    {
        return nullptr;
    }
    return device.Instantiate(templateName, parent);
}

void PopupIdiom::DetachButtonsGroup(Node* buttonsGroup, Node* popupBgImage)
{
    if (buttonsGroup == nullptr)
    {
        return;
    }
    if (auto* animator = buttonsGroup->GetComponent<Animator>())
    {
        buttonsGroup->GetDevice().Destroy(animator);
    }
    // A group already under the background stays put, and the descendant test prevents a parent
    // cycle when the background lies inside the group.
    if (popupBgImage != nullptr && buttonsGroup->Parent() != popupBgImage && !popupBgImage->IsDescendantOf(*buttonsGroup))
    {
        buttonsGroup->SetParent(popupBgImage, true);
    }
}

void PopupIdiom::SetTrigger(Node& node, std::string_view trigger)
{
    if (auto* animator = node.GetComponent<Animator>())
    {
        animator->SetTrigger(trigger);
        return;
    }
    Log::Debug("Popup \"", node.Name(), "\" has no animator for \"", trigger, "\"");
}

void PopupIdiom::CloseAndDestroy(Node& popup, double destroyDelaySeconds)
{
    SetTrigger(popup, "Close");
    popup.GetDevice().Destroy(&popup, destroyDelaySeconds);
}
}
