/*
 * Turns HOST:PORT or [ADDRESS]:PORT text into a host and port, and back. Parse stores the host
 * without brackets, IsLoopback compares that bare form, and ToString restores the brackets when
 * the host contains a colon.
 */
#include "platform/rooms/RoomServerAddress.h"

#include <algorithm>
#include <charconv>

namespace pq::platform
{
std::optional<RoomServerAddress> RoomServerAddress::Parse(std::string_view text, std::string& error)
{
    std::string_view host;
    std::string_view port;
    if (text.starts_with("["))
    {
        const size_t close = text.find("]:");
        if (close == std::string_view::npos)
        {
            error = "\"" + std::string(text) + "\" is not [ADDRESS]:PORT";
            return std::nullopt;
        }
        // For "[::1]:7000" close is 4, so the host is the 3 characters "::1" and the port text
        // starts at 6.
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    }
    else
    {
        // The last colon splits, so an unbracketed "::1:7000" also gives "::1" and 7000.
        const size_t colon = text.rfind(':');
        if (colon == std::string_view::npos)
        {
            error = "\"" + std::string(text) + "\" is not HOST:PORT";
            return std::nullopt;
        }
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    const bool hostOk = !host.empty() && host.size() <= 253 && std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':';
    });
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // from_chars stops at the first non-digit, so the end check is what rejects "80x"; empty or
    // overflowing digits set ec.
    if (!hostOk || ec != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535)
    {
        error = "\"" + std::string(text) + "\" is not HOST:PORT with a port from 1 to 65535";
        return std::nullopt;
    }
    return RoomServerAddress{std::string(host), uint16_t(value)};
}

bool RoomServerAddress::IsLoopback() const
{
    return host == "localhost" || host == "::1" || host.starts_with("127.");
}

std::string RoomServerAddress::ToString() const
{
    return (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + std::to_string(port);
}
}
