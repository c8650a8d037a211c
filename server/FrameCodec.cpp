/*
 * Turns JSON messages into length-prefixed frames, and a received byte stream back into messages.
 * EncodeFrame writes a four-byte big-endian length before the body. On the receiving side
 * FrameDecoder gathers bytes through Feed, and Next is to be called until it returns nothing,
 * since one Feed may complete several frames or none. ParseFrameObject then checks a body's depth,
 * syntax and "op", in that order.
 */
#include "server/FrameCodec.h"

namespace pq::rooms
{
namespace
{
// Nesting measured on the text before parsing, so that a deep document never reaches the parser.
bool DepthWithin(std::string_view text, int limit)
{
    // Counts open brackets outside strings: with a limit of 2, "[[[" fails at the third, while
    // {"a":"[["} only reaches 1. Whether brackets match is left to the parser.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (inString)
        {
            if (c == '\\')
            {
                // Skips the escaped character, so that \" does not end the string.
                ++i;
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
        else if (c == '{' || c == '[')
        {
            if (++depth > limit)
            {
                return false;
            }
        }
        else if (c == '}' || c == ']')
        {
            --depth;
        }
    }
    return true;
}
}

std::optional<Json> ParseFrameObject(std::string_view text, std::string& error)
{
    if (!DepthWithin(text, kMaxJsonDepth))
    {
        error = "nested deeper than " + std::to_string(kMaxJsonDepth);
        return std::nullopt;
    }
    // The last argument turns exceptions off, so a syntax error comes back as a discarded value.
    Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded())
    {
        error = "not JSON";
        return std::nullopt;
    }
    if (!value.is_object())
    {
        error = "not a JSON object";
        return std::nullopt;
    }
    auto op = value.find("op");
    if (op == value.end() || !op->is_string())
    {
        error = "no text \"op\"";
        return std::nullopt;
    }
    return value;
}

std::string EncodeFrame(const Json& message)
{
    // The replace handler substitutes invalid UTF-8, where the default handler would throw.
    const std::string body = message.dump(-1, ' ', false, Json::error_handler_t::replace);
    // The length covers the body only: a body of 10 bytes gets the prefix 00 00 00 0a and makes a
    // frame of 14.
    const auto size = static_cast<uint32_t>(body.size());
    std::string frame;
    frame.reserve(4 + body.size());
    frame.push_back(static_cast<char>((size >> 24) & 0xff));
    frame.push_back(static_cast<char>((size >> 16) & 0xff));
    frame.push_back(static_cast<char>((size >> 8) & 0xff));
    frame.push_back(static_cast<char>(size & 0xff));
    frame += body;
    return frame;
}

void FrameDecoder::Feed(const char* data, size_t size)
{
    // After a bad length the frame boundaries are lost, so further bytes are dropped and the
    // buffer stays empty.
    if (!failed)
    {
        buffer.append(data, size);
    }
}

std::optional<std::string> FrameDecoder::Next()
{
    // readPos never passes buffer.size(), so this unsigned subtraction cannot wrap.
    if (failed || buffer.size() - readPos < 4)
    {
        return std::nullopt;
    }
    // Read as unsigned, since a plain char of 0x80 or more could be sign-extended and spoil the
    // length.
    const auto* head = reinterpret_cast<const unsigned char*>(buffer.data() + readPos);
    const uint32_t size = (uint32_t(head[0]) << 24) | (uint32_t(head[1]) << 16) | (uint32_t(head[2]) << 8) | uint32_t(head[3]);
    // Judged on the prefix alone, so an oversized length fails without waiting for its body.
    if (size == 0 || size > maxFrameBytes)
    {
        failed = true;
        error = "frame of " + std::to_string(size) + " bytes (at most " + std::to_string(maxFrameBytes) + ")";
        buffer.clear();
        readPos = 0;
        return std::nullopt;
    }
    // readPos stays on the prefix, so a later call reads the length again once more bytes are in.
    if (buffer.size() - readPos - 4 < size)
    {
        return std::nullopt;
    }
    std::string body = buffer.substr(readPos + 4, size);
    readPos += 4 + size;
    // Compact now and then rather than on every frame.
    if (readPos == buffer.size())
    {
        buffer.clear();
        readPos = 0;
    }
    else if (readPos > 64 * 1024)
    {
        buffer.erase(0, readPos);
        readPos = 0;
    }
    return body;
}
}
