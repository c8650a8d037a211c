#pragma once

#include <string>
#include <string_view>

namespace pq
{
// Case changes of UTF-8 texts in every script that has case: accented Latin letters, Greek and
// Cyrillic change as well as ASCII ("übrig" gives "ÜBRIG", "ß" gives "SS"); scripts without case,
// such as Japanese and Korean, pass through. Bytes that are not valid UTF-8 are kept as they are.
class TextCase
{
public:
    static std::string ToUpper(std::string_view text);
};
}
