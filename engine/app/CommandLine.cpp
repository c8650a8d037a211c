/*
 * Turns the program's arguments into options for a run, or into another action such as help or a
 * failure with its message. FromProcess gathers what comes from the process and the user's
 * account, and Parse works from that and the argument list alone. Parse refuses control bytes
 * first, then walks the arguments and returns at the first help, version or error. Rules between
 * options and the default folders wait until the whole list has been read, so the order of options
 * does not matter to them.
 */
#include "engine/app/CommandLine.h"

#include <SDL.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace pq
{
namespace
{
// Unset and empty variables both come back as an empty string, so callers need a single test.
std::string EnvOr(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Requiring `ptr` to reach the end refuses "12x", where reading stops at the x. For an unsigned
// type from_chars takes no sign, and a number beyond 64 bits sets `ec`.
bool ParseSeed(const std::string& text, uint64_t& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

bool ParseSeconds(const std::string& text, double& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // from_chars also reads "inf" and "nan", which the tests on `out` turn down. `out` may have
    // been written even when the result is false.
    return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(out) && out >= 0 && out <= MaxWaitSeconds;
}

bool ParseAutoPlaySpeed(const std::string& text, double& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // Both limits are allowed. NaN fails the comparisons, so the range alone keeps it out.
    return !text.empty() && ec == std::errc() && ptr == end && out >= 0.25 && out <= 4;
}

// "WIDTHxHEIGHT", each from 1 to 16384.
bool ParseWindowSize(const std::string& text, int& width, int& height)
{
    // Each number must fill its side of the first x: "540x960" gives 540 and 960, while
    // "540x960x2" fails because the height stops at the second x. A false result may still leave
    // one or both outputs changed.
    const size_t x = text.find('x');
    if (x == std::string::npos)
    {
        return false;
    }
    const char* end = text.data() + text.size();
    auto [wEnd, wError] = std::from_chars(text.data(), text.data() + x, width);
    auto [hEnd, hError] = std::from_chars(text.data() + x + 1, end, height);
    return wError == std::errc() && hError == std::errc() && wEnd == text.data() + x && hEnd == end && width >= 1 &&
           height >= 1 && width <= 16384 && height <= 16384;
}

// Starts from a fresh result, so options read before the error are not handed back with it.
ParsedCommandLine Fail(std::string message)
{
    ParsedCommandLine failed;
    failed.action = ParsedCommandLine::Action::Fail;
    failed.error = std::move(message);
    return failed;
}
}

bool HoldsControlByte(std::string_view text)
{
    // Where char is signed, bytes from 0x80 up are negative; without the cast, UTF-8 text would
    // count as control bytes.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// Makes text fit to print in a message: a line feed, 0x0A, becomes \x0A, its high four bits
// picking the 0 and its low four the A. Backslashes already in the text stay as they are, so the
// result cannot always be turned back.
std::string EscapeControlBytes(std::string_view text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
        {
            escaped += "\\x";
            escaped += digits[byte >> 4];
            escaped += digits[byte & 15];
        }
        else
        {
            escaped += c;
        }
    }
    return escaped;
}

CommandLineEnvironment CommandLineEnvironment::FromProcess()
{
    CommandLineEnvironment environment;
    environment.xdgDataHome = EnvOr("XDG_DATA_HOME");
    environment.home = EnvOr("HOME");
    // Without HOME, the home folder comes from the user database.
    if (environment.home.empty())
    {
        if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        {
            environment.home = entry->pw_dir;
        }
    }
    if (char* base = SDL_GetBasePath(); base != nullptr)
    {
        environment.executableDir = base;
        // SDL allocates this string for the caller, so it is freed once its text has been copied.
        SDL_free(base);
    }
    return environment;
}

// An absolute XDG_DATA_HOME wins, then the home folder. With neither, the path is empty and
// Application::Run creates no data folder.
std::filesystem::path CommandLine::DefaultDataDir(const CommandLineEnvironment& environment)
{
    // Relative values of XDG_DATA_HOME are to be ignored.
    if (!environment.xdgDataHome.empty() && std::filesystem::path(environment.xdgDataHome).is_absolute())
    {
        return std::filesystem::path(environment.xdgDataHome) / "pennaquil";
    }
    if (environment.home.empty())
    {
        return {};
    }
    return std::filesystem::path(environment.home) / ".local/share/pennaquil";
}

std::string CommandLine::Usage()
{
    return "Usage: pennaquil [options]\n"
           "  --data-dir DIR       saves and settings (default $XDG_DATA_HOME/pennaquil or ~/.local/share/pennaquil)\n"
           "  --assets DIR         shipped content (default: the assets folder next to the program)\n"
           "  --seed N             seed of the random source\n"
           "  --scene NAME         start in this scene (default Boot)\n"
           "  --stage ID           the stage that \"StageScene\" plays (with --scene StageScene)\n"
           "  --match-type NAME    the mechanic an online match draws on this device when it is the room's master\n"
           "  --screenshot FILE    render offscreen, write the frame as PNG after --after seconds, exit\n"
           "  --after SECONDS      time to run before the screenshot (default 0)\n"
           "  --realtime           offscreen frames follow the wall clock (two games playing one match)\n"
           "  --script FILE        play the commands of FILE (wait, wait-for, tap, touch, touch-node,\n"
           "                       back, screenshot, expect, quit); a failed check exits with 1\n"
           "  --offscreen          run the script without a window, as fast as possible\n"
           "  --room-server HOST:PORT  the room server of online matches (default 127.0.0.1:7780)\n"
           "  --autoplay           a bot plays the online match: it taps the moves as a player would\n"
           "  --autoplay-speed X   the bot plays X times as fast (0.25 to 4, default 1; tests use 2)\n"
           "  --window-size WxH    size of the window, or of the offscreen picture (default 540x960)\n"
           "  --help               show this text\n"
           "  --version            show the version\n";
}

ParsedCommandLine CommandLine::Parse(const std::vector<std::string>& args, const CommandLineEnvironment& environment)
{
    ParsedCommandLine parsed;
    AppOptions& options = parsed.options;
    bool afterGiven = false;

    // A separate pass before parsing, so no later message can repeat a raw control byte. It also
    // means that such a byte anywhere in the list fails the run, even after --help.
    for (const std::string& arg : args)
    {
        if (HoldsControlByte(arg))
        {
            return Fail("argument \"" + EscapeControlBytes(arg) + "\" holds a control byte");
        }
    }
    for (size_t i = 0; i < args.size(); ++i)
    {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Splits at the first equals sign, so "--scene=a=b" gives the value "a=b". Arguments
        // without the two dashes are left whole.
        if (const size_t equals = name.find('='); name.starts_with("--") && equals != std::string::npos)
        {
            inlineValue = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        // Takes the inline value or else the next argument, moving `i` past it, so it must be
        // called once per option. The next argument is taken whatever it looks like: "--scene
        // --offscreen" asks for a scene named "--offscreen".
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue)
            {
                return inlineValue;
            }
            if (i + 1 < args.size())
            {
                return args[++i];
            }
            return std::nullopt;
        };
        // Both branches return a result, so the callers may dereference it without a test.
        auto flag = [&](ParsedCommandLine::Action action) -> std::optional<ParsedCommandLine> {
            if (inlineValue)
            {
                return Fail(name + " takes no value");
            }
            ParsedCommandLine result;
            result.action = action;
            return result;
        };

        if (name == "--help" || name == "-h")
        {
            // Returns at once: later options are not examined, though a wrong one before this has
            // already failed.
            return *flag(ParsedCommandLine::Action::Help);
        }
        if (name == "--version")
        {
            return *flag(ParsedCommandLine::Action::Version);
        }
        if (name == "--realtime")
        {
            if (inlineValue)
            {
                return Fail("--realtime takes no value");
            }
            options.realtime = true;
            continue;
        }
        if (name == "--offscreen")
        {
            if (inlineValue)
            {
                return Fail("--offscreen takes no value");
            }
            options.offscreen = true;
            continue;
        }
        if (name == "--autoplay")
        {
            if (inlineValue)
            {
                return Fail("--autoplay takes no value");
            }
            options.game.values["autoplay"] = "on";
            continue;
        }
        // Tested before a value is taken, so an unknown option is reported as unknown and not as
        // lacking a value. A new option with a value needs its name here and a branch below.
        const bool takesValue = name == "--data-dir" || name == "--assets" || name == "--seed" || name == "--scene" ||
                                name == "--screenshot" || name == "--after" || name == "--script" || name == "--stage" ||
                                name == "--room-server" || name == "--window-size" ||
                                name == "--match-type" || name == "--autoplay-speed";
        if (!takesValue)
        {
            return Fail(name.starts_with("-") ? "unknown option " + name : "unexpected argument \"" + name + "\"");
        }
        std::optional<std::string> given = value();
        // Catches both "--seed=" and a "--seed" that ends the list.
        if (!given || given->empty())
        {
            return Fail(name + " needs a value");
        }
        if (name == "--data-dir")
        {
            options.dataDir = *given;
        }
        else if (name == "--assets")
        {
            options.assetsDir = *given;
        }
        else if (name == "--scene")
        {
            options.scene = *given;
        }
        else if (name == "--screenshot")
        {
            options.screenshot = *given;
        }
        else if (name == "--script")
        {
            options.script = *given;
        }
        else if (name == "--stage")
        {
            options.game.values["stage"] = *given;
        }
        else if (name == "--room-server")
        {
            options.game.values["room-server"] = *given;
        }
        else if (name == "--match-type")
        {
            options.game.values["match-type"] = *given;
        }
        else if (name == "--autoplay-speed")
        {
            double speed = 0;
            if (!ParseAutoPlaySpeed(*given, speed))
            {
                return Fail("--autoplay-speed needs a number from 0.25 to 4, not \"" + *given + "\"");
            }
            // The text is stored as given; `speed` serves only the check.
            options.game.values["autoplay-speed"] = *given;
        }
        else if (name == "--seed")
        {
            uint64_t seed = 0;
            if (!ParseSeed(*given, seed))
            {
                return Fail("--seed needs a whole number from 0 to 18446744073709551615, not \"" + *given + "\"");
            }
            // Set only after the whole text has parsed, so a refused seed never reaches the
            // options.
            options.seed = seed;
        }
        else if (name == "--window-size")
        {
            // Writes straight into the options, which is harmless on failure because Fail returns
            // a new result.
            if (!ParseWindowSize(*given, options.windowWidth, options.windowHeight))
            {
                return Fail("--window-size needs WIDTHxHEIGHT in pixels (1 to 16384 each), not \"" + *given + "\"");
            }
        }
        else if (name == "--after")
        {
            if (!ParseSeconds(*given, options.after))
            {
                return Fail("--after needs a number of seconds from 0 to a day (" +
                    std::to_string(static_cast<int>(MaxWaitSeconds)) + "), not \"" + *given + "\"");
            }
            // 0 is a valid time, so `options.after` alone could not tell whether the option was
            // given.
            afterGiven = true;
        }
    }

    if (options.game.values.contains("autoplay-speed") && !options.game.values.contains("autoplay"))
    {
        return Fail("--autoplay-speed only goes with --autoplay");
    }
    // Compares the scene that results from the whole list, so --stage without --scene is refused
    // as well, unless the default scene is StageScene.
    if (options.game.values.contains("stage") && options.scene != "StageScene")
    {
        return Fail("--stage only goes with --scene StageScene");
    }
    if (afterGiven && options.screenshot.empty())
    {
        return Fail("--after only goes with --screenshot");
    }
    // With neither a script nor a picture to wait for, the offscreen loop would end on its first
    // pass. A screenshot alone is enough, as it turns offscreen on just below.
    if (options.offscreen && options.script.empty() && options.screenshot.empty())
    {
        return Fail("--offscreen needs --script or --screenshot");
    }
    if (!options.screenshot.empty())
    {
        options.offscreen = true;
    }
    // Filled in last, so a folder given on the command line wins. The default may itself be empty.
    if (options.dataDir.empty())
    {
        options.dataDir = DefaultDataDir(environment);
    }
    if (options.assetsDir.empty())
    {
        options.assetsDir = environment.executableDir / "assets";
    }
    return parsed;
}
}
