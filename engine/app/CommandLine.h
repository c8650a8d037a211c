#pragma once

#include <functional>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pq
{
class Device;

// Options that only the game reads, by name without the dashes ("stage" for `--stage ID`). The
// application hands them to its device, where game code finds them with `device.Find<GameOptions>()`.
struct GameOptions
{
    std::map<std::string, std::string, std::less<>> values;

    // The value of an option, removed so that it acts once (a later visit of the same scene
    // follows the game, not the command line).
    std::optional<std::string> Take(std::string_view name)
    {
        auto found = values.find(name);
        if (found == values.end())
        {
            return std::nullopt;
        }
        std::string value = std::move(found->second);
        values.erase(found);
        return value;
    }
};

// What the player (or a script) asked of one run of the game.
struct AppOptions
{
    std::filesystem::path dataDir;
    std::filesystem::path assetsDir;
    std::optional<uint64_t> seed;
    std::string scene = "Boot";
    // Offscreen run: after `after` seconds at a fixed step, the frame is written here.
    std::filesystem::path screenshot;
    double after = 0;
    std::filesystem::path script;
    // Runs the script without a window, at a fixed step, as fast as possible.
    bool offscreen = false;
    // Offscreen frames keep to the wall clock instead of running as fast as they can.
    bool realtime = false;
    GameOptions game;
    // Sets up the game's side of a fresh device (its services) before the first scene loads.
    std::function<void(Device&)> configureDevice;
};

// Where the defaults come from; read from the process, or given by tests.
struct CommandLineEnvironment
{
    std::string xdgDataHome;
    std::string home;
    std::filesystem::path executableDir;

    static CommandLineEnvironment FromProcess();
};

struct ParsedCommandLine
{
    enum class Action
    {
        Run,
        Help,
        Version,
        Fail
    };
    Action action = Action::Run;
    AppOptions options;
    std::string error;
};

// The text with every control byte written as "\xNN", for messages about outside input: a NUL
// would cut the message short and other control bytes would garble the terminal.
std::string EscapeControlBytes(std::string_view text);
bool HoldsControlByte(std::string_view text);

// The longest wait a script or `--after` may ask for.
constexpr double MaxWaitSeconds = 24 * 60 * 60;

// The options of `pennaquil`. Values follow their option as the next argument or after '='.
// Anything it does not understand is an error, so a typo never starts a different game.
class CommandLine
{
public:
    static ParsedCommandLine Parse(const std::vector<std::string>& args, const CommandLineEnvironment& environment);
    static std::string Usage();
    // $XDG_DATA_HOME/pennaquil when that is an absolute path, else ~/.local/share/pennaquil.
    static std::filesystem::path DefaultDataDir(const CommandLineEnvironment& environment);
};
}
