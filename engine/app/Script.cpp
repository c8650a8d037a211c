/*
 * Turns the text of a script into a list of typed commands, or into one error message that starts
 * with the source name and line. Each line is checked for control bytes, split into words, matched
 * against a table that gives its kind and argument count, and then has its arguments read by kind.
 * The count must be checked before the arguments are read, since the code after it indexes the
 * words without further tests. Parsing stops at the first bad line, so a caller gets the whole
 * script or none of it.
 */
#include "engine/app/Script.h"

#include "engine/app/CommandLine.h"
#include "engine/store/AtomicFile.h"

#include <charconv>
#include <cmath>

namespace pq
{
namespace
{
// The words of one line. When `error` is set, `words` holds only what came before the fault.
struct Split
{
    std::vector<std::string> words;
    std::string error;
};

// Quotes and '#' have a meaning only where a word begins: `Item#2` stays one word, and `""` gives
// an empty word rather than none.
Split SplitLine(std::string_view line)
{
    Split split;
    size_t i = 0;
    while (i < line.size())
    {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r')
        {
            ++i;
        }
        else if (c == '#')
        {
            break;
        }
        else if (c == '"')
        {
            const size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos)
            {
                split.error = "unclosed quote";
                return split;
            }
            // For `tap "Play Button"` the quotes sit at 4 and 16, so the word is the 11 characters
            // from 5 on, without its quotes.
            split.words.emplace_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
        }
        else
        {
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
            {
                ++end;
            }
            split.words.emplace_back(line.substr(i, end - i));
            i = end;
        }
    }
    return split;
}

// Takes the whole text or nothing: "1.5" and "1e3" pass, while "5s" fails because reading stops
// before the end. "inf" and "nan" do parse, so the finite test has to refuse them. from_chars
// ignores the locale, so the decimal sign is a point on every machine.
std::optional<double> Number(const std::string& text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
    {
        return std::nullopt;
    }
    return value;
}

// Both ends of the range are allowed. A command that cannot use zero, such as a drag, has to
// refuse it itself.
std::optional<double> Seconds(const std::string& text)
{
    std::optional<double> value = Number(text);
    if (!value || *value < 0 || *value > MaxWaitSeconds)
    {
        return std::nullopt;
    }
    return value;
}

// A point may lie off the canvas (a drag that leaves the screen), but not further than one
// canvas beyond any edge.
constexpr float canvasWidth = 1080;
constexpr float canvasHeight = 1920;

// Allows x from -1080 to 2160 and y from -1920 to 3840, edges included. The test is made on
// doubles, before the values are narrowed to float for the command.
bool NearCanvas(double x, double y)
{
    return x >= -canvasWidth && x <= 2 * canvasWidth && y >= -canvasHeight && y <= 2 * canvasHeight;
}

// The cast to int makes this read "86400", without the decimals to_string would add to a double.
const std::string dayText = std::to_string(static_cast<int>(MaxWaitSeconds));

// One row of the script's grammar. The argument counts leave out the command word itself, and
// `usage` is what the error quotes when the count is wrong.
struct Form
{
    const char* word;
    ScriptCommand::Kind kind;
    size_t minArgs;
    size_t maxArgs;
    const char* usage;
};

// A kind without a case of its own in Parse needs at least one argument here, because the default
// case reads the first one unasked. Two words may share a kind, as `drag` and `swipe` do.
constexpr Form forms[] = {
    {"wait", ScriptCommand::Kind::Wait, 1, 1, "wait SECONDS"},
    {"wait-for", ScriptCommand::Kind::WaitFor, 1, 2, "wait-for NAME [LIMIT]"},
    {"tap", ScriptCommand::Kind::Tap, 1, 1, "tap NAME"},
    {"touch", ScriptCommand::Kind::Touch, 2, 2, "touch X Y"},
    {"touch-node", ScriptCommand::Kind::TouchNode, 1, 1, "touch-node NAME"},
    {"back", ScriptCommand::Kind::Back, 0, 0, "back"},
    {"screenshot", ScriptCommand::Kind::Screenshot, 1, 1, "screenshot FILE"},
    {"expect", ScriptCommand::Kind::Expect, 1, 1, "expect NAME"},
    {"expect-not", ScriptCommand::Kind::ExpectNot, 1, 1, "expect-not NAME"},
    {"drag", ScriptCommand::Kind::Drag, 4, 5, "drag X1 Y1 X2 Y2 [SECONDS]"},
    {"swipe", ScriptCommand::Kind::Drag, 4, 5, "swipe X1 Y1 X2 Y2 [SECONDS]"},
    {"quit", ScriptCommand::Kind::Quit, 0, 0, "quit"},
};
}

std::optional<Script> Script::Parse(std::string_view text, std::string name, std::string& error)
{
    Script script;
    script.sourceName = std::move(name);
    int lineNumber = 0;
    // A UTF-8 byte order mark is skipped, or it would become part of the first word and make that
    // command unknown.
    size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    // The `<=` gives the last line its turn even when it is empty: "quit\n" has size 5, so a
    // second, empty line is read at 5 and the loop ends with `start` at 6.
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
        {
            end = text.size();
        }
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;

        const std::string where = script.sourceName + ":" + std::to_string(lineNumber) + ": ";
        // One '\r' at the end is a Windows line ending and is let through; anywhere else in the
        // line it is refused as a control byte.
        const std::string_view content = line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
        // Tabs are taken out of a copy first, since they are allowed between words. The test
        // covers comments too, and must precede the messages below, which quote words unescaped.
        if (std::string tabless(content); std::erase(tabless, '\t'), HoldsControlByte(tabless))
        {
            error = where + "control byte in \"" + EscapeControlBytes(content) + "\"";
            return std::nullopt;
        }
        Split split = SplitLine(line);
        if (!split.error.empty())
        {
            error = where + split.error;
            return std::nullopt;
        }
        // Blank and comment lines add no command but have already been counted, so later line
        // numbers still match the file.
        if (split.words.empty())
        {
            continue;
        }
        const std::string& word = split.words.front();
        const Form* form = nullptr;
        for (const Form& f : forms)
        {
            if (word == f.word)
            {
                form = &f;
            }
        }
        if (form == nullptr)
        {
            error = where + "unknown command \"" + word + "\"";
            return std::nullopt;
        }
        const size_t args = split.words.size() - 1;
        if (args < form->minArgs || args > form->maxArgs)
        {
            error = where + "expected \"" + form->usage + "\"";
            return std::nullopt;
        }

        ScriptCommand command;
        command.kind = form->kind;
        command.line = lineNumber;
        switch (command.kind)
        {
        case ScriptCommand::Kind::Wait:
        {
            auto seconds = Seconds(split.words[1]);
            if (!seconds)
            {
                error = where + "wait needs a number of seconds from 0 to a day (" + dayText + "), not \"" +
                    split.words[1] + "\"";
                return std::nullopt;
            }
            command.seconds = *seconds;
            break;
        }
        case ScriptCommand::Kind::WaitFor:
        {
            command.target = split.words[1];
            // The limit stands at 10 seconds unless the line gives its own.
            command.seconds = defaultWaitLimit;
            if (args == 2)
            {
                auto limit = Seconds(split.words[2]);
                if (!limit)
                {
                    error = where + "wait-for needs a limit in seconds from 0 to a day (" + dayText + "), not \"" +
                        split.words[2] + "\"";
                    return std::nullopt;
                }
                command.seconds = *limit;
            }
            break;
        }
        case ScriptCommand::Kind::Touch:
        {
            auto x = Number(split.words[1]);
            auto y = Number(split.words[2]);
            if (!x || !y)
            {
                error = where + "touch needs two numbers in canvas units";
                return std::nullopt;
            }
            if (!NearCanvas(*x, *y))
            {
                error = where + "touch point is far off the 1080x1920 canvas";
                return std::nullopt;
            }
            command.point = {static_cast<float>(*x), static_cast<float>(*y)};
            break;
        }
        case ScriptCommand::Kind::Drag:
        {
            std::optional<double> values[4];
            for (size_t i = 0; i < 4; ++i)
            {
                values[i] = Number(split.words[i + 1]);
            }
            if (!values[0] || !values[1] || !values[2] || !values[3])
            {
                error = where + word + " needs four numbers in canvas units";
                return std::nullopt;
            }
            if (!NearCanvas(*values[0], *values[1]) || !NearCanvas(*values[2], *values[3]))
            {
                error = where + word + " point is far off the 1080x1920 canvas";
                return std::nullopt;
            }
            command.point = {static_cast<float>(*values[0]), static_cast<float>(*values[1])};
            command.endPoint = {static_cast<float>(*values[2]), static_cast<float>(*values[3])};
            command.seconds = defaultDragSeconds;
            if (args == 5)
            {
                auto seconds = Seconds(split.words[5]);
                // Seconds lets zero through, but a drag must last some time, so zero is refused
                // here.
                if (!seconds || *seconds <= 0)
                {
                    error = where + word + " needs a duration in seconds (above 0, at most a day), not \"" +
                        split.words[5] + "\"";
                    return std::nullopt;
                }
                command.seconds = *seconds;
            }
            break;
        }
        case ScriptCommand::Kind::Back:
        case ScriptCommand::Kind::Quit:
            break;
        default:
            // Tap, touch-node, screenshot, expect and expect-not keep their one argument as it is;
            // whether the node exists is found out only when the command runs.
            command.target = split.words[1];
            break;
        }
        script.commands.push_back(std::move(command));
    }
    return script;
}

std::optional<Script> Script::Load(const std::string& file, std::string& error)
{
    std::optional<std::string> text = AtomicFile::Read(file);
    if (!text)
    {
        error = "cannot read script " + file;
        return std::nullopt;
    }
    // The path doubles as the source name, so errors from parsing and from running both point at
    // the file.
    return Parse(*text, file, error);
}
}
