#pragma once

#include "game/data/FlagDO.h"
#include "game/data/GameEnumerations.h"

#include <functional>
#include <string>
#include <vector>

namespace pq
{
class LocalizationManager;
class Random;

// The draws of the quiz mechanics, each from an explicit list of eligible answers: no draw can
// loop, and a wrong answer is never one that is also right or reads like another one shown.
class QuizDraw
{
public:
    // Flag types that a quiz can show: those with a record in the language's flag data.
    static std::vector<FLAG_TYPE> AskableFlags(const LocalizationManager& localization);
    // Other flags for a named-flag question: askable, not `excluded` (the flags still to ask),
    // none that looks like the shown flag (`LookAlikeFlags`).
    static std::vector<FLAG_TYPE> OtherFlags(FLAG_TYPE shown, const std::vector<FLAG_TYPE>& excluded,
        const LocalizationManager& localization);
    // Wrong flags for a capital (or country) question: askable, not the shown flag or one that
    // looks like it, not a flag whose capital (name) is listed as shared, and never one whose
    // text reads as the right answer.
    static std::vector<FLAG_TYPE> WrongFlags(const FlagDO& shown, bool capital, const LocalizationManager& localization);
    // Wrong continents: the five inhabited ones without the flag's own, its other continents
    // and the continent of every flag that looks like it (that picture could be either).
    static std::vector<FLAG_CONTINENT> WrongContinents(const FlagDO& shown, const LocalizationManager& localization);

    // Up to `count` entries drawn uniformly without repeat; entries whose `text` equals one
    // already drawn are dropped, so no two answers read alike. Fewer come back when the list
    // runs out.
    template <class T>
    static std::vector<T> DrawDistinct(std::vector<T> candidates, size_t count, Random& random,
        const std::function<std::string(const T&)>& text = nullptr);
};
}

#include "engine/core/Random.h"

#include <algorithm>

namespace pq
{
template <class T>
std::vector<T> QuizDraw::DrawDistinct(std::vector<T> candidates, size_t count, Random& random,
    const std::function<std::string(const T&)>& text)
{
    std::vector<T> drawn;
    while (drawn.size() < count && !candidates.empty())
    {
        const size_t index = static_cast<size_t>(random.Range(0, static_cast<int>(candidates.size())));
        const T value = candidates[index];
        drawn.push_back(value);
        if (text)
        {
            const std::string shown = text(value);
            std::erase_if(candidates, [&](const T& other) { return text(other) == shown; });
        }
        else
        {
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }
    return drawn;
}
}
