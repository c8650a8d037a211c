/*
 * Turns the command line into RoomServerOptions, binds the server and serves until it ends.
 * Options are read in name and value pairs, with help as the one exception, and a bad one ends the
 * program with 2 before a socket is opened. The listening line is printed between Listen and Run,
 * since the port is known only after the first and the second blocks.
 */
#include "server/RoomServer.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

namespace
{
const char* const kUsage =
    "usage: pennaquil-roomd [options]\n"
    "  --host ADDRESS         address to listen on (default 127.0.0.1)\n"
    "  --port N               TCP port, 0 for any free one (default 7780)\n"
    "  --idle-exit SECONDS    end after this long without a connection (default: never)\n"
    "  --rate-limit N         frames per second and connection (default 100, 0 for no limit)\n"
    "  --max-connections N    connections served at once (default 1024)\n";

// The whole text must be a number that fits T: "80x" leaves a rest and, for a 16-bit port, 70000
// is out of range; both give false.
template <class T>
bool ParseNumber(std::string_view text, T& out)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}
}

int main(int argc, char** argv)
{
    pq::rooms::RoomServerOptions options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view name = argv[i];
        if (name == "--help" || name == "-h")
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Every option past this point takes a value, so a lone last word is reported this way
        // before its name is checked.
        if (i + 1 >= argc)
        {
            std::fprintf(stderr, "pennaquil-roomd: %s needs a value\n%s", argv[i], kUsage);
            return 2;
        }
        const std::string_view value = argv[++i];
        bool ok = true;
        if (name == "--host")
        {
            options.host = std::string(value);
        }
        else if (name == "--port")
        {
            ok = ParseNumber(value, options.port);
        }
        else if (name == "--idle-exit")
        {
            // Whole seconds only: "2.5" leaves ".5" unread and is refused.
            int seconds = 0;
            ok = ParseNumber(value, seconds) && seconds >= 0;
            options.idleExitSeconds = seconds;
        }
        else if (name == "--rate-limit")
        {
            int rate = 0;
            ok = ParseNumber(value, rate) && rate >= 0;
            options.rateLimit = rate;
        }
        else if (name == "--max-connections")
        {
            ok = ParseNumber(value, options.maxConnections) && options.maxConnections > 0;
        }
        else
        {
            std::fprintf(stderr, "pennaquil-roomd: unknown option %s\n%s", argv[i - 1], kUsage);
            return 2;
        }
        if (!ok)
        {
            std::fprintf(stderr, "pennaquil-roomd: %s does not take \"%s\"\n", argv[i - 1], argv[i]);
            return 2;
        }
    }

    pq::rooms::RoomServer server(options);
    std::string error;
    if (!server.Listen(error))
    {
        // Most often another room server already holds the address, which serves just as well.
        std::fprintf(stderr, "pennaquil-roomd: %s\n", error.c_str());
        return 0;
    }
    std::printf("listening on %s:%u\n", options.host.c_str(), unsigned(server.Port()));
    // Stdout is buffered when it is a pipe or file; without the flush a reader might not see the
    // port while Run blocks.
    std::fflush(stdout);
    server.Run();
    return 0;
}
