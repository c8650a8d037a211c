// Small helpers shared by the platform tests: a temporary data folder, a wait for answers from
// service threads, and a loopback HTTP server that answers as a test says (or never).
#pragma once

#include "platform/core/MainThreadQueue.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

namespace pq::platform::test
{
// Owns a new folder for the life of a test. Declare it before objects that write into it, so that
// they are destroyed first and the folder is removed last.
class TempFolder
{
public:
    TempFolder()
    {
        std::random_device random;
        // Two random numbers make a clash unlikely between test processes that run at the same
        // time and share the system's temporary folder.
        path = std::filesystem::temp_directory_path() / ("pennaquil-platform-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path);
    }
    ~TempFolder()
    {
        // Taking an error code keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    // A copy would remove the same folder a second time, possibly while the other object still
    // uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return path / name; }
    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

// Creates missing parent folders and replaces existing content. The path needs a parent part, as
// creating an empty path is an error.
inline void WriteText(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream is closed at the end of the statement, so the text is on file before
    // the caller goes on.
    std::ofstream(file, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// the same to callers.
inline std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Waits (in real time, for a worker thread) until the queue holds at least `count` items; false
// when they do not come within the limit, which only a broken service would hit.
inline bool WaitForPending(const MainThreadQueue& queue, size_t count = 1, double limitSeconds = 10)
{
    // The steady clock is not affected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (queue.Pending() < count)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Answers every request on 127.0.0.1 with one fixed reply, or, when silent, reads the request
// and never answers until the server stops.
class LoopbackHttpServer
{
public:
    // The thread starts last, once the socket listens and the port is known, so Url works as soon
    // as the object exists.
    explicit LoopbackHttpServer(std::string reply, bool silent = false) : response(std::move(reply)), quiet(silent)
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 asks the system for a free port, so tests running together do not collide;
        // getsockname then tells which one was given.
        address.sin_port = 0;
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 8);
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        thread = std::thread([this] { Serve(); });
    }

    ~LoopbackHttpServer()
    {
        // The flag goes first, to end a silent wait. Shutting down the listener then releases a
        // blocked accept, and without both the join could hang.
        stopping = true;
        ::shutdown(listener, SHUT_RDWR);
        ::close(listener);
        thread.join();
    }

    // Content-Length counts bytes of the body, which is what size gives for UTF-8 text as well.
    static std::string Reply(int status, const std::string& body)
    {
        return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    int Requests() const { return requests.load(); }

private:
    // Serves one connection at a time on the server's own thread. Later clients wait in the listen
    // backlog, in silent mode until the server stops.
    void Serve()
    {
        while (!stopping)
        {
            const int client = ::accept(listener, nullptr, nullptr);
            if (client < 0)
            {
                return;
            }
            char buffer[4096];
            std::string request;
            // A blank line ends the headers. They may arrive in several pieces, so the search
            // covers everything received so far; a body is not waited for.
            while (request.find("\r\n\r\n") == std::string::npos)
            {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0)
                {
                    break;
                }
                request.append(buffer, static_cast<size_t>(n));
            }
            // Counted before the reply goes out, so a client that has its answer finds its request
            // included. A connection closed early counts too.
            ++requests;
            if (quiet)
            {
                // Keeps the connection open without a reply, so the client has to rely on its own
                // timeout. The short sleep bounds how long stopping takes.
                while (!stopping)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            }
            else
            {
                ::send(client, response.data(), response.size(), MSG_NOSIGNAL);
            }
            ::close(client);
        }
    }

    std::string response;
    bool quiet;
    int listener = -1;
    int port = 0;
    // Atomic because the destructor sets it on the test's thread while the server thread reads it.
    std::atomic<bool> stopping{false};
    std::atomic<int> requests{0};
    std::thread thread;
};
}
