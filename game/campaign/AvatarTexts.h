#pragma once

#include "game/data/LocalizationData.h"

#include <string>

namespace pq
{
class Text;

// Texts of the avatar screens: a localised value, and the special font the language may need.
namespace AvatarTexts
{
std::string Value(LOCALIZED_TEXT key);
// Sets the text (upper-cased on request) and gives it the special font when the language needs it.
void Write(Text* text, LOCALIZED_TEXT key, bool upperCase = false);
void ApplySpecialFont(Text* text);
}
}
