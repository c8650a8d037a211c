/*
 * Gives the prompts their common opening and closing. A subclass starts ShowButtonsAfter to reveal
 * its buttons; on a closing tap it calls BeginClose, goes on only if that returns true, and then
 * calls ClosePopup, which does not check the guard itself.
 */
#include "game/services/PromptPopup.h"

#include "engine/anim/Animator.h"
#include "engine/core/Device.h"
#include "engine/ui/Text.h"
#include "game/data/LocalizationManager.h"
#include "game/data/StoredSettings.h"
#include "game/data/TextCase.h"
#include "game/frame/PopupIdiom.h"

namespace pq
{
namespace
{
constexpr double firstPromptButtonsDelay = 1.3;
}

bool PromptPopup::BeginClose()
{
    return closeGuard.Begin();
}

void PromptPopup::ClosePopup()
{
    PopupIdiom::DetachButtonsGroup(buttonsGroup.Get(), popupBgImage.Get());
    PopupIdiom::CloseAndDestroy(GetNode(), destroyDelay);
}

Routine PromptPopup::ShowButtonsAfter(double seconds)
{
    if (seconds > 0)
    {
        co_await Seconds(seconds);
    }
    // Looked up after the wait, because the group may have been destroyed in the meantime.
    if (Node* group = buttonsGroup.Get())
    {
        group->SetActive(true);
        if (Animator* appearance = group->GetComponent<Animator>())
        {
            appearance->SetTrigger("Show");
        }
    }
}

double PromptPopup::ButtonsDelay() const
{
    return StoredSettings::GetInt(GetDevice().Settings(), PREFSKEYS::tryShareCount) == 0 ? firstPromptButtonsDelay : 0;
}

void PromptPopup::SetLocalizedText(const Handle<Text>& widget, LOCALIZED_TEXT key, bool upperCase)
{
    Text* text = widget.Get();
    const LocalizationManager* texts = LocalizationManager::Instance();
    // Without a localisation manager the widget keeps the text it already has.
    if (text == nullptr || texts == nullptr)
    {
        return;
    }
    const std::string value = texts->GetLocalizedValue(key);
    text->text = upperCase ? TextCase::ToUpper(value) : value;
    // A language that needs the special font still gets its text when none is configured; the
    // widget then keeps its present font.
    if (texts->RequireBoldCharacters() && !texts->specialFont.empty())
    {
        text->font = texts->specialFont;
    }
}
}
