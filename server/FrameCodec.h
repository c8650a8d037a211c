#pragma once

#include "server/RoomProtocol.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pq::rooms
{
using Json = nlohmann::json;

// The one parse of a frame's body: a JSON object nested at most kMaxJsonDepth deep, with a text
// "op". Never throws; on failure the error says why.
std::optional<Json> ParseFrameObject(std::string_view text, std::string& error);

// A frame ready for the wire: the length prefix and the compact body.
std::string EncodeFrame(const Json& message);

// Cuts a byte stream into frame bodies. A length above kMaxFrameBytes (or zero) is an error
// from which the stream does not recover: the connection is to be closed.
class FrameDecoder
{
public:
    explicit FrameDecoder(size_t maxFrameBytes = kMaxFrameBytes) : maxFrameBytes(maxFrameBytes) {}

    void Feed(const char* data, size_t size);
    // The next complete body, if any; after an error, none.
    std::optional<std::string> Next();
    bool Failed() const { return failed; }
    const std::string& Error() const { return error; }

private:
    size_t maxFrameBytes;
    std::string buffer;
    size_t readPos = 0;
    bool failed = false;
    std::string error;
};
}
