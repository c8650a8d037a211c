/*
 * Maps a locale name to a language number by cutting it down to its language code and searching a
 * small table.
 */
#include "platform/device/DeviceInfo.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace pq::platform
{
SystemLanguage SystemLanguageFromLocale(std::string_view locale)
{
    // "nb_NO.UTF-8" is cut at index 2 to "nb", which gives Norwegian, and "C.UTF-8" becomes "c".
    // Without a separator the end is npos and the whole name is kept. An empty name matches no
    // entry and gives Unknown.
    const size_t end = locale.find_first_of("_-.@");
    std::string language(locale.substr(0, end));
    std::transform(language.begin(), language.end(), language.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const std::pair<const char*, SystemLanguage> table[] = {
        {"c", SystemLanguage::English}, {"posix", SystemLanguage::English}, {"en", SystemLanguage::English},
        {"es", SystemLanguage::Spanish}, {"fr", SystemLanguage::French}, {"de", SystemLanguage::German},
        {"no", SystemLanguage::Norwegian}, {"nb", SystemLanguage::Norwegian}, {"nn", SystemLanguage::Norwegian},
        {"pt", SystemLanguage::Portuguese}, {"it", SystemLanguage::Italian}, {"ja", SystemLanguage::Japanese},
        {"ko", SystemLanguage::Korean}};
    for (const auto& [name, value] : table)
    {
        if (language == name)
        {
            return value;
        }
    }
    return SystemLanguage::Unknown;
}
}
