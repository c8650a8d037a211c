#pragma once

// The load that bench_roomd puts on a relay, shared by its two clients (pennaquil-roomd over
// TCP frames, the socket.io peer over websockets). C++17, so the websocket client can use it.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace pq::bench
{
struct RelayLoad
{
    std::string host = "127.0.0.1";
    uint16_t port = 0;
    // Two clients per match; each calls the other.
    int matches = 1;
    size_t payloadBytes = 100;
    // Calls per second and client; 0 saturates: each client keeps `window` calls in flight.
    double callsPerSecond = 20;
    int window = 4;
    double seconds = 10;
};

struct RelayResult
{
    std::vector<double> latencyMicros;
    uint64_t delivered = 0;
    double seconds = 0;
    std::string error;
};

inline uint64_t NowNanos()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// A payload starts with the send time in 20 decimal digits; the rest is padding.
constexpr size_t kStampDigits = 20;

inline void Stamp(char* at, uint64_t nanos)
{
    char digits[kStampDigits + 1];
    std::snprintf(digits, sizeof digits, "%020llu", static_cast<unsigned long long>(nanos));
    for (size_t i = 0; i < kStampDigits; ++i)
    {
        at[i] = digits[i];
    }
}

inline bool ReadStamp(const char* at, size_t available, uint64_t& nanos)
{
    if (available < kStampDigits)
    {
        return false;
    }
    nanos = 0;
    for (size_t i = 0; i < kStampDigits; ++i)
    {
        if (at[i] < '0' || at[i] > '9')
        {
            return false;
        }
        nanos = nanos * 10 + uint64_t(at[i] - '0');
    }
    return true;
}

// The schedule of one run, apart from any transport: who sends when, what arrived, how late.
class RelayDriver
{
public:
    using SendCall = std::function<void(int client, uint64_t stamp)>;

    RelayDriver(const RelayLoad& load, SendCall send) : load(load), send(std::move(send)), clients(size_t(load.matches) * 2) {}

    void Start()
    {
        startedAt = NowNanos();
        measuring = true;
        if (load.callsPerSecond <= 0)
        {
            for (int i = 0; i < int(clients.size()); ++i)
            {
                Refill(i);
            }
        }
    }

    // Paced runs: sends what is due by now. Returns false once the run is over.
    bool Tick()
    {
        const uint64_t now = NowNanos();
        const double elapsed = double(now - startedAt) / 1e9;
        if (elapsed >= load.seconds)
        {
            measuring = false;
            return false;
        }
        if (load.callsPerSecond > 0)
        {
            for (int i = 0; i < int(clients.size()); ++i)
            {
                // Each client keeps its own phase, so the calls spread over the second.
                const auto due = uint64_t(elapsed * load.callsPerSecond + double(i) / double(clients.size())) + 1;
                while (clients[size_t(i)].sent < due)
                {
                    ++clients[size_t(i)].sent;
                    send(i, now);
                }
            }
        }
        return true;
    }

    // A call reached `client` from its partner.
    void Delivered(int client, uint64_t stamp)
    {
        if (!measuring)
        {
            return;
        }
        ++delivered;
        latencies.push_back(double(NowNanos() - stamp) / 1e3);
        if (load.callsPerSecond <= 0)
        {
            const int sender = client ^ 1;
            --clients[size_t(sender)].inFlight;
            Refill(sender);
        }
    }

    RelayResult Result() const
    {
        RelayResult result;
        result.latencyMicros = latencies;
        result.delivered = delivered;
        result.seconds = load.seconds;
        return result;
    }

private:
    struct Client
    {
        uint64_t sent = 0;
        int inFlight = 0;
    };

    void Refill(int i)
    {
        while (measuring && clients[size_t(i)].inFlight < load.window)
        {
            ++clients[size_t(i)].inFlight;
            send(i, NowNanos());
        }
    }

    RelayLoad load;
    SendCall send;
    std::vector<Client> clients;
    uint64_t startedAt = 0;
    bool measuring = false;
    uint64_t delivered = 0;
    std::vector<double> latencies;
};

RelayResult RunSocketIoLoad(const RelayLoad& load);
}
