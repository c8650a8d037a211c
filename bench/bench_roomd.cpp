// Relay cost of pennaquil-roomd, and of a socket.io relay with rooms of two for comparison, under
// the same load: 1, 100 and 1000 matches whose two clients call each other 20 times a second with
// 100 B or 1.5 KB, then as fast as they can. Each run starts a fresh server process and reports
// the relay latency (p50, p99), the calls delivered per second and the server's peak memory.
// PENNAQUIL_BENCH_SECONDS shortens the runs (10 s by default).
#include "bench/relay-peer/RelayLoad.h"
#include "server/FrameCodec.h"

#include <asio.hpp>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <deque>
#include <fstream>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawnp, so the server inherits this process's environment variables.
extern char** environ;

namespace pq::bench
{
namespace
{
// A relay server in a process of its own, on the port it prints.
class ServerProcess
{
public:
    // Starts args[0] and blocks until the server has printed its first line. Nothing is thrown
    // when the pipe or the spawn fails: port then stays 0, and that is what the caller has to
    // test.
    ServerProcess(const std::vector<std::string>& args, const std::string& workDir = {})
    {
        int out[2];
        if (pipe(out) != 0)
        {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (!workDir.empty())
        {
            posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
        }
        std::vector<char*> argv;
        for (const std::string& a : args)
        {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        if (posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ) != 0)
        {
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        // The parent's copy of the write end has to go before the loop below. While it stayed
        // open, read would never report end of file if the server exited without printing a line.
        close(out[1]);
        std::string line;
        pollfd p{out[0], POLLIN, 0};
        char c = 0;
        // Reads byte by byte so as to stop right at the newline. The 15 s limit holds for each
        // byte, not for the whole line.
        while (pid > 0 && line.find('\n') == std::string::npos && poll(&p, 1, 15000) > 0 && read(out[0], &c, 1) == 1)
        {
            line += c;
        }
        close(out[0]);
        const size_t colon = line.rfind(':');
        if (line.starts_with("listening on") && colon != std::string::npos)
        {
            port = uint16_t(std::stoi(line.substr(colon + 1)));
        }
    }

    // waitpid blocks until the server has ended, so no zombie remains and the next run does not
    // share the machine with it.
    ~ServerProcess()
    {
        if (pid > 0)
        {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }

    // VmHWM is the highest resident size so far, given in kB: 20480 becomes 20 MiB. The entry
    // exists only while the process does, so ask before this object is destroyed. 0 means that no
    // figure was found.
    double PeakMiB() const
    {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);)
        {
            if (line.starts_with("VmHWM:"))
            {
                return std::stod(line.substr(6)) / 1024;
            }
        }
        return 0;
    }

    // Stays -1 without a child. The destructor's test matters, because kill with -1 signals every
    // process it is allowed to reach.
    pid_t pid = -1;
    uint16_t port = 0;
};

// The roomd side: one Asio loop carrying every client, frames written by hand.
class RoomdClients
{
public:
    explicit RoomdClients(const RelayLoad& load)
        : load(load), driver(load, [this](int i, uint64_t stamp) { SendCall(i, stamp); })
    {
        // Encoded once for all calls. A call only overwrites 20 payload characters in a copy, so
        // the frame keeps its length; payloadBytes must therefore be at least 20.
        callFrame = rooms::EncodeFrame({{"op", "call"}, {"view", 1001}, {"name", "Relay"}, {"args", {std::string(load.payloadBytes, 'x')}}});
        stampAt = callFrame.find("[\"") + 2;
        for (int i = 0; i < load.matches * 2; ++i)
        {
            clients.push_back(std::make_unique<Client>(io));
        }
    }

    // Runs everything on the calling thread: handlers are called only inside io.run_for, so the
    // fields need no lock. With 100 matches, ready has to reach 100 before the partners connect,
    // and then 200.
    RelayResult Run()
    {
        const asio::ip::tcp::endpoint endpoint(asio::ip::make_address(load.host), load.port);
        // The first of each pair makes the room and the view both call through; the second joins.
        for (int i = 0; i < int(clients.size()); i += 2)
        {
            Open(i, endpoint);
        }
        if (!RunUntil([&] { return ready == int(clients.size()) / 2; }))
        {
            return Failed("roomd: rooms not made in 60 s");
        }
        for (int i = 1; i < int(clients.size()); i += 2)
        {
            Open(i, endpoint);
        }
        if (!RunUntil([&] { return ready == int(clients.size()); }))
        {
            return Failed("roomd: partners not joined in 60 s");
        }
        driver.Start();
        // Tick queues the paced calls that are due, then the loop moves bytes for 2 ms. A call
        // waits for the next Tick before it is stamped, so that wait is not part of its latency.
        while (driver.Tick())
        {
            io.run_for(std::chrono::milliseconds(2));
        }
        finished = true;
        RelayResult result = driver.Result();
        // A connection lost under load does not end the loop above. Its message travels with the
        // result, and RelayRun then drops the figures.
        result.error = error;
        return result;
    }

private:
    // Pending operations point into buffer and output, so a Client must not move; the vector holds
    // pointers for that reason. A deque keeps its front element in place while frames are added
    // behind it, which the write in progress relies on.
    struct Client
    {
        explicit Client(asio::io_context& io) : socket(io) {}
        asio::ip::tcp::socket socket;
        rooms::FrameDecoder decoder;
        std::array<char, 16 * 1024> buffer{};
        std::deque<std::string> output;
        bool writing = false;
        bool ready = false;
    };

    // Gives the handlers 10 ms at a time until done holds, one of them sets error, or 60 s have
    // passed. done is asked once more at the end, so success in the last slice still counts.
    template <class Pred>
    bool RunUntil(Pred done)
    {
        const uint64_t until = NowNanos() + uint64_t(60e9);
        uint64_t pingAt = NowNanos();
        while (!done() && error.empty() && NowNanos() < until)
        {
            io.run_for(std::chrono::milliseconds(10));
            // Keeps the early clients from going silent while the rest connect.
            if (NowNanos() > pingAt)
            {
                pingAt = NowNanos() + uint64_t(2e9);
                for (int i = 0; i < int(clients.size()); ++i)
                {
                    if (clients[size_t(i)]->ready)
                    {
                        Write(i, rooms::EncodeFrame({{"op", "ping"}}));
                    }
                }
            }
        }
        return done();
    }

    // An error recorded by a handler names the cause and wins over the general timeout text.
    RelayResult Failed(std::string why)
    {
        RelayResult result;
        result.error = error.empty() ? std::move(why) : error;
        return result;
    }

    void Open(int i, const asio::ip::tcp::endpoint& endpoint)
    {
        Client& c = *clients[size_t(i)];
        c.socket.async_connect(endpoint, [this, i](std::error_code ec) {
            if (ec)
            {
                error = "roomd: connect failed: " + ec.message();
                return;
            }
            // With Nagle's algorithm on, small frames could be held back to be merged, and that
            // delay would show up as relay latency.
            clients[size_t(i)]->socket.set_option(asio::ip::tcp::no_delay(true));
            Write(i, rooms::EncodeFrame({{"op", "hello"}, {"app", "pennaquil"}, {"version", "2.0"}, {"protocol", rooms::kProtocol}}));
            // Integer division pairs the clients: 6 and 7 both ask for room m3.
            Write(i, rooms::EncodeFrame({{"op", "joinOrCreate"}, {"room", "m" + std::to_string(i / 2)}, {"maxPlayers", 2}}));
            Read(i);
        });
    }

    // Keeps one read outstanding per client by starting the next from the handler. A read may end
    // inside a frame or hold several, so the decoder keeps the remainder and the loop takes out
    // every complete body.
    void Read(int i)
    {
        Client& c = *clients[size_t(i)];
        c.socket.async_read_some(asio::buffer(c.buffer), [this, i](std::error_code ec, size_t size) {
            if (ec)
            {
                if (!finished)
                {
                    error = "roomd: a client lost its connection: " + ec.message();
                }
                return;
            }
            Client& client = *clients[size_t(i)];
            client.decoder.Feed(client.buffer.data(), size);
            while (std::optional<std::string> body = client.decoder.Next())
            {
                Handle(i, *body);
            }
            Read(i);
        });
    }

    // Searches the text instead of parsing it, since time spent here delays the handling of other
    // arrivals and adds to their latency. The match depends on the exact spelling, without spaces,
    // of the op field.
    void Handle(int i, const std::string& body)
    {
        if (body.find("\"op\":\"call\"") != std::string::npos)
        {
            const size_t at = body.find("[\"");
            uint64_t stamp = 0;
            if (at != std::string::npos && ReadStamp(body.data() + at + 2, body.size() - at - 2, stamp))
            {
                driver.Delivered(i, stamp);
            }
            return;
        }
        // Past this point a message can only complete the setup. A client that is ready ignores
        // it, so none is counted twice.
        Client& c = *clients[size_t(i)];
        if (c.ready)
        {
            return;
        }
        // The even client is ready as soon as its instantiate request is queued. The odd one waits
        // until it is told of the view, because calls from both go through view 1001.
        if (i % 2 == 0 && body.find("\"op\":\"joined\"") != std::string::npos)
        {
            Write(i, rooms::EncodeFrame({{"op", "instantiate"}, {"view", 1001}, {"template", "Relay"}, {"scene", "Bench"}}));
            c.ready = true;
            ++ready;
        }
        else if (i % 2 == 1 && body.find("\"op\":\"instantiated\"") != std::string::npos)
        {
            c.ready = true;
            ++ready;
        }
    }

    void SendCall(int i, uint64_t stamp)
    {
        std::string frame = callFrame;
        Stamp(frame.data() + stampAt, stamp);
        Write(i, std::move(frame));
    }

    void Write(int i, std::string frame)
    {
        clients[size_t(i)]->output.push_back(std::move(frame));
        Flush(i);
    }

    // Allows one async_write per socket at a time, as overlapping ones could mix the bytes of two
    // frames. Each completion starts the next frame.
    void Flush(int i)
    {
        Client& c = *clients[size_t(i)];
        if (c.writing || c.output.empty())
        {
            return;
        }
        c.writing = true;
        asio::async_write(c.socket, asio::buffer(c.output.front()), [this, i](std::error_code ec, size_t) {
            Client& client = *clients[size_t(i)];
            client.writing = false;
            // Only now may the frame go, since the write was reading from it. After an error
            // nothing more is sent.
            client.output.pop_front();
            if (!ec)
            {
                Flush(i);
            }
        });
    }

    RelayLoad load;
    // Declared before clients, so that the sockets are destroyed while their io_context still
    // exists.
    asio::io_context io;
    RelayDriver driver;
    std::vector<std::unique_ptr<Client>> clients;
    std::string callFrame;
    size_t stampAt = 0;
    int ready = 0;
    bool finished = false;
    std::string error;
};

enum class Relay
{
    Roomd,
    SocketIo
};

// Never less than one second: "0.2" gives 1, and so does text that is no number, which atof reads
// as 0.
double RunSeconds()
{
    const char* text = std::getenv("PENNAQUIL_BENCH_SECONDS");
    return text ? std::max(1.0, std::atof(text)) : 10.0;
}

// 1000 matches need 2000 sockets in this process alone, more than the common soft limit of 1024.
// It runs before the server is spawned, which inherits the raised limit.
void AllowManySockets()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max)
    {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

void RelayRun(benchmark::State& state, Relay relay, RelayLoad load)
{
    AllowManySockets();
    load.seconds = RunSeconds();
    for (auto _ : state)
    {
        std::unique_ptr<ServerProcess> server;
        if (relay == Relay::Roomd)
        {
            server = std::make_unique<ServerProcess>(std::vector<std::string>{PENNAQUIL_ROOMD, "--port", "0", "--rate-limit", "0", "--max-connections", "10000"});
        }
        else
        {
#ifdef PENNAQUIL_RELAY_PEER_DIR
            server = std::make_unique<ServerProcess>(std::vector<std::string>{"node", "relay.js", "0"}, PENNAQUIL_RELAY_PEER_DIR);
#endif
        }
        // Also catches a socket.io run in a build without the peer's directory, where server was
        // never set.
        if (!server || server->port == 0)
        {
            state.SkipWithError("the relay server did not start");
            return;
        }
        load.port = server->port;
        RelayResult result;
        if (relay == Relay::Roomd)
        {
            // The temporary ends with this statement, so the clients' sockets close before the
            // server is stopped.
            result = RoomdClients(load).Run();
        }
        else
        {
#ifdef PENNAQUIL_RELAY_PEER_DIR
            result = RunSocketIoLoad(load);
#endif
        }
        if (!result.error.empty() || result.latencyMicros.empty())
        {
            state.SkipWithError(result.error.empty() ? "nothing was relayed" : result.error.c_str());
            return;
        }
        std::vector<double>& l = result.latencyMicros;
        std::sort(l.begin(), l.end());
        state.SetIterationTime(result.seconds);
        // With 1000 sorted samples these are l[500] and l[990]; with a single one both are l[0].
        state.counters["p50_us"] = l[l.size() / 2];
        state.counters["p99_us"] = l[std::min(l.size() - 1, l.size() * 99 / 100)];
        state.counters["msgs_per_s"] = double(result.delivered) / result.seconds;
        state.counters["peak_MiB"] = server->PeakMiB();
    }
}

// roomd first at every size, then the relay peer.
[[maybe_unused]] const bool registered = [] {
    struct Shape
    {
        const char* name;
        size_t bytes;
        double rate;
    };
    // A rate of 0 makes RelayDriver keep a window of calls in flight instead of pacing them.
    const Shape shapes[] = {{"20_per_s/100B", 100, 20}, {"20_per_s/1500B", 1500, 20}, {"saturating/100B", 100, 0}};
    std::vector<std::pair<Relay, const char*>> relays = {{Relay::Roomd, "roomd"}};
#ifdef PENNAQUIL_RELAY_PEER_DIR
    relays.push_back({Relay::SocketIo, "socketio"});
#endif
    for (int matches : {1, 100, 1000})
    {
        for (const auto& [relay, relayName] : relays)
        {
            for (const Shape& shape : shapes)
            {
                RelayLoad load;
                load.matches = matches;
                load.payloadBytes = shape.bytes;
                load.callsPerSecond = shape.rate;
                const std::string name = std::string("Relay/") + relayName + "/matches:" + std::to_string(matches) + "/" + shape.name;
                // The lambda runs long after these loops have ended, so it holds copies. One
                // iteration means one server per benchmark, and the manual time is what RelayRun
                // passes to SetIterationTime.
                benchmark::RegisterBenchmark(name.c_str(), [relay = relay, load](benchmark::State& s) { RelayRun(s, relay, load); })
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kSecond);
            }
        }
    }
    return true;
}();
}
}
