#pragma once

#include "engine/core/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pq
{
struct ScriptCommand
{
    enum class Kind
    {
        Wait,
        WaitFor,
        Tap,
        Touch,
        TouchNode,
        Back,
        Screenshot,
        Expect,
        ExpectNot,
        Drag,
        Quit
    };
    Kind kind = Kind::Wait;
    int line = 0;
    // Node name or path, or the screenshot's file.
    std::string target;
    double seconds = 0;
    Vec2 point;
    // Where a drag ends.
    Vec2 endPoint;
};

// A list of commands that drives the game as a player would, one per line: `wait SECONDS`,
// `wait-for NAME [LIMIT]`, `tap NAME`, `touch X Y`, `touch-node NAME`, `back`,
// `screenshot FILE`, `expect NAME`, `expect-not NAME`, `drag X1 Y1 X2 Y2 [SECONDS]` (also
// spelled `swipe`), `quit`. '#' starts a comment; "double quotes" keep spaces.
class Script
{
public:
    static constexpr double defaultWaitLimit = 10;
    static constexpr double defaultDragSeconds = 0.3;

    // Empty on the first bad line, with `error` naming the file, the line and what is wrong.
    static std::optional<Script> Parse(std::string_view text, std::string sourceName, std::string& error);
    static std::optional<Script> Load(const std::string& file, std::string& error);

    const std::string& SourceName() const { return sourceName; }
    const std::vector<ScriptCommand>& Commands() const { return commands; }

private:
    std::string sourceName;
    std::vector<ScriptCommand> commands;
};
}
