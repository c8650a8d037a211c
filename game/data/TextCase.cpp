#include "game/data/TextCase.h"

#include "engine/core/Log.h"
#include "game/data/Utf8.h"

#include <locale.h>
#include <wctype.h>

namespace pq
{
namespace
{
// The C library's Unicode case table, through a locale of our own so that the process locale
// plays no part.
locale_t UnicodeLocale()
{
    static const locale_t locale = [] {
        locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (made == static_cast<locale_t>(nullptr))
        {
            Log::Warning("The C.UTF-8 locale is missing: only ASCII letters are upper-cased");
        }
        return made;
    }();
    return locale;
}

char32_t Upper(char32_t code)
{
    if (code < 0x80)
    {
        return code >= 'a' && code <= 'z' ? code - ('a' - 'A') : code;
    }
    const locale_t locale = UnicodeLocale();
    if (locale == static_cast<locale_t>(nullptr))
    {
        return code;
    }
    return static_cast<char32_t>(towupper_l(static_cast<wint_t>(code), locale));
}
}

std::string TextCase::ToUpper(std::string_view text)
{
    std::string upper;
    upper.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        size_t length = 1;
        const std::optional<uint32_t> decoded = Utf8::DecodeAt(text, i, length);
        const char32_t code = decoded.value_or(0);
        if (!decoded)
        {
            upper += text[i];
        }
        else if (code == U'\u00DF')
        {
            // The sharp s has no single capital in running text; it becomes two letters.
            upper += "SS";
        }
        else
        {
            Utf8::Append(upper, Upper(code));
        }
        i += length;
    }
    return upper;
}
}
