#include "game/data/TextCase.h"

#include "engine/core/Log.h"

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

// Reads one code point at text[i]; a byte that starts no valid sequence reads as itself with
// length 1 and is reported as invalid.
char32_t Decode(std::string_view text, size_t i, size_t& length, bool& valid)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    length = 1;
    valid = true;
    if (lead < 0x80)
    {
        return lead;
    }
    size_t extra = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0)
    {
        extra = 1;
        code = lead & 0x1F;
        minimum = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        extra = 2;
        code = lead & 0x0F;
        minimum = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        extra = 3;
        code = lead & 0x07;
        minimum = 0x10000;
    }
    else
    {
        valid = false;
        return lead;
    }
    if (i + extra >= text.size())
    {
        valid = false;
        return lead;
    }
    for (size_t k = 1; k <= extra; ++k)
    {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
        {
            valid = false;
            return lead;
        }
        code = (code << 6) | (next & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    {
        valid = false;
        return lead;
    }
    length = extra + 1;
    return code;
}

void Encode(char32_t code, std::string& out)
{
    if (code < 0x80)
    {
        out += static_cast<char>(code);
    }
    else if (code < 0x800)
    {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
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
        bool valid = true;
        const char32_t code = Decode(text, i, length, valid);
        if (!valid)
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
            Encode(Upper(code), upper);
        }
        i += length;
    }
    return upper;
}
}
