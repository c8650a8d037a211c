/*
 * Turns one JSON value into text or a boolean by its type. Null gives empty text, and null, arrays
 * and objects read as false.
 */
#include "platform/remotesettings/RemoteSettings.h"

#include <algorithm>
#include <cctype>

namespace pq::platform
{
std::string RemoteValueText(const json::Json& value)
{
    if (value.is_string())
    {
        return value.get<std::string>();
    }
    if (value.is_null())
    {
        return {};
    }
    return json::Dump(value);
}

bool RemoteValueBool(const json::Json& value)
{
    if (value.is_boolean())
    {
        return value.get<bool>();
    }
    if (value.is_number())
    {
        return value.get<double>() != 0;
    }
    if (!value.is_string())
    {
        return false;
    }
    // The whole string must match: "YES" is true, but " yes" with a leading space is false.
    std::string text = value.get<std::string>();
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text == "true" || text == "1" || text == "yes" || text == "on";
}
}
