/*
 * Turns the command line into one of four outcomes and, for a run, starts the game. Help, version
 * and a bad command line are answered without creating an application. A run takes the data
 * folder's lock, registers the scenes and hands over the parsed options; the application's code
 * becomes the exit code.
 */
#include "engine/app/Application.h"
#include "engine/app/CommandLine.h"
#include "engine/core/Version.h"
#include "engine/store/DataFolderLock.h"
#include "game/scenes/GameScenes.h"
#include "platform/PlatformServices.h"

#include <SDL.h>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const pq::ParsedCommandLine parsed = pq::CommandLine::Parse(args, pq::CommandLineEnvironment::FromProcess());
    switch (parsed.action)
    {
    case pq::ParsedCommandLine::Action::Help:
        std::fputs(pq::CommandLine::Usage().c_str(), stdout);
        return 0;
    case pq::ParsedCommandLine::Action::Version:
        std::printf("pennaquil %s\n", pq::EngineVersion());
        return 0;
    case pq::ParsedCommandLine::Action::Fail:
        std::fprintf(stderr, "pennaquil: %s\n%s", parsed.error.c_str(), pq::CommandLine::Usage().c_str());
        return 2;
    case pq::ParsedCommandLine::Action::Run:
        break;
    }
    // Two games on one folder would tear each other's saves: the second stops before touching it.
    std::optional<pq::DataFolderLock> lock;
    // With no folder named, the run goes on without a lock. A lock taken here is held until main
    // returns.
    if (!parsed.options.dataDir.empty())
    {
        std::string error;
        lock = pq::DataFolderLock::Acquire(parsed.options.dataDir, error);
        if (!lock)
        {
            std::fprintf(stderr, "pennaquil: %s\n", error.c_str());
            return 1;
        }
    }
    pq::RegisterGameScenes();
    pq::AppOptions options = parsed.options;
    options.configureDevice = [](pq::Device& device) { pq::platform::InstallLocalServices(device); };
    // The application is a temporary, destroyed when this statement ends and so before SDL shuts
    // down.
    const int code = pq::Application(options).Run();
    // Also ends what SDL started on the side (the desktop bus), which the subsystems leave open.
    SDL_Quit();
    return code;
}
