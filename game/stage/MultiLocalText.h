#pragma once

#include "game/data/GameEnumerations.h"
#include "game/data/LocalizationData.h"

#include <string>

namespace pq
{
class Text;

// The texts of the local match's screens, composed from the loaded language; without a
// localisation manager a key stands for its own text.
class MultiLocalText
{
public:
    static std::string Localized(LOCALIZED_TEXT key);
    // "Player 3".
    static std::string PlayerName(int playerId);
    // The mechanic's name of a level type, not ranked.
    static std::string DynamicName(LEVELTYPE levelType);
    // "Challenge 2 - <name>".
    static std::string ChallengeTitle(int challengeNumber, const std::string& name);
    // The special font of Japanese and Korean, when the language in use needs it.
    static void ApplySpecialFont(Text* text);
};
}
