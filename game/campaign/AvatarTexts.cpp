/*
 * Looks up localised texts and writes them into text components, setting the special font just
 * when the language requires bold characters and such a font is named; otherwise the component
 * keeps its own font.
 */
#include "game/campaign/AvatarTexts.h"

#include "engine/ui/Text.h"
#include "game/data/EnumNames.h"
#include "game/data/LocalizationManager.h"
#include "game/data/TextCase.h"

namespace pq
{
// Without a localisation manager the key's enum name stands in, so the screen still shows
// something readable.
std::string AvatarTexts::Value(LOCALIZED_TEXT key)
{
    if (const LocalizationManager* localization = LocalizationManager::Instance())
    {
        return localization->GetLocalizedValue(key);
    }
    return std::string(EnumName(key));
}

void AvatarTexts::ApplySpecialFont(Text* text)
{
    const LocalizationManager* localization = LocalizationManager::Instance();
    if (text != nullptr && localization != nullptr && localization->RequireBoldCharacters() && !localization->specialFont.empty())
    {
        text->font = localization->specialFont;
    }
}

void AvatarTexts::Write(Text* text, LOCALIZED_TEXT key, bool upperCase)
{
    if (text == nullptr)
    {
        return;
    }
    const std::string value = Value(key);
    text->text = upperCase ? TextCase::ToUpper(value) : value;
    ApplySpecialFont(text);
}
}
