/*
 * Parses text into an ordered JSON tree after a cheap scan of its nesting. The scan only limits
 * depth; whether the text is well formed is left to the parser. Either refusal returns nullopt and
 * goes through Report.
 */
#include "engine/json/OutsideText.h"

#include <algorithm>

namespace pq::json
{
namespace
{
// The deepest nesting of arrays and objects, brackets inside strings excepted; stops counting
// once past the limit.
int NestingDepth(std::string_view text)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text)
    {
        if (inString)
        {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets after it stay uncounted.
            if (escaped)
            {
                escaped = false;
            }
            else if (c == '\\')
            {
                escaped = true;
            }
            else if (c == '"')
            {
                inString = false;
            }
            continue;
        }
        if (c == '"')
        {
            inString = true;
        }
        else if (c == '[' || c == '{')
        {
            deepest = std::max(deepest, ++depth);
            if (deepest > MaxOutsideDepth)
            {
                return deepest;
            }
        }
        else if (c == ']' || c == '}')
        {
            // Surplus closing brackets may take this below zero; the parser rejects such text
            // later.
            --depth;
        }
    }
    return deepest;
}

// Callers may pass null when they do not want the reason.
void Report(std::string* problem, std::string what)
{
    if (problem != nullptr)
    {
        *problem = std::move(what);
    }
}
}

std::optional<nlohmann::ordered_json> ParseOutsideText(std::string_view text, std::string* problem)
{
    // Exactly 64 levels pass; 65 are refused.
    if (NestingDepth(text) > MaxOutsideDepth)
    {
        Report(problem, "nested deeper than " + std::to_string(MaxOutsideDepth) + " levels");
        return std::nullopt;
    }
    // The last argument turns exceptions off, so bad text yields a discarded value.
    nlohmann::ordered_json tree = nlohmann::ordered_json::parse(text, nullptr, false);
    if (tree.is_discarded())
    {
        Report(problem, "not valid JSON");
        return std::nullopt;
    }
    return tree;
}
}
