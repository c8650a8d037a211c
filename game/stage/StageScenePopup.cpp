/*
 * Gives the stage's popups their common steps: opening by template, localised texts, access to the
 * running stage and closing. The static helpers mostly forward to PopupIdiom and LoadingPopup. The
 * stage is reached through Manager(), which searches again at each call, and its users treat a
 * missing stage as an ordinary case. Close() chains the closing steps; a popup that has work to do
 * before it is destroyed, such as WinPopup on a mission, calls those steps itself.
 */
#include "game/stage/StageScenePopup.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/LocalizationManager.h"
#include "game/frame/LoadingPopup.h"
#include "game/frame/PopupIdiom.h"
#include "game/data/StageDO.h"
#include "game/data/TextCase.h"
#include "game/data/StorageManager.h"
#include "game/stage/BoosterButtonUI.h"
#include "game/stage/Dynamic.h"
#include "game/stage/StageManager.h"

namespace pq
{
std::string StageScenePopup::CloneName(std::string_view templateName)
{
    return PopupIdiom::CloneName(templateName);
}

Node* StageScenePopup::FindOpen(const Device& device, std::string_view templateName)
{
    return PopupIdiom::FindOpen(device, templateName);
}

Node* StageScenePopup::OpenOnce(Device& device, std::string_view templateName, Node* parent)
{
    return PopupIdiom::OpenOnce(device, templateName, parent);
}

void StageScenePopup::RequestSceneChange(Device& device, std::string_view sceneName)
{
    LoadingPopup::RequestTransition(device, sceneName);
}

void StageScenePopup::SetTrigger(Node& node, std::string_view trigger)
{
    PopupIdiom::SetTrigger(node, trigger);
}

void StageScenePopup::SetLocalizedText(Text* text, LOCALIZED_TEXT key, bool upperCase)
{
    if (text == nullptr)
    {
        return;
    }
    const LocalizationManager* localization = LocalizationManager::Instance();
    // Without a localization manager the key's own name is shown, so the text isn't left blank.
    const std::string value = localization != nullptr ? localization->GetLocalizedValue(key) : std::string(EnumName(key));
    text->text = upperCase ? TextCase::ToUpper(value) : value;
    // The font is replaced only if the language asks for it and a special font is named. It is not
    // put back here for a later language.
    if (localization != nullptr && localization->RequireBoldCharacters() && !localization->specialFont.empty())
    {
        text->font = localization->specialFont;
    }
}

StageManager* StageScenePopup::Manager() const
{
    // Not cached, so the result can be null or change between calls. Code that runs after a delay
    // should ask again.
    return GetDevice().FindObjectOfType<StageManager>();
}

Dynamic* StageScenePopup::Mechanic() const
{
    const StageManager* manager = Manager();
    return manager != nullptr ? manager->StageDynamic() : nullptr;
}

bool StageScenePopup::IsMission() const
{
    const StageManager* manager = Manager();
    // False without a stage controller, which sends a popup down its ordinary stage path.
    return manager != nullptr && manager->IsMission();
}

void StageScenePopup::DetachButtonsGroup()
{
    Node* group = buttonsGroup.Get();
    if (group == nullptr)
    {
        return;
    }
    if (Animator* own = group->GetComponent<Animator>())
    {
        // Rebind needs the animator, so it comes before Destroy. Afterwards the group moves only
        // with its parent.
        own->Rebind();
        GetDevice().Destroy(own);
    }
    Node* background = popupBgImage.Get();
    // The parent test makes a second call harmless: a group already under the background is not
    // attached again.
    if (background != nullptr && group->Parent() != background)
    {
        group->SetParent(background, true);
    }
}

void StageScenePopup::Close(double destroyDelay)
{
    // The group has to hang under the background before the trigger starts the closing animation,
    // or it would not follow from the beginning.
    DetachButtonsGroup();
    SetTrigger(GetNode(), "Close");
    DestroyAfter(destroyDelay);
}

void StageScenePopup::DestroyAfter(double seconds)
{
    GetDevice().Destroy(&GetNode(), seconds);
}

void StageScenePopup::SetInteractable(const Handle<Button>& button, bool interactable)
{
    if (Button* b = button.Get())
    {
        b->SetInteractable(interactable);
    }
}

void StageScenePopup::SetActive(const Handle<Button>& button, bool active)
{
    if (Button* b = button.Get())
    {
        // Switches the button's whole node, so its children go with it.
        b->GetNode().SetActive(active);
    }
}

void StageScenePopup::ShowBoosterItems(const Handle<BoosterButtonUI>& superEraser, const Handle<BoosterButtonUI>& rocket,
    const Handle<BoosterButtonUI>& hint, const Handle<BoosterButtonUI>& wild, bool withPlusSign) const
{
    const StageManager* manager = Manager();
    const StageDO* stage = manager != nullptr ? manager->StageData() : nullptr;
    if (stage == nullptr)
    {
        // Without stage data the items stay as they are.
        return;
    }
    // An unset item is skipped, and an item without a count text is still shown. An amount of 0 is
    // not hidden: it reads "+0" or "0".
    auto show = [withPlusSign](const Handle<BoosterButtonUI>& item, int amount) {
        if (BoosterButtonUI* booster = item.Get())
        {
            booster->GetNode().SetActive(true);
            if (Text* count = booster->boosterCountText.Get())
            {
                count->text = (withPlusSign ? "+" : "") + std::to_string(amount);
            }
        }
    };
    for (INGAMEBOOSTERTYPE kind : stage->InGameBoosters())
    {
        switch (kind)
        {
        case INGAMEBOOSTERTYPE::Eraser:
            show(superEraser, stage->EraserBoosterStartPack());
            break;
        case INGAMEBOOSTERTYPE::Rocket:
            show(rocket, stage->RocketBoosterStartPack());
            break;
        case INGAMEBOOSTERTYPE::ColorHint:
            show(hint, stage->HintBoosterStartPack());
            break;
        case INGAMEBOOSTERTYPE::WildCard:
            show(wild, stage->WildBoosterStartPack());
            break;
        // These kinds have no item among the parameters, so a stage that lists them shows nothing
        // for them.
        case INGAMEBOOSTERTYPE::PirateFlag:
        case INGAMEBOOSTERTYPE::ExtraContinue:
            break;
        }
    }
}

int StageScenePopup::Coins()
{
    const StorageManager* store = StorageManager::Instance();
    return store != nullptr ? store->ItemStorage().Coins() : 0;
}
}
