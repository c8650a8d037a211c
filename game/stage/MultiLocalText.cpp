/*
 * Composes the match's texts from the localisation manager, which is looked up again on each call.
 * PlayerName and ChallengeTitle build on Localized and so share its fallback to the key's name.
 */
#include "game/stage/MultiLocalText.h"

#include "engine/ui/Text.h"
#include "game/data/LocalizationManager.h"

namespace pq
{
std::string MultiLocalText::Localized(LOCALIZED_TEXT key)
{
    const LocalizationManager* localization = LocalizationManager::Instance();
    return localization != nullptr ? localization->GetLocalizedValue(key) : std::string(EnumName(key));
}

std::string MultiLocalText::PlayerName(int playerId)
{
    return Localized(LOCALIZED_TEXT::player) + " " + std::to_string(playerId);
}

std::string MultiLocalText::DynamicName(LEVELTYPE levelType)
{
    const LocalizationManager* localization = LocalizationManager::Instance();
    return localization != nullptr ? localization->GetDynamicName(levelType, false, "") : std::string(EnumName(levelType));
}

std::string MultiLocalText::ChallengeTitle(int challengeNumber, const std::string& name)
{
    return Localized(LOCALIZED_TEXT::challenge) + " " + std::to_string(challengeNumber) + " - " + name;
}

// Changes the font only when there is a text, a manager, a language that requires bold characters
// and a font name to use; otherwise the text keeps its font, so callers may pass null.
void MultiLocalText::ApplySpecialFont(Text* text)
{
    const LocalizationManager* localization = LocalizationManager::Instance();
    if (text != nullptr && localization != nullptr && localization->RequireBoldCharacters() && !localization->specialFont.empty())
    {
        text->font = localization->specialFont;
    }
}
}
